#pragma once

// Entering a program-budget plan's amounts as the user does: in the plan
// browser, a click on a new-item row opens the entry window, whose fields
// are filled and saved with "| Snimi".

#include "budget/PlanEntry.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

namespace plantest {

/// The entry window a click on a new-item row opened.
inline budget::TPB_fEntry* entryWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<budget::TPB_fEntry*>(w); f && f->isVisible())
            return f;
    return nullptr;
}

/// A click on a link of the window: a new-item row or "| Snimi".
inline void clickLink(QWidget* window, const QString& name)
{
    auto* link = window->findChild<QLabel*>(name);
    ASSERT_NE(link, nullptr) << name.toStdString();
    Q_EMIT link->linkActivated(QStringLiteral("#"));
    QCoreApplication::processEvents();
}

/// Fills the open entry window with the account, the source (an
/// expenditure's) and the amounts of the plan's three years, and saves it
/// with "| Snimi".
inline void enter(const QString& account, const QString& source, const QStringList& amounts)
{
    // The window closes itself on "| Snimi", and may be gone at once.
    QPointer<budget::TPB_fEntry> f = entryWindow();
    ASSERT_NE(f, nullptr) << "no entry window";
    // The statement reads the plan's amounts in thousands: the window says so.
    auto* unit = f->findChild<QLabel*>(QStringLiteral("AmountUnit"));
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(unit->isVisibleTo(f));
    EXPECT_EQ(unit->text(), QStringLiteral("Iznosi se unose u hiljadama dinara."));
    f->accountBox()->setCurrentIndex(f->accountBox()->findData(account));
    EXPECT_GE(f->accountBox()->currentIndex(), 0) << account.toStdString() << " is not offered";
    if (f->sourceBox())
        f->sourceBox()->setCurrentIndex(f->sourceBox()->findData(source));
    for (int i = 0; i < 3; ++i)
        f->amountEdit(i)->setText(amounts.value(i));
    ui::ScriptedPrompter p;
    clickLink(f, QStringLiteral("Label5"));
    EXPECT_EQ(p.problems(), "");
    EXPECT_TRUE(!f || !f->isVisible()) << "the window stays after \"| Snimi\"";
}

} // namespace plantest
