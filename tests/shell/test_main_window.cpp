// The main window without a database: module buttons and menus of both
// editions, the active module, MDI children by caption, rights by component
// name, tips and the exit dialog's answers.

#include "edition/EditionPolicy.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/ModuleChoice.h"
#include "shell/GlavnaF.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "testutil/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

// Drives the real main window of each edition with no server behind it. The base fixture supplies
// the policy, session, settings and window; this class replaces the ending of the application with
// a counter and shows the window, so that visibility checks mean something. The tests then press
// buttons, trigger menu actions or call the window directly, and read back the active menu, the
// panel, the MDI children and the session. Where a dialog is expected, its answer is queued in a
// ScriptedPrompter before the action that opens it.
class MainWindowTest : public shelltest::EditionWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the next lines already use the window.
        EditionWindowTest::SetUp();
        // Ending the application is only counted, so a test can answer "exit" and still go on
        // checking the window in the same process.
        window->quitApplication = [this] { ++quits; };
        // Qt reports a child widget as invisible while its top-level window is not shown, so the
        // isVisible() checks on menu bars need this.
        window->show();
    }

    // Collects each button that carries the active colour, in panel order. Comparing the result
    // with a list of one name proves both that this button is marked and that no other one still
    // is.
    QStringList colouredButtons() const
    {
        QStringList out;
        for (const auto& b : policy->moduleButtons()) {
            if (window->buttonColour(b.name) == shell::TGlavnaF::activeButtonColour())
                out << b.name;
        }
        return out;
    }

    int quits = 0;
};

// Choosing a module recolours button captions, and that must not make a prohibited button look
// usable again.
TEST_P(MainWindowTest, AProhibitedModuleButtonStaysDrawnDisabledAfterAModuleIsChosen)
{
    QPushButton* prohibited = window->button(QStringLiteral("BitBtn9"));
    ASSERT_NE(prohibited, nullptr);
    ASSERT_TRUE(window->setComponentEnabled(QStringLiteral("TBitBtn"), QStringLiteral("BitBtn9"), false));
    const QColor greyed = QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText);
    // If the palette drew disabled and normal text alike, the comparisons below would pass without
    // proving anything.
    ASSERT_NE(greyed, QApplication::palette().color(QPalette::Active, QPalette::WindowText));
    // Three rounds: another module is chosen, then the prohibited button itself is pressed, which
    // must do nothing, then the module that is already active is chosen again.
    for (const char* chosen : {"BitBtn2", "BitBtn9", "BitBtn2"}) {
        SCOPED_TRACE(chosen);
        window->clickButton(QString::fromLatin1(chosen));
        EXPECT_FALSE(prohibited->isEnabled());
        // The Disabled colour group is read by name, because a colour set for all groups of the
        // palette at once would overwrite the grey here.
        EXPECT_EQ(prohibited->palette().color(QPalette::Disabled, QPalette::ButtonText), greyed);
    }
    // The chosen module's caption is coloured while the button can be pressed, greyed when it cannot.
    QPushButton* chosen = window->button(QStringLiteral("BitBtn2"));
    EXPECT_EQ(chosen->palette().color(QPalette::Active, QPalette::ButtonText), shell::TGlavnaF::activeButtonColour());
    EXPECT_EQ(chosen->palette().color(QPalette::Disabled, QPalette::ButtonText), greyed);
}

TEST_P(MainWindowTest, ButtonsAndMenusCarryTheirComponentNames)
{
    const bool pb = GetParam() == core::Edition::ProgramBudget;
    // The difference of three is BitBtn16, BitBtn17 and BitBtn18, which only the budget edition
    // has: 15 + 3 = 18.
    EXPECT_EQ(policy->moduleButtons().size(), pb ? 18u : 15u);
    for (const char* name : {"BitBtn16", "BitBtn17", "BitBtn18"})
        EXPECT_EQ(window->button(QString::fromLatin1(name)) != nullptr, pb) << name;
    // The comparison with pb works both ways: the menu must exist in the budget edition and must
    // be absent from the standard one.
    for (const char* name : {"ProgramskiBudzet", "Stimulacija", "Restitucija"})
        EXPECT_EQ(window->menu(QString::fromLatin1(name)) != nullptr, pb) << name;
    // Menus that no button installs exist in both editions.
    EXPECT_NE(window->menu(QStringLiteral("Srav")), nullptr);
    EXPECT_NE(window->menu(QStringLiteral("Plac")), nullptr);

    ASSERT_NE(window->button(QStringLiteral("BitBtn9")), nullptr);
    EXPECT_EQ(window->button(QStringLiteral("BitBtn9"))->text(), QStringLiteral("Aproprijacije"));
    EXPECT_EQ(window->button(QStringLiteral("BitBtn2"))->text(), QStringLiteral("Šifarnici"));

    // Items named by the modules keep their names; hidden ones stay hidden.
    QAction* contracts = window->menuItem(QStringLiteral("Autorskihonorari1"));
    ASSERT_NE(contracts, nullptr);
    EXPECT_EQ(contracts->text(), QStringLiteral("Autorski honorari"));
    QAction* reports = window->menuItem(QStringLiteral("Finansijskiizvestaji1"));
    ASSERT_NE(reports, nullptr);
    // A hidden item is still created and found by its name; only its visibility is off.
    EXPECT_FALSE(reports->isVisible());
    ASSERT_NE(window->menuItem(QStringLiteral("Glavnimeni2")), nullptr);
    EXPECT_EQ(window->menuItem(QStringLiteral("Sifarnici3")) != nullptr, pb); // the PPP code lists

    // Option buttons start hidden.
    EXPECT_FALSE(window->panelButtonShown(QStringLiteral("BitBtn15")));
    EXPECT_FALSE(window->panelButtonShown(QStringLiteral("BitBtn3")));
    EXPECT_TRUE(window->panelButtonShown(QStringLiteral("BitBtn9")));
}

// Two rules are checked: within one edition no two components share a name, and an item that both
// editions have carries the same name in both, so a stored right reaches the same item whichever
// edition reads it.
TEST_P(MainWindowTest, ComponentNamesAreUniqueAndTheSameInBothEditions)
{
    // Buttons and menu items go into one set in lower case, so two names that differ only in case
    // count as a clash.
    QSet<QString> names;
    QStringList all;
    for (const auto& b : policy->moduleButtons())
        all << b.name;
    for (const auto& i : policy->menuItems())
        all << i.name;
    for (const QString& name : all) {
        EXPECT_FALSE(names.contains(name.toLower())) << name.toStdString();
        names.insert(name.toLower());
    }

    // Rights are stored by name in a catalogue that either edition opens.
    // Items are told apart by their menu, submenu, caption and visibility.
    const edition::Policy other(GetParam() == core::Edition::ProgramBudget ? core::Edition::Standard
                                                                            : core::Edition::ProgramBudget);
    // Maps an item's place and look to its name in the other edition. The hidden flag is part of
    // the key, so a visible and a hidden item with the same caption in the same place stay apart.
    QHash<QString, QString> byKey;
    for (const auto& i : other.menuItems())
        byKey.insert(i.menu + u'|' + i.parent + u'|' + i.caption + u'|' + QString::number(i.hidden), i.name);
    for (const auto& i : policy->menuItems()) {
        // Separators carry no rights.
        if (i.caption == u'-')
            continue;
        // A submenu and its first item may share a caption ("Pomocna knjiga").
        const QString key = i.menu + u'|' + i.parent + u'|' + i.caption + u'|' + QString::number(i.hidden);
        // Items that the other edition lacks have nothing to be compared with. The PPP menu is
        // left out, so equal entries there may carry different names.
        if (byKey.contains(key) && i.menu != QStringLiteral("PPP")) {
            EXPECT_EQ(byKey.value(key), i.name) << key.toStdString();
        }
    }
}

TEST_P(MainWindowTest, ModuleButtonsInstallTheirMenusAndMarkOnlyThePressedButton)
{
    window->clickButton(QStringLiteral("BitBtn9")); // Aproprijacije: the menu replaces the panel
    EXPECT_FALSE(window->panelShown());
    ASSERT_NE(window->activeMenu(), nullptr);
    EXPECT_EQ(window->activeMenu()->objectName(), QStringLiteral("Aproprijacije"));
    EXPECT_EQ(colouredButtons(), QStringList{QStringLiteral("BitBtn9")});

    // Its "Glavni meni" brings the panel back without a menu.
    QAction* back = nullptr;
    // The entry is looked for among the bar's own actions, not inside its submenus.
    for (QAction* a : window->activeMenu()->actions()) {
        if (a->text() == QStringLiteral("Glavni meni"))
            back = a;
    }
    // Stops the test here if the entry is gone, since the next line would otherwise go through a
    // null pointer.
    ASSERT_NE(back, nullptr);
    back->trigger();
    EXPECT_TRUE(window->panelShown());
    EXPECT_EQ(window->activeMenu(), nullptr);

    window->clickButton(QStringLiteral("BitBtn4")); // Glavna knjiga: the panel stays
    EXPECT_TRUE(window->panelShown());
    ASSERT_NE(window->activeMenu(), nullptr);
    EXPECT_EQ(window->activeMenu()->objectName(), QStringLiteral("GlavnaKnjiga"));
    EXPECT_TRUE(window->activeMenu()->isVisible());
    // The earlier menu is hidden, not destroyed: it can still be fetched by name after another one
    // has taken its place.
    EXPECT_FALSE(window->menu(QStringLiteral("Aproprijacije"))->isVisible());
    EXPECT_EQ(colouredButtons(), QStringList{QStringLiteral("BitBtn4")});
}

// A menu that appears above the panel must not push the buttons down under the user's mouse.
TEST_P(MainWindowTest, ModuleButtonsStayInPlaceWhenAModulesMenuAppears)
{
    window->resize(1366, 768);
    // Lets the pending resize and layout events run, so that the position is measured in the
    // settled window.
    QApplication::processEvents();
    QPushButton* b = window->button(QStringLiteral("BitBtn4"));
    ASSERT_NE(b, nullptr);
    // Measured in window coordinates: if the whole panel moved, the button's position within its
    // own parent would stay the same and hide the shift.
    const QPoint before = b->mapTo(window.get(), QPoint(0, 0));
    window->clickButton(QStringLiteral("BitBtn4")); // Glavna knjiga: its menu, the panel stays
    ASSERT_NE(window->activeMenu(), nullptr);
    // The new menu takes its room only when the layout runs; without this the old position would
    // be read again and the test could not fail.
    QApplication::processEvents();
    EXPECT_EQ(b->mapTo(window.get(), QPoint(0, 0)), before);
}

TEST_P(MainWindowTest, DisabledOrHiddenButtonsIgnoreTheirClick)
{
    // The result tells whether a component of that kind and name was found, not whether its state
    // changed.
    EXPECT_TRUE(window->setComponentEnabled(QStringLiteral("TBitBtn"), QStringLiteral("BitBtn9"), false));
    window->clickButton(QStringLiteral("BitBtn9"));
    EXPECT_EQ(window->activeMenu(), nullptr);
    EXPECT_TRUE(window->panelShown());

    window->clickButton(QStringLiteral("BitBtn15")); // hidden until the option shows it
    EXPECT_EQ(window->activeMenu(), nullptr);

    // Rights name a component of a kind; other names or kinds change nothing.
    EXPECT_FALSE(window->setComponentEnabled(QStringLiteral("TMenuItem"), QStringLiteral("BitBtn4"), false));
    // The three refused calls differ in what is wrong: an existing name under the wrong kind, the
    // right kind with an unknown name, and a kind that is not handled. The enabled BitBtn4
    // afterwards shows that none of them had an effect.
    EXPECT_FALSE(window->setComponentEnabled(QStringLiteral("TBitBtn"), QStringLiteral("Nepostojeci1"), false));
    EXPECT_FALSE(window->setComponentEnabled(QStringLiteral("TEdit"), QStringLiteral("BitBtn4"), false));
    EXPECT_TRUE(window->button(QStringLiteral("BitBtn4"))->isEnabled());
    EXPECT_TRUE(window->setComponentEnabled(QStringLiteral("TMenuItem"), QStringLiteral("MenuItem2"), false));
    EXPECT_FALSE(window->menuItem(QStringLiteral("MenuItem2"))->isEnabled());
}

// The captions of the submenus that hold `action`, outermost first (the
// module menu's own entries stand in the bar, not in a submenu).
QStringList submenuPath(QMenuBar* bar, QAction* action)
{
    // Climbs from the action to the bar, one submenu per turn. For Pakovanjepodataka1 the first
    // turn finds "Arhiviranje podataka" and the second "Servis programa", which gives the path
    // {Servis programa, Arhiviranje podataka}.
    QStringList path;
    // findChildren searches all levels below the bar, so nested submenus are in the list too.
    const QList<QMenu*> menus = bar->findChildren<QMenu*>();
    while (action) {
        QMenu* holder = nullptr;
        for (QMenu* m : menus) {
            if (m->actions().contains(action))
                holder = m;
        }
        // No submenu holds the action, so it stands in the bar itself and the path is complete.
        if (!holder)
            break;
        path.prepend(holder->title());
        // A submenu is represented in its parent by its menuAction(), so looking for that action
        // next leads one level up.
        action = holder->menuAction();
    }
    return path;
}

TEST_P(MainWindowTest, SubmenusNestToAnyDepthAndRightsReachEveryLevel)
{
    const bool pb = GetParam() == core::Edition::ProgramBudget;
    const QString servis = QStringLiteral("Servis programa");
    const QString dodatne = QStringLiteral("Dodatne funkcije");
    // One row for each item: its menu bar, its name, the submenus above it from the outermost
    // inwards, whether it is shown, and whether it opens a submenu. A shown value of !pb means
    // visible in the standard edition only.
    const struct {
        const char* menu;
        const char* name;
        QStringList path;
        bool shown;
        bool isSubmenu;
    } cases[] = {
        {"Servis", "Predodredjenevrednosti1", {servis}, true, false},
        {"Servis", "Opcije1", {servis}, true, false},
        {"Servis", "Arhiviranjepodataka1", {servis}, true, true},
        {"Servis", "Pakovanjepodataka1", {servis, QStringLiteral("Arhiviranje podataka")}, true, false},
        {"Servis", "Raspakivanjepodataka1", {servis, QStringLiteral("Arhiviranje podataka")}, true, false},
        {"Servis", "Direktanpristupbazamapodataka1", {servis}, false, false},
        {"Servis", "Dodatnefunkcije1", {servis}, true, true},
        {"Servis", "UvozSQLupita1", {servis, dodatne}, true, false},
        {"Servis", "sqlupit1", {servis, dodatne}, !pb, false},
        {"Servis", "Prenosifarnikaizjednogkorisnikaudrugogkorisnika1", {servis, dodatne}, true, false},
        {"Servis", "Ispravkadeviznezaradeknjizenje1", {servis, dodatne}, false, false},
        {"Servis", "Halvoren1", {servis, dodatne}, !pb, true},
        {"Servis", "Direkcijazadirekciju1", {servis, dodatne, QStringLiteral("Halvoren")}, !pb, false},
        {"Servis", "Direkcijazadirekciju21", {servis, dodatne, QStringLiteral("Halvoren")}, !pb, false},
        {"PomocnaKnjiga", "Novikontniplan1",
         {QStringLiteral("Otvaranje i Zatvaranje godine"),
          QStringLiteral("Opcije potrebne u slucaju promene kontnog plana u toku godine")},
         true, false},
        {"PomocnaKnjiga", "Promenaobrascabroj51", {QStringLiteral("Otvaranje i Zatvaranje godine")}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMenuBar* bar = window->menu(QString::fromLatin1(c.menu));
        ASSERT_NE(bar, nullptr);
        QAction* action = window->menuItem(QString::fromLatin1(c.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(submenuPath(bar, action), c.path);
        // An action's visibility is its own and does not follow the submenu that holds it, so the
        // entries under Halvoren must be hidden themselves in the budget edition.
        EXPECT_EQ(action->isVisible(), c.shown);
        EXPECT_EQ(action->menu() != nullptr, c.isSubmenu);
        if (action->menu()) {
            // A submenu carries the same object name as the action that opens it.
            EXPECT_EQ(action->menu()->objectName(), QString::fromLatin1(c.name));
            EXPECT_FALSE(action->menu()->actions().isEmpty());
        }
    }
    // Every item of the policy exists once in the window, whatever its depth.
    for (const auto& i : policy->menuItems()) {
        QMenuBar* bar = window->menu(i.menu);
        // Items whose menu the window does not have are passed over.
        if (!bar)
            continue;
        // The search is limited to QAction, so the QMenu of the same name is not counted; a size
        // of 2 would mean a doubled item, 0 a lost one.
        const QList<QAction*> found = bar->findChildren<QAction*>(i.name);
        EXPECT_EQ(found.size(), 1) << i.name.toStdString();
    }

    // Rights address a submenu and an item three levels deep by name.
    EXPECT_TRUE(window->setComponentEnabled(QStringLiteral("TMenuItem"), QStringLiteral("Dodatnefunkcije1"), false));
    EXPECT_FALSE(window->menuItem(QStringLiteral("Dodatnefunkcije1"))->isEnabled());
    // The neighbouring submenu stays enabled, so the right acted on the named entry alone.
    EXPECT_TRUE(window->menuItem(QStringLiteral("Arhiviranjepodataka1"))->isEnabled());
    EXPECT_TRUE(window->setComponentEnabled(QStringLiteral("TMenuItem"), QStringLiteral("Raspakivanjepodataka1"), false));
    EXPECT_FALSE(window->menuItem(QStringLiteral("Raspakivanjepodataka1"))->isEnabled());
    EXPECT_TRUE(window->menuItem(QStringLiteral("Pakovanjepodataka1"))->isEnabled());
    // Sets the opposite of the policy's choice in both editions: Halvoren1 starts hidden in the
    // budget edition and is shown here, and the standard edition goes the other way.
    window->setComponentVisible(QStringLiteral("Halvoren1"), pb);
    EXPECT_EQ(window->menuItem(QStringLiteral("Halvoren1"))->isVisible(), pb);
}

// Two forms may show the same caption. With a class name as the key each gets its own window, and
// asking again returns that window instead of building a second one.
TEST_P(MainWindowTest, TwoFormsOfOneCaptionAreTwoWindowsWhenKeyedByTheirClass)
{
    int created = 0;
    // The counter shows when the factory runs: it must be called only if no matching window is
    // open.
    auto make = [&] {
        ++created;
        return new QLabel(QStringLiteral("form"));
    };
    const QString status = QStringLiteral("Status obračuna");
    QMdiSubWindow* collective = window->OpenMdiChild(status, QStringLiteral("TStatusObrF"), make);
    QMdiSubWindow* contracts = window->OpenMdiChild(status, QStringLiteral("TStatusUgovoraF"), make);
    EXPECT_NE(collective, contracts);
    EXPECT_EQ(created, 2);
    EXPECT_EQ(window->OpenMdiChild(status, QStringLiteral("TStatusObrF"), make), collective);
    EXPECT_EQ(window->mdiArea()->activeSubWindow(), collective);
    // The order matters: this call brings the contracts window to the top, and the caption-only
    // search below expects to find it there.
    EXPECT_EQ(window->OpenMdiChild(status, QStringLiteral("TStatusUgovoraF"), make), contracts);
    EXPECT_EQ(created, 2);
    // By caption alone the topmost of them is found, as before.
    EXPECT_EQ(window->OpenMdiChild(status, make), contracts);
    EXPECT_EQ(created, 2);
}

TEST_P(MainWindowTest, AWindowOpenedOverAMaximizedOneComesInFrontMaximized)
{
    auto make = [] { return new QLabel(QStringLiteral("form")); };
    QMdiSubWindow* list = window->OpenMdiChild(QStringLiteral("Popis banaka"), make);
    list->showMaximized();
    QMdiSubWindow* entry = window->OpenMdiChild(QStringLiteral("Predodredjene vrednosti"), make);
    EXPECT_EQ(window->mdiArea()->activeSubWindow(), entry);
    // Qt lists the stacking order from the bottom up, so the last window is the one in front.
    EXPECT_EQ(window->mdiArea()->subWindowList(QMdiArea::StackingOrder).constLast(), entry);
    EXPECT_TRUE(entry->isMaximized());
}

TEST_P(MainWindowTest, OneCaptionIsOneWindowPlacedAtTheTopLeft)
{
    int created = 0;
    auto make = [&] {
        ++created;
        auto* w = new QLabel(QStringLiteral("form"));
        // Gives the form a position other than (0, 18), so that the test can tell whether opening
        // it places the window or keeps the form's own place.
        w->move(200, 150); // the form's own position
        return w;
    };
    QMdiSubWindow* a = window->OpenMdiChild(QStringLiteral("Predodredjene vrednosti"), make);
    EXPECT_EQ(a->pos(), QPoint(0, 18));
    // Moved away from the opening position, so that a second placement on reopening would be
    // noticed.
    a->move(40, 60);
    // Another window takes the front, otherwise finding the first one active later would prove
    // nothing.
    window->OpenMdiChild(QStringLiteral("Popis banaka"), make);
    QMdiSubWindow* again = window->OpenMdiChild(QStringLiteral("Predodredjene vrednosti"), make);
    EXPECT_EQ(again, a);
    EXPECT_EQ(created, 2);
    EXPECT_EQ(window->mdiArea()->activeSubWindow(), a);
    EXPECT_EQ(a->pos(), QPoint(40, 60)); // brought forward as it was

    // Case and diacritics count: these are other windows.
    window->OpenMdiChild(QStringLiteral("predodredjene vrednosti"), make);
    window->OpenMdiChild(QStringLiteral("Predodređene vrednosti"), make);
    // The two spellings add two windows to the two already open: 2 + 2 = 4.
    EXPECT_EQ(created, 4);

    // The plain variant keeps the declared position.
    QMdiSubWindow* plain = window->OpenMdiChildPlain(QStringLiteral("Elektronsko placanje"), make);
    EXPECT_EQ(plain->pos(), QPoint(200, 150));

    // A caption that no window has closes nothing: the four windows and the plain one make five.
    window->CloseMdiChild(QStringLiteral("Nema takvog prozora"));
    EXPECT_EQ(window->childCaptions().size(), 5);
    window->CloseMdiChild(QStringLiteral("Predodredjene vrednosti"));
    // Pending events run before the captions are read, so that the closing has taken effect.
    QApplication::processEvents();
    EXPECT_FALSE(window->childCaptions().contains(QStringLiteral("Predodredjene vrednosti")));
    // Only the exact caption was closed; the lower-case spelling and the one with đ are still
    // open.
    EXPECT_EQ(window->childCaptions().size(), 4);
}

// The form is built by the caller's factory, which may fail. The exception must reach the caller,
// and no empty child window may stay behind.
TEST_P(MainWindowTest, AFailingFormAddsNoChild)
{
    // The return type is written out because a lambda that only throws would otherwise return void
    // and not fit as a factory.
    EXPECT_THROW(window->OpenMdiChild(QStringLiteral("Kontni plan"), []() -> QWidget* {
        throw std::runtime_error("dataset cannot be opened");
    }),
                 std::runtime_error);
    EXPECT_TRUE(window->childCaptions().isEmpty());
}

TEST_P(MainWindowTest, TipsDrawOneOfSixTexts)
{
    ASSERT_EQ(shell::TGlavnaF::tips().size(), 6);
    int drawn = -1;
    // The random source can be replaced, which makes the draw predictable. The window must ask for
    // a number below 6, the count of tips, and 4 leads to the text expected below.
    window->random = [&](int n) {
        EXPECT_EQ(n, 6);
        return drawn = 4;
    };
    window->SavetiTimer();
    // drawn started at -1, so a 4 here shows that the replaced source was really asked.
    EXPECT_EQ(drawn, 4);
    EXPECT_EQ(window->Label2->text(),
              QStringLiteral("Savet:\n\rKombinacijom tastera <CTRL>+<E>, vrši se odustajanje(Cancel)."));
}

TEST_P(MainWindowTest, ExitDialogAnswers)
{
    // The prompter is not handed to the window: while it exists, it answers the dialogs in the
    // order in which the answers were queued.
    ui::ScriptedPrompter p;
    // "Povratak u program" and "Povratak na identifikaciju": nothing more happens.
    p.expectModal(2);
    p.expectModal(7);
    window->ExitProgram();
    window->ExitProgram();
    EXPECT_EQ(quits, 0);
    // The close box asks too, and the window stays.
    p.expectModal(2);
    // close() leads to the same dialog; with this answer the close is refused and the window has
    // to stay visible.
    window->close();
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(window->isVisible());
    // "Izlaz iz programa" ends the application.
    p.expectModal(6);
    // BitBtn5 is the exit button; this is the only answer in the test that reaches
    // quitApplication, so the count goes from 0 to 1.
    window->clickButton(QStringLiteral("BitBtn5"));
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(p.problems(), "");
}

// The program's own ending: "Izlaz iz programa" of the exit dialog, reached
// through the button or the close box, ends the message loop without asking
// again (ending the application closes every window, this one included).
class ExitOnceTest : public shelltest::EditionWindowTest {};

// Runs a real event loop for each way out, the button and then the close box. quitApplication is
// left as the window sets it, because the counter of the other fixture would never end the loop.
TEST_P(ExitOnceTest, TheExitDialogComesOnce)
{
    QApplication& app = testutil::widgetApp();
    for (const bool closeBox : {false, true}) {
        // A new window for each round, since the previous one has already been through its exit.
        shell::TGlavnaF w(*policy, session, *settings);
        w.show();
        ui::ScriptedPrompter p;
        p.expectModal(static_cast<int>(ui::Button::Yes));
        // The zero timer fires only once exec() is running; a quit asked for before that would
        // have no effect and the loop would not end. Giving &w as the context drops the call if
        // the window is gone.
        QTimer::singleShot(0, &w, [&w, closeBox] {
            if (closeBox)
                w.close();
            else
                w.clickButton(QStringLiteral("BitBtn5"));
        });
        // Returns only when the exit dialog's answer ends the loop, so a broken exit shows up as a
        // hanging test.
        EXPECT_EQ(app.exec(), 0);
        // Ending the application closes the window again; a second prompt here would mean that
        // this close asked once more.
        EXPECT_EQ(p.prompts.size(), 1u) << (closeBox ? "close box" : "button");
        EXPECT_EQ(p.problems(), "");
        EXPECT_FALSE(w.isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ExitOnceTest,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         [](const auto& param) {
                             // Names each run after its edition instead of a bare index;
                             // GoogleTest accepts only letters, digits and underscores here.
                             return param.param == core::Edition::ProgramBudget ? std::string("ProgramBudget")
                                                                               : std::string("Standard");
                         });

TEST_P(MainWindowTest, LoggedInUsersOnlyForAdministrators)
{
    ui::ScriptedPrompter p;
    p.expectMessage();
    // Set after the window was built: the role is looked up when the action is triggered, from the
    // session that the window shares with the test.
    session.IsAdministrator = false;
    window->LogAction->trigger();
    // Ends the test if no message came, because the next check reads the first prompt.
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text,
              QStringLiteral("Samo korisnik sa rolom <Administrator> moze pristupiti ovom meniju.\r\nOperacija otkazana."));
    EXPECT_EQ(p.problems(), "");
}

// Calls the choice directly with a text, without its dialog. A known text sets the kind in the
// session, installs the matching menu and marks the module's button; an unknown one leaves
// everything as it was.
TEST_P(MainWindowTest, ContractAndCompensationKindsByTheChosenText)
{
    shell::ModuleChoice& choice = window->moduleChoice();
    // Two children are opened to see which survive: the contract calculation must be closed by the
    // choices below, while the unrelated bank list must stay.
    window->OpenMdiChild(QStringLiteral("Obracun ugovora o delu"), [] { return new QLabel; });
    window->OpenMdiChild(QStringLiteral("Popis banaka"), [] { return new QLabel; });

    choice.applyContractText(QStringLiteral("Ugovor o delu"));
    EXPECT_EQ(session.ContractKind, QStringLiteral("delo"));
    EXPECT_EQ(window->activeMenu()->objectName(), QStringLiteral("UgovorDelo"));
    EXPECT_TRUE(window->panelShown());

    choice.applyContractText(QStringLiteral("Ugovor o delu ")); // typed text that is no entry
    EXPECT_EQ(session.ContractKind, QStringLiteral("delo"));

    choice.applyContractText(QStringLiteral("PPP - obrazac"));
    EXPECT_EQ(session.ContractKind, QStringLiteral("ppp"));
    EXPECT_EQ(window->activeMenu()->objectName(), QStringLiteral("PPP"));
    // Whether the panel stays depends on the entry and not only on the button: "Ugovor o delu"
    // kept it, PPP hides it.
    EXPECT_FALSE(window->panelShown());
    QApplication::processEvents();
    EXPECT_EQ(window->childCaptions(), QStringList{QStringLiteral("Popis banaka")});
    // BitBtn10 was never pressed here; applying the text is enough to mark it.
    EXPECT_EQ(colouredButtons(), QStringList{QStringLiteral("BitBtn10")});

    // The private car is reached only by typing its text.
    choice.applyCompensationText(QStringLiteral("Naknada za koriscenje privatnog automobila u sluzbene svrhe"));
    EXPECT_EQ(session.CompensationKind, QStringLiteral("automobil"));
    EXPECT_EQ(window->activeMenu()->objectName(), QStringLiteral("Automobil"));
    choice.applyCompensationText(QStringLiteral("Taksi"));
    EXPECT_EQ(session.CompensationKind, QStringLiteral("automobil"));
    // The mark has moved from BitBtn10 to BitBtn8, and the unknown text "Taksi" did not take it
    // away.
    EXPECT_EQ(colouredButtons(), QStringList{QStringLiteral("BitBtn8")});
}

TEST_P(MainWindowTest, CancelledChoiceChangesNothing)
{
    ui::ScriptedPrompter p;
    // The answer 0 cancels the dialog that BitBtn8 opens.
    p.expectModal(0);
    window->clickButton(QStringLiteral("BitBtn8"));
    EXPECT_EQ(window->activeMenu(), nullptr);
    // The kind is still empty, so pressing the button alone stores nothing before an entry is
    // chosen.
    EXPECT_EQ(session.CompensationKind, QString());
    EXPECT_EQ(p.problems(), "");
}

INSTANTIATE_TEST_SUITE_P(BothEditions, MainWindowTest,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         [](const auto& param) {
                             return param.param == core::Edition::ProgramBudget ? std::string("ProgramBudget")
                                                                               : std::string("Standard");
                         });

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
