/*
 * Queues a modal run on the prompter and a zero-delay timer that fills in and accepts the chooser,
 * so it must be called before the command that opens the chooser.
 */
#pragma once

// Answers the budget-line chooser of the next command with program 2001,
// functional classification 912 and activity 0001.

#include "requests/entry/CodeListBox.h"
#include "requests/posting/PostingParametersF.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace programtest {

inline void chooseLine(ui::ScriptedPrompter& p)
{
    p.expectModalRun();
    QTimer::singleShot(0, [] {
        auto* chooser = qobject_cast<requests::TfHelper_KontiranjeZar*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        // findData() looks for the item's data, not its text; an absent code gives -1, which
        // clears the selection.
        chooser->Program->setCurrentIndex(chooser->Program->findData(QStringLiteral("2001")));
        chooser->FK->setCurrentIndex(chooser->FK->findData(QStringLiteral("912")));
        chooser->PA->setCurrentIndex(chooser->PA->findData(QStringLiteral("0001")));
        chooser->accept();
    });
}

} // namespace programtest
