// The program's windows on the smallest screen it is made for (1366×768):
// forms opened from the menu keep inside the main window's area and come to
// the front also over a maximised window; the request lists and the entry
// form name the keys and clicks of their commands under their grids.

#include "program_fixture.h"

#include "compensations/AdvanceWindows.h"
#include "contracts/UnosAutoriF.h"
#include "invoices/UlFaktF.h"
#include "ledger/IzvestajF.h"
#include "requests/lists/PregledF.h"
#include "requests/entry/RequestEntryForm.h"
#include "shell/ModuleChoice.h"
#include "shell/Startup.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;

class WindowsOnASmallScreen : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        shell::SetupApplication(testutil::widgetApp());
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
        // A 1366×768 screen less a title bar and a task bar.
        window->setGeometry(0, 0, 1366, 700);
        window->show();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        if (window)
            window->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramWorld::TearDown();
    }

    QMdiSubWindow* topmost() const
    {
        const QList<QMdiSubWindow*> children = window->mdiArea()->subWindowList(QMdiArea::StackingOrder);
        return children.isEmpty() ? nullptr : children.back();
    }

    /// Opens a form by its menu item (or by `open`) and checks that it is
    /// the active, topmost window and lies inside the area.
    QMdiSubWindow* opened(const std::string& what, const std::function<void()>& open)
    {
        SCOPED_TRACE(what);
        open();
        QCoreApplication::processEvents();
        QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
        EXPECT_NE(sub, nullptr);
        if (!sub)
            return nullptr;
        EXPECT_EQ(topmost(), sub);
        EXPECT_TRUE(sub->isVisible());
        if (!sub->isMaximized()) {
            const QRect room = window->mdiArea()->viewport()->rect();
            EXPECT_TRUE(room.contains(sub->geometry()))
                << "room " << room.width() << "x" << room.height() << ", window at " << sub->x() << "," << sub->y()
                << " " << sub->width() << "x" << sub->height();
        }
        return sub;
    }

    static QString hintsOf(QWidget* form)
    {
        auto* line = form ? form->findChild<QLabel*>(u"KeyHints"_s) : nullptr;
        if (!line)
            return u"<no hint line>"_s;
        return line->isVisibleTo(form) ? line->text().replace(QChar(0x00A0), u' ') : u"<hidden>"_s;
    }
};

TEST_P(WindowsOnASmallScreen, FormsFromTheMenuKeepInsideTheAreaAndComeToTheFront)
{
    const QRect room = window->mdiArea()->viewport()->rect();
    ASSERT_GT(room.height(), 500);
    ASSERT_LT(room.height(), 768);

    QMdiSubWindow* list = opened("request list", [&] { choose<requests::TPregledF>(u"Unos"_s, u"Prilog11"_s); });
    ASSERT_NE(list, nullptr);
    // Over a maximised list the next form opened from the menu is the one in front.
    list->showMaximized();
    QCoreApplication::processEvents();
    QMdiSubWindow* invoice = opened("invoice", [&] { choose<invoices::TUlFaktF>(u"Fakturisanje"_s, u"Ulazniracuni1"_s); });
    ASSERT_NE(invoice, nullptr);
    EXPECT_NE(qobject_cast<invoices::TUlFaktF*>(invoice->widget()), nullptr);
    EXPECT_NE(invoice, list);
    invoice->showNormal();
    QCoreApplication::processEvents();
    opened("invoice shown normal", [] {});

    // The business trip's advance, and the statement page the opener makes taller.
    QMdiSubWindow* trip = opened("business trip", [&] {
        window->moduleChoice().applyCompensationText(u"Naknada troskova sluzbenog putovanja"_s);
        const QString menu = window->activeMenu() ? window->activeMenu()->objectName() : QString();
        choose<contracts::TUnosAutoriF>(menu, compensations::AdvanceMenuItem(compensations::AdvanceView::BusinessTrip));
    });
    ASSERT_NE(trip, nullptr);
    EXPECT_NE(qobject_cast<contracts::TUnosAutoriF*>(trip->widget()), nullptr);
    QMdiSubWindow* statement =
        opened("statement", [&] { choose<ledger::TIzvestajF>(u"PomocnaKnjiga"_s, u"Excel1"_s); });
    ASSERT_NE(statement, nullptr);
    auto* report = qobject_cast<ledger::TIzvestajF*>(statement->widget());
    ASSERT_NE(report, nullptr);
    // Its "Povratak" is within the window's reach.
    QPushButton* back = nullptr;
    for (QPushButton* b : report->findChildren<QPushButton*>())
        if (b->text() == u"Povratak"_s && b->isVisibleTo(report))
            back = b;
    ASSERT_NE(back, nullptr);
    const QRect shown = QRect(back->mapTo(statement, QPoint(0, 0)), back->size());
    EXPECT_TRUE(statement->rect().contains(shown)) << shown.y() << "+" << shown.height() << " in " << statement->height();
}

// A document window taller than the area scrolls its page: the editors of
// the foreign-pay calculation keep their height instead of being squeezed
// into the window.
TEST_P(WindowsOnASmallScreen, TheForeignPayPageScrollsRatherThanSqueezeItsEditors)
{
    QAction* item = window->menuItem(u"Generisanjeobracunadeviznihzarada1"_s);
    ASSERT_NE(item, nullptr);
    QMdiSubWindow* sub = opened("foreign pay", [&] { item->trigger(); });
    ASSERT_NE(sub, nullptr);
    auto* form = qobject_cast<contracts::TUnosAutoriF*>(sub->widget());
    ASSERT_NE(form, nullptr);
    // A new calculation (Insert) shows its page under the list of calculations.
    QAction* insert = form->findChild<QAction*>(u"InsGlava"_s);
    ASSERT_NE(insert, nullptr);
    insert->trigger();
    sub->resize(1000, 600);
    QCoreApplication::processEvents();
    int editors = 0;
    for (QLineEdit* e : form->page()->findChildren<QLineEdit*>()) {
        if (!e->isVisibleTo(form->page()))
            continue;
        ++editors;
        EXPECT_GE(e->height(), e->minimumSizeHint().height()) << e->objectName().toStdString();
    }
    EXPECT_GT(editors, 10);
}

TEST_P(WindowsOnASmallScreen, RequestListsAndTheEntryFormNameTheKeysOfTheirCommands)
{
    struct Case {
        QString menu, item;
        QStringList shown, absent;
    };
    const Case cases[] = {
        {u"Unos"_s, u"Prilog11"_s, {u"Ins: novi zahtev"_s, u"dvoklik: izmena zahteva"_s, u"Ctrl+Del: brisanje"_s,
                                    u"desni klik: ostale komande"_s}, {}},
        {u"Unos"_s, u"Prilog221"_s, {u"novi zahtev: iz liste preuzetih obaveza"_s}, {u"Ins:"_s}},
        {u"PreuzObaveza"_s, u"MenuItem6"_s,
         {u"Ins: novi zahtev"_s, u"desni klik: zahtev za plaćanje iz obaveze"_s}, {}},
        {u"Unos"_s, u"Prilog12"_s, {u"dvoklik: kontiranje zahteva"_s, u"Ctrl+Del: poništavanje kontiranja"_s},
         {u"Ins:"_s}},
        {u"Unos"_s, u"Prilog13"_s, {u"dvoklik: knjiženje zahteva"_s}, {u"Ins:"_s}},
        {u"Kvote"_s, u"Zahtevzapromenukvote1"_s, {u"dvoklik: odobrenje zahteva"_s}, {u"Ins:"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        auto* list = choose<requests::TPregledF>(c.menu, c.item);
        ASSERT_NE(list, nullptr);
        const QString hints = hintsOf(list);
        for (const QString& s : c.shown)
            EXPECT_TRUE(hints.contains(s)) << hints.toStdString();
        for (const QString& s : c.absent)
            EXPECT_FALSE(hints.contains(s)) << hints.toStdString();
    }

    // The entry form a new request opens names its own keys.
    auto* list = choose<requests::TPregledF>(u"Unos"_s, u"Prilog11"_s);
    ASSERT_NE(list, nullptr);
    QMdiSubWindow* entry = opened("entry form", [&] { list->Ins->trigger(); });
    ASSERT_NE(entry, nullptr);
    auto* form = qobject_cast<requests::TfrmBrenvik_Unos*>(entry->widget());
    ASSERT_NE(form, nullptr);
    const QString hints = hintsOf(form);
    for (const QString& s : {u"Ins: nova stavka"_s, u"dvoklik: izmena stavke"_s, u"F5: zaključavanje zahteva"_s,
                             u"Ctrl+I: račun primaoca"_s})
        EXPECT_TRUE(hints.contains(s)) << hints.toStdString();
    EXPECT_FALSE(hints.contains(u"Ctrl+H"_s)) << "kind 1 has no commitment history";
    form->Cancel->trigger();
}

INSTANTIATE_TEST_SUITE_P(BothEditions, WindowsOnASmallScreen,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace BRENVIK_UNITY_ID
} // namespace
