#pragma once

// Running a page button's command of the calculation window the way the
// button does, in a window that only carries its caption.

#include "contracts/UnosAutoriF.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/GuardedCommand.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace programtest {

/// A page of the document form that only carries a caption (the window's
/// own entry page is not part of the test).
class CaptionOnlyMode : public contracts::DocumentMode {
public:
    QWidget* createPage(contracts::TUnosAutoriF&) override { return new QWidget; }
    void configure(contracts::TUnosAutoriF&) override {}
    void Novi(contracts::TUnosAutoriF&) override {}
    void Obrisi(contracts::TUnosAutoriF&) override {}
};

/// Runs `command` on `form` guarded, as its button does (a refusal is
/// shown), answering what `script` queues; the messages shown.
inline QStringList RunPageCommand(contracts::TUnosAutoriF& form, void (*command)(contracts::TUnosAutoriF&),
                                  const std::function<void(ui::ScriptedPrompter&)>& script = {})
{
    ui::ScriptedPrompter p;
    if (script)
        script(p);
    ui::runGuarded([&] { command(form); });
    EXPECT_EQ(p.problems(), std::string());
    QStringList texts;
    for (const ui::Prompt& shown : p.prompts)
        if (shown.kind == ui::Prompt::Kind::Message)
            texts << shown.text;
    return texts;
}

} // namespace programtest
