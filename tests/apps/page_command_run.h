#pragma once

// Running a page button's command of the calculation window the way the
// button does, or clicking the button itself, with the prompts answered by
// a script; what the messages said.

#include "contracts/UnosAutoriF.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/GuardedCommand.h"

#include <QPushButton>
#include <QStringList>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace programtest {

/// Runs `action` answering the prompts `script` queues; the messages shown.
inline QStringList MessagesOf(const std::function<void()>& action,
                              const std::function<void(ui::ScriptedPrompter&)>& script, const std::string& what)
{
    ui::ScriptedPrompter p;
    if (script)
        script(p);
    action();
    EXPECT_EQ(p.problems(), std::string()) << what;
    QStringList texts;
    for (const ui::Prompt& shown : p.prompts)
        if (shown.kind == ui::Prompt::Kind::Message)
            texts << shown.text;
    return texts;
}

/// Runs `command` on `form` guarded, as its button does (a refusal is
/// shown); the messages shown.
inline QStringList RunPageCommand(contracts::TUnosAutoriF& form, void (*command)(contracts::TUnosAutoriF&),
                                  const std::function<void(ui::ScriptedPrompter&)>& script = {})
{
    return MessagesOf([&] { ui::runGuarded([&] { command(form); }); }, script, {});
}

/// Clicks `button`, which must be enabled; the messages shown.
inline QStringList ClickPageButton(QPushButton* button, const std::function<void(ui::ScriptedPrompter&)>& script = {})
{
    EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    return MessagesOf([button] { button->click(); }, script, button->text().toStdString());
}

} // namespace programtest
