/*
 * Registers three callbacks that turn a misused prompter, a prompt at the wrong moment or a broken
 * grid model into a failure.
 */
#include "testutil/TestChecks.h"

#include "platform/ui/DatasetModel.h"
#include "platform/prompt/HeldWorkRule.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace testutil {

void installTestChecks()
{
    ui::ScriptedPrompter::setFinishCheck([](const ui::ScriptedPrompter& prompter) {
        // An empty text means that the prompter ended with nothing to report.
        const std::string problems = prompter.problems();
        if (!problems.empty())
            ADD_FAILURE() << "the scripted prompter ended with problems:\n" << problems;
    });
    ui::setHeldPromptHandler([](const QString& prompt, const QString& held) {
        ADD_FAILURE() << "a prompt came while this process holds what other workstations may wait for\n"
                      << "prompt: " << prompt.toStdString() << "\nheld:\n" << held.toStdString();
    });
    ui::DatasetModel::setCreatedHook([](ui::DatasetModel& model) {
        // The model is also the tester's parent, so Qt deletes the tester together with the model.
        new QAbstractItemModelTester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal, &model);
    });
}

} // namespace testutil
