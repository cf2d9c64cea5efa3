// The program's windows on the smallest screen it is made for (1366×768):
// forms opened from the menu keep inside the main window's area and come to
// the front also over a maximised window; every window and dialog that a
// module button or menu item of either edition opens gives each of its
// inputs its size and keeps it where it can be seen or scrolled to, and
// opens wide enough to show its page across where the area has the room;
// the request lists and the entry form name the keys and clicks of their
// commands under their grids.

#include "menu_walk_fixture.h"
#include "program_fixture.h"
#include "program_run_fixture.h"

#include "codelists/KonstanteF.h"
#include "codelists/Univer1F.h"
#include "platform/ui/DbCheckBox.h"
#include "compensations/AdvanceWindows.h"
#include "contracts/UnosAutoriF.h"
#include "invoices/UlFaktF.h"
#include "ledger/IzvestajF.h"
#include "payroll/ZaradeF.h"
#include "requests/lists/PregledF.h"
#include "requests/entry/RequestEntryForm.h"
#include "shell/ModuleChoice.h"
#include "shell/Startup.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;

class WindowsOnASmallScreen : public ProgramWorld {
protected:
    void SetUp() override
    {
        testutil::widgetApp(true);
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

// The closing view of advances opens over the whole area: its commands (those
// its opener shows after it is shown too) and its item grid are in sight,
// none cut at the right side.
TEST_P(WindowsOnASmallScreen, TheClosingViewOpensWideEnoughForItsCommands)
{
    QMdiSubWindow* closing = opened("closing view", [&] {
        window->moduleChoice().applyCompensationText(u"Naknada troskova sluzbenog putovanja"_s);
        const QString menu = window->activeMenu() ? window->activeMenu()->objectName() : QString();
        choose<QWidget>(menu, u"Zatvaranjeakontacija21"_s);
    });
    ASSERT_NE(closing, nullptr);
    ASSERT_FALSE(closing->isMaximized());
    QStringList cut;
    int shown = 0;
    for (QPushButton* b : closing->widget()->findChildren<QPushButton*>(u"ButtonTroskovi"_s)
                              + closing->widget()->findChildren<QPushButton*>(u"BitBtn4"_s)) {
        ++shown;
        const QRect at(b->mapTo(closing, QPoint(0, 0)), b->size());
        if (!b->isVisibleTo(closing) || !closing->rect().contains(at))
            cut << b->text();
    }
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(cut.isEmpty()) << "cut off in a window " << closing->width() << " wide: "
                               << cut.join(u", "_s).toStdString();
    EXPECT_EQ(closing->geometry(), window->mdiArea()->viewport()->rect());
    auto* form = qobject_cast<payroll::TZaradeF*>(closing->widget());
    ASSERT_NE(form, nullptr);
    // The item grid ends inside the window; its many columns scroll in it.
    const QRect grid(form->DBGrid2->mapTo(closing, QPoint(0, 0)), QSize(form->DBGrid2->width(), 1));
    EXPECT_TRUE(closing->rect().contains(grid)) << "the item grid is cut at the right: ends at " << grid.right()
                                                << " in a window " << closing->width() << " wide";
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

// The card of "Imenik pravnih lica", in its window and as the picker of an
// invoice's supplier, scrolls in one scroll area: with the card's scroll
// bar at its end, its last box, "Obveznik PDV-a", is wholly in sight, as
// opened and maximised. (The page holding the cards scrolled too, by the
// height of the tallest other card: at the end of the card's scroll bar the
// box lay below the holder's.)
TEST_P(WindowsOnASmallScreen, ThePartnersCardScrollsOnceAndShowsItsLastBoxAtItsEnd)
{
    // The part of the card's last box in sight once the card's own scroll
    // bar is at its end; `room` is the part of `card` on screen.
    const auto lastBoxInSight = [](QWidget* card, const QRect& room) -> QString {
        QCheckBox* box = nullptr;
        for (auto* b : card->findChildren<QCheckBox*>(u"Sindikat"_s))
            if (b->isVisibleTo(card))
                box = b;
        if (!box)
            return u"no box"_s;
        QScrollArea* own = nullptr;
        for (QWidget* p = box->parentWidget(); p && !own; p = p->parentWidget())
            own = qobject_cast<QScrollArea*>(p);
        if (!own)
            return u"no scroll area"_s;
        own->verticalScrollBar()->setValue(own->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        QRect shown(box->mapTo(card, QPoint(0, 0)), box->size());
        for (QWidget* p = box->parentWidget(); p && p != card; p = p->parentWidget())
            shown &= QRect(p->mapTo(card, QPoint(0, 0)), p->size());
        shown &= room;
        return shown.height() == box->height() ? QString()
                                               : u"%1 of %2 px in sight"_s.arg(shown.height()).arg(box->height());
    };
    // In its window.
    QMdiSubWindow* sub = opened("partners", [&] { choose<codelists::TUniver1F>(u"Sifarnici"_s, u"MenuItem197"_s); });
    ASSERT_NE(sub, nullptr);
    auto* partners = qobject_cast<codelists::TUniver1F*>(sub->widget());
    ASSERT_NE(partners, nullptr);
    partners->PageControl1->setCurrentIndex(1);
    const auto inArea = [&] {
        QWidget* viewport = window->mdiArea()->viewport();
        return QRect(partners->mapFromGlobal(viewport->mapToGlobal(QPoint(0, 0))), viewport->size());
    };
    EXPECT_EQ(lastBoxInSight(partners, inArea()), QString()) << "as opened";
    sub->showMaximized();
    QCoreApplication::processEvents();
    EXPECT_EQ(lastBoxInSight(partners, inArea()), QString()) << "maximised";
    sub->close();

    // As the picker of an invoice's supplier.
    auto* invoice = choose<invoices::TUlFaktF>(u"Fakturisanje"_s, u"Ulazniracuni1"_s);
    ASSERT_NE(invoice, nullptr);
    ui::ScriptedPrompter p;
    p.expectChoice(0);
    invoice->BitBtn1Click(); // "Novi", of the first kind
    p.expectModalRun();
    QStringList picker;
    apptest::whenModal<codelists::TUniver1F>([&](codelists::TUniver1F& card) {
        card.PageControl1->setCurrentIndex(1);
        QCoreApplication::processEvents();
        const QRect screen = card.screen()->availableGeometry();
        const auto onScreen = [&] { return QRect(card.mapFromGlobal(screen.topLeft()), screen.size()) & card.rect(); };
        picker << lastBoxInSight(&card, onScreen());
        card.showMaximized();
        QCoreApplication::processEvents();
        picker << lastBoxInSight(&card, onScreen());
        card.reject();
    });
    invoice->Frame51SpeedButton1Click();
    EXPECT_EQ(picker, (QStringList{QString(), QString()})) << "as opened, maximised";
    invoice->BitBtn6Click(); // "Odustani"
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

/// Answers the program's questions as the menu walk does, but shows the
/// modal forms it is asked for: each is measured (by `measure`) and closed
/// once it is up.
class ShowingPrompter : public menuwalk::CautiousPrompter {
public:
    explicit ShowingPrompter(std::function<void(QWidget*)> measure) : measure_(std::move(measure)) {}

    int modalForm(const QString& formName, const std::function<int()>& run) override
    {
        CautiousPrompter::modalForm(formName, run);
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [this] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                measure_(m);
                m->close();
            }
        });
        closer.start(0);
        const int answer = run();
        closer.stop();
        return answer;
    }

private:
    std::function<void(QWidget*)> measure_;
};

// The openers are measured in two slices (every other opener), one test
// each, so that the file's two shards (tests/CMakeLists.txt) share them.
constexpr int slices = 2;

class EveryWindowOnASmallScreen : public menuwalk::MenuWalk {
protected:
    void measureEveryWindow(int slice);

    void SetUp() override
    {
        testutil::widgetApp(true);
        MenuWalk::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        shell::SetupApplication(testutil::widgetApp());
        // A 1366×768 screen less a title bar and a task bar.
        window->setGeometry(0, 0, 1366, 700);
        window->show();
        QCoreApplication::processEvents();
    }

    static bool isInput(QWidget* w)
    {
        if (qobject_cast<QLineEdit*>(w))
            return !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) && !qobject_cast<QComboBox*>(w->parentWidget());
        return qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QCheckBox*>(w)
            || qobject_cast<QRadioButton*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)
            || qobject_cast<QAbstractItemView*>(w);
    }

    /// Where `w` stands for its user: the window's name and the input's
    /// caption or name.
    static QString nameOf(QWidget* root, QWidget* w)
    {
        QString name = w->objectName();
        if (name.isEmpty())
            name = QString::fromLatin1(w->metaObject()->className());
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty())
            name += u" \""_s + b->text() + u'"';
        return root->windowTitle() + u" / "_s + name;
    }

    /// The rectangle of `w` a user can reach: within every ancestor up to
    /// `root` (an ancestor that scrolls shows any part of what it holds),
    /// and within `room` (in root's coordinates).
    static bool reachable(QWidget* root, QWidget* w, const QRect& room)
    {
        QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
        for (QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
            if (auto* scroll = qobject_cast<QAbstractScrollArea*>(p->parentWidget()); scroll && scroll->viewport() == p)
                return reachable(root, scroll, room); // scrolled to: the scroll area must be in reach
            const QRect parentRect(p->mapTo(root, QPoint(0, 0)), p->size());
            if (!parentRect.contains(r))
                return false;
        }
        return room.contains(r);
    }

    /// The rows a grid shows at its size.
    static int rowsShown(QAbstractItemView* view)
    {
        auto* table = qobject_cast<QTableView*>(view);
        const int row = table ? table->verticalHeader()->defaultSectionSize() : view->sizeHintForRow(0);
        return row > 0 ? view->viewport()->height() / row : 99;
    }

    /// The inputs of `root` shown now that are smaller than their own
    /// minimal size (or, a list, show fewer than three rows), or that lie
    /// where no one sees them nor scrolls to them; `room` is the part of
    /// root that is on screen.
    static void measure(QWidget* root, const QRect& room, const QString& how, QStringList& faults)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        for (QWidget* w : root->findChildren<QWidget*>()) {
            if (!isInput(w) || qobject_cast<QHeaderView*>(w) || !w->isVisibleTo(root)
                || w->objectName().startsWith(u"qt_"_s))
                continue;
            const QSize least = w->minimumSizeHint();
            QString fault;
            if (w->height() < least.height() || w->width() < least.width())
                fault = u"%1×%2 below its %3×%4"_s.arg(w->width()).arg(w->height()).arg(least.width()).arg(least.height());
            else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && rowsShown(view) < 3)
                fault = u"shows %1 rows"_s.arg(rowsShown(view));
            else if (!reachable(root, w, room))
                fault = u"out of reach"_s;
            if (!fault.isEmpty())
                faults << nameOf(root, w) + u" ("_s + how + u"): "_s + fault;
        }
    }

    /// A window opened narrower than the area that still hides part of a
    /// page behind a scroll bar across: the page's right column is cut
    /// though the room would show it.
    static void measureAcross(QMdiSubWindow* sub, QWidget* root, QStringList& faults)
    {
        const int room = sub->mdiArea()->viewport()->width();
        if (sub->width() >= room)
            return;
        for (QScrollArea* scroll : root->findChildren<QScrollArea*>()) {
            if (!scroll->isVisibleTo(root) || !scroll->widget())
                continue;
            const int cut = scroll->widget()->minimumSizeHint().width() - scroll->viewport()->width();
            if (cut > 0 && scroll->horizontalScrollBar()->maximum() > 0)
                faults << nameOf(root, scroll) + u" (as opened): "_s + QString::number(cut)
                              + u" px of the page hidden across in a window "_s + QString::number(sub->width())
                              + u" px wide of "_s + QString::number(room);
        }
    }

    /// Measures `root` with each page of each of its tab widgets in front.
    static void measurePages(QWidget* root, const QRect& room, const QString& how, QStringList& faults)
    {
        measure(root, room, how, faults);
        for (QTabWidget* tabs : root->findChildren<QTabWidget*>()) {
            if (!tabs->isVisibleTo(root))
                continue;
            const int current = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == current || !tabs->isTabEnabled(i))
                    continue;
                tabs->setCurrentIndex(i);
                measure(root, room, how + u", tab \""_s + tabs->tabText(i) + u'"', faults);
            }
            tabs->setCurrentIndex(current);
        }
    }
};

// Every input of every window that the slice's openers open has its size
// and can be reached, opened and maximised, on each page.
void EveryWindowOnASmallScreen::measureEveryWindow(int slice)
{
    QStringList faults;
    int windows = 0, dialogs = 0;
    const QRect screen = window->screen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1366, 768));
    const auto measureDialog = [&](QWidget* dialog) {
        ++dialogs;
        const QRect on(dialog->mapToGlobal(QPoint(0, 0)), dialog->size());
        if (!screen.contains(on))
            faults << dialog->windowTitle() + u": past the screen"_s;
        measurePages(dialog, dialog->rect(), u"dialog"_s, faults);
    };
    for (const Opener& o : openers(slice, slices)) {
        SCOPED_TRACE(o.name.toStdString());
        settle();
        if (!o.menu.isEmpty())
            window->SwitchModule(nullptr, window->menu(o.menu));
        // The windows the item opened, its modal forms measured while shown.
        QList<QWidget*> opened;
        {
            ShowingPrompter showing(measureDialog);
            opened = windowsOpenedBy(o.open, false);
        }
        for (QWidget* w : opened) {
            auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
            if (!sub) {
                measureDialog(w);
                continue;
            }
            ++windows;
            const auto inArea = [&] {
                QWidget* viewport = window->mdiArea()->viewport();
                return QRect(w->mapFromGlobal(viewport->mapToGlobal(QPoint(0, 0))), viewport->size());
            };
            measurePages(w, inArea(), u"as opened"_s, faults);
            measureAcross(sub, w, faults);
            sub->showMaximized();
            measurePages(w, inArea(), u"maximised"_s, faults);
        }
    }
    settle();
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " inputs squeezed or out of reach:\n  "
                                  << faults.join(u"\n  "_s).toStdString();
    // The slice's share of the more than 100 windows and 10 dialogs of an edition.
    EXPECT_GT(windows, 100 / slices);
    EXPECT_GT(dialogs, 10 / slices);
}

TEST_P(EveryWindowOnASmallScreen, EveryInputOfTheFirstSliceHasItsSizeAndCanBeReached)
{
    measureEveryWindow(0);
}

TEST_P(EveryWindowOnASmallScreen, EveryInputOfTheSecondSliceHasItsSizeAndCanBeReached)
{
    static_assert(slices == 2, "one test per slice");
    measureEveryWindow(1);
}

// The contract constants with "Mere Vlade RS" ticked show the measure's
// recipients at their size, opened and maximised.
TEST_P(EveryWindowOnASmallScreen, TheContractConstantsShowTheMeasuresRecipientsWhenTicked)
{
    insertContractRates();
    window->SwitchModule(nullptr, window->menu(u"Ugovori"_s));
    QAction* constants = item(u"KOnstantepotrebnezaobracun1"_s);
    ASSERT_NE(constants, nullptr);
    constants->trigger();
    QCoreApplication::processEvents();
    QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
    auto* form = sub ? qobject_cast<codelists::TKonstanteF*>(sub->widget()) : nullptr;
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(form->MereVlade->isChecked());
    form->MereVlade->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->MereVladeFields->isVisibleTo(form));
    for (const bool maximised : {false, true}) {
        if (maximised)
            sub->showMaximized();
        QStringList faults;
        QWidget* viewport = window->mdiArea()->viewport();
        measure(form, QRect(form->mapFromGlobal(viewport->mapToGlobal(QPoint(0, 0))), viewport->size()),
                maximised ? u"maximised"_s : u"as opened"_s, faults);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u"\n"_s).toStdString();
        for (const QString& recipient : {u"DBEdit_strRacunMV_Sifra"_s, u"DBEdit_strRacunMV2_Sifra"_s,
                                         u"DBEdit_strPNBMobilni"_s}) {
            auto* edit = form->findChild<QLineEdit*>(recipient);
            ASSERT_NE(edit, nullptr) << recipient.toStdString();
            EXPECT_TRUE(edit->isVisibleTo(form)) << recipient.toStdString();
            EXPECT_GE(edit->height(), edit->minimumSizeHint().height()) << recipient.toStdString();
        }
    }
    form->BitBtn9->click(); // "Odustani"
}

INSTANTIATE_TEST_SUITE_P(BothEditions, EveryWindowOnASmallScreen,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

INSTANTIATE_TEST_SUITE_P(BothEditions, WindowsOnASmallScreen,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace BRENVIK_UNITY_ID
} // namespace
