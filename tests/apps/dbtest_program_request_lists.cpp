// The request lists as the program opens them from its menus after the real
// login, in both editions: every list item opens its list for its kind and
// view, the kind's other views give way, and a user who sees only his own
// documents sees only his requests.

#include "program_fixture.h"

#include "requests/lists/PregledF.h"
#include "requests/lists/RequestListViews.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;

// Drives the main window the way a user does, by pressing a module button and triggering a menu
// item, and checks which request list ends up as the active MDI child. The fixture stores one
// program option before the test logs in. Each test then logs in first, because the lists depend
// on the user, and reads its result from the list that activeList() finds or from the titles that
// captions() collects. The last test also seeds requests of two owners to see which of them reach
// the lists.
class ProgramRequestLists : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this check stops
        // here before admin is used on a half-built world.
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"update opcije set privremeniZahtevi=1"_s);
        admin.commit();
    }

    requests::TPregledF* activeList() const
    {
        QMdiSubWindow* child = window->mdiArea()->activeSubWindow();
        // Null both when no child is active and when the active child is some other kind of
        // window, so callers assert the result before they use it.
        return child ? qobject_cast<requests::TPregledF*>(child->widget()) : nullptr;
    }

    QStringList captions() const
    {
        // Qt deletes a window through a posted DeferredDelete event, and no event loop runs
        // between the steps of a test. Delivering those events now keeps windows that are already
        // closed out of the captions.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList c = window->childCaptions();
        // Sorting makes the result independent of the opening order, so an expected list must be
        // written in sorted order too, "Kontiranje" before "Tabelarni".
        c.sort();
        return c;
    }
};

TEST_P(ProgramRequestLists, EveryListItemOpensItsListForItsKindAndView)
{
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    struct Case {
        QString module; ///< the button that installs the menu
        QString item;
        QString caption;
        // In the table view 1 goes with the "Tabelarni pregled" captions, view 2 with "Kontiranje"
        // and view 3 with "Knjizenje", or with "Odobrenje" for kinds 7 and 8.
        int kind, view;
        // True only for the two BitBtn15 rows, which repeat kinds 5 and 2 in view 1. Draft and the
        // caption's "- temp" are what tell them from the ordinary lists.
        bool draft;
    };
    const Case cases[] = {
        {u"BitBtn1"_s, u"Prilog11"_s, u"Tabelarni pregled - zahtev za placanje bez preuzete obaveze"_s, 1, 1, false},
        {u"BitBtn1"_s, u"Prilog221"_s, u"Tabelarni pregled - zahtev za placanje sa preuzetom obavezom"_s, 2, 1, false},
        {u"BitBtn1"_s, u"Prilog31"_s, u"Tabelarni pregled - zahtev za transfer sredstava"_s, 3, 1, false},
        {u"BitBtn1"_s, u"Prilog41"_s, u"Tabelarni pregled - otkazivanje zahteva za placanje i transfer sredstava"_s,
         4, 1, false},
        {u"BitBtn1"_s, u"Prilog12"_s, u"Kontiranje - zahtev za placanje bez preuzete obaveze (tabelarni prikaz)"_s,
         1, 2, false},
        {u"BitBtn1"_s, u"Prilog21"_s, u"Kontiranje - zahtev za placanje sa preuzetom obavezom (tabelarni prikaz)"_s,
         2, 2, false},
        {u"BitBtn1"_s, u"objectPrilog21TMenuItem1"_s,
         u"Kontiranje - zahtev za transfer sredstava (tabelarni prikaz)"_s, 3, 2, false},
        {u"BitBtn1"_s, u"Prilog13"_s, u"Knjizenje - zahtev za placanje bez preuzete obaveze (tabelarni prikaz)"_s,
         1, 3, false},
        {u"BitBtn1"_s, u"Prilog22"_s, u"Knjizenje - zahtev za placanje sa preuzetom obavezom (tabelarni prikaz)"_s,
         2, 3, false},
        {u"BitBtn1"_s, u"Prilog33"_s, u"Knjizenje - zahtev za transfer sredstava (tabelarni prikaz)"_s, 3, 3, false},
        {u"BitBtn7"_s, u"MenuItem6"_s, u"Tabelarni pregled - zahtev za preuzimanje obaveze"_s, 5, 1, false},
        {u"BitBtn7"_s, u"Zahtevzapromenupreuzeteobaveze1"_s, u"Tabelarni pregled - zahtev za promenu preuzete obaveze"_s,
         6, 1, false},
        {u"BitBtn9"_s, u"MenuItem52"_s, u"Tabelarni pregled - zahtev za promenu u aproprijaciji"_s, 7, 1, false},
        {u"BitBtn9"_s, u"Zahtevzapromenuuaproprijaciji1"_s,
         u"Odobrenje - zahtev za promenu u aproprijaciji (tabelarni prikaz)"_s, 7, 3, false},
        {u"BitBtn11"_s, u"MenuItem318"_s, u"Tabelarni pregled - zahtev za promenu kvote"_s, 8, 1, false},
        {u"BitBtn11"_s, u"Zahtevzapromenukvote1"_s, u"Odobrenje - zahtev za promenu kvote (tabelarni prikaz)"_s, 8, 3,
         false},
        {u"BitBtn15"_s, u"Zahtevzapreuzimanjeobavezeprivremenizahtevi1"_s,
         u"Tabelarni pregled - zahtev za preuzimanje obaveze - temp"_s, 5, 1, true},
        {u"BitBtn15"_s, u"Zahtevzaplacanjesapreuzetomobavezomprivremenizahtevi1"_s,
         u"Tabelarni pregled - zahtev za placanje sa preuzetom obavezom - temp"_s, 2, 1, true},
    };
    // The loop closes no list itself, so each item is triggered with whatever earlier rounds left
    // open, and the new list still has to become the active one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        window->clickButton(c.module);
        QAction* a = item(c.item);
        ASSERT_NE(a, nullptr);
        // Triggering a disabled QAction does nothing, so without this check a switched-off item
        // would show up only as a wrong or missing list further down.
        ASSERT_TRUE(a->isVisible() && a->isEnabled());
        a->trigger();
        requests::TPregledF* list = activeList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->windowTitle(), c.caption);
        EXPECT_EQ(list->RequestKind, c.kind);
        EXPECT_EQ(list->ListView, c.view);
        EXPECT_EQ(list->Draft, c.draft);
        EXPECT_TRUE(list->GoreS() && list->GoreS()->active());
        // The draft module's lists offer the transfer of drafts.
        EXPECT_EQ(list->EksportSel->isVisible(), c.draft);
        window->ShowMainPanel();
    }
    // Items that nothing shows stay hidden.
    for (const QString& hidden : {u"Zahtevzaplacanjebezpreuzeteobavezetemp1"_s,
                                  u"Zahtevzaplacanjebezpreuzeteobavezeprivremenizahtevi1"_s}) {
        // Tells an item that exists but is hidden from one that is missing, and protects the
        // dereference on the next line.
        ASSERT_NE(item(hidden), nullptr) << hidden.toStdString();
        EXPECT_FALSE(item(hidden)->isVisible()) << hidden.toStdString();
    }
}

TEST_P(ProgramRequestLists, TheKindsAssignmentListClosesOnlyThatKindsEntryList)
{
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    window->clickButton(u"BitBtn1"_s);
    item(u"Prilog11"_s)->trigger();
    item(u"Prilog221"_s)->trigger();
    item(u"Prilog12"_s)->trigger();
    // Three items were triggered but two captions remain: Prilog12 is kind 1 in view 2 and
    // replaces kind 1's view 1 from Prilog11, while kind 2's list from Prilog221 stays.
    EXPECT_EQ(captions(), (QStringList{u"Kontiranje - zahtev za placanje bez preuzete obaveze (tabelarni prikaz)"_s,
                                       u"Tabelarni pregled - zahtev za placanje sa preuzetom obavezom"_s}));
    item(u"Prilog33"_s)->trigger();
    // The second trigger is deliberate: the count of 1 below shows that an item chosen twice does
    // not leave two copies of its list.
    item(u"Prilog33"_s)->trigger();
    EXPECT_EQ(captions().count(u"Knjizenje - zahtev za transfer sredstava (tabelarni prikaz)"_s), 1);
    requests::TPregledF* list = activeList();
    ASSERT_NE(list, nullptr);
    // isVisibleTo asks whether the label would show if the list itself were shown, so the answer
    // does not depend on the state of the windows around it.
    EXPECT_TRUE(list->Label8->isVisibleTo(list));
    EXPECT_TRUE(list->Label9->isVisibleTo(list));
}

TEST_P(ProgramRequestLists, AUserOfOwnDocumentsSeesOnlyHisRequests)
{
    const qint64 ana = addUser(u"ana"_s, u"lozinka"_s, u"operativa"_s);
    admin.exec(u"update korisnici set SamoSvoje=1 where Record="_s + QString::number(ana));
    // Four rows in all: each of the two tables gets request 000001 prepared by ana and 000002
    // prepared by boss.
    for (const auto& [number, owner] : {std::pair{u"000001"_s, ana}, std::pair{u"000002"_s, boss}})
        for (const QString& table : {u"priloggla"_s, u"priloggla4"_s})
            admin.exec(u"insert into Kor1God2024."_s + table + u" (BrojNaloga, BrojZahteva, SifraPriprema) values ("_s
                       + number + u", '"_s + number + u"', "_s + QString::number(owner) + u')');
    admin.commit();
    // Comes after the commit and before the login, so that the re-read user list holds ana
    // together with her SamoSvoje flag.
    podaci->RefreshKeepPosition(*podaci->MyKorisnici);
    ASSERT_EQ(logIn(ana, u"lozinka"_s), shell::Login::Result::LoggedIn);
    // Read before without the restriction.
    podaci->RefreshIfChanged(*podaci->dataset(u"MyPrilogGla"_s));
    podaci->RefreshIfChanged(*podaci->dataset(u"MyPrilogGla4"_s));
    // Both owners' rows are there before any list opens, so the single row expected below comes
    // from the restriction and not from missing data.
    ASSERT_EQ(podaci->dataset(u"MyPrilogGla"_s)->recordCount(), 2);

    window->clickButton(u"BitBtn1"_s);
    // By the table of the first test these are the view 1 lists of kinds 2 and 4, so the
    // restriction is tried on more than one kind.
    for (const QString& name : {u"Prilog221"_s, u"Prilog41"_s}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(item(name)->isEnabled());
        item(name)->trigger();
        requests::TPregledF* list = activeList();
        ASSERT_NE(list, nullptr);
        db::Dataset* h = list->GoreS();
        ASSERT_EQ(h->recordCount(), 1);
        // A count of one would also fit if only boss's request were shown; the number proves that
        // the row left is ana's.
        EXPECT_EQ(h->field(u"BrojZahteva"_s).asString(), u"000001"_s);
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramRequestLists,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
