#pragma once

// Running a page button's command of the calculation window the way the
// button does.

#include "contracts/UnosAutoriF.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/GuardedCommand.h"

#include <QStringList>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace programtest {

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
