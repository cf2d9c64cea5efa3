// The code-list menu of the main window against the server: every item of
// the menu opens its list in the right editor, configured as the list needs;
// a list chosen again is brought forward and configured again; the special
// openings (the analytics view, the direct users, the standard edition's
// flat functional classifications) and the wiring of the editors' checks.

#include "codelists/CodeListCommands.h"
#include "codelists/CodeLists.h"
#include "codelists/EditorWiring.h"
#include "codelists/KursListaF.h"
#include "codelists/Univer1F.h"
#include "codelists/Univer2F.h"

#include "edition/EditionPolicy.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/GlavnaF.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "testutil/PodaciWorld.h"

#include <QAction>
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>

#include <set>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using podacitest::Workstation;

namespace {

// Called first in SetUp, because Qt needs a QApplication to exist before the first widget is
// built.
QApplication& app()
{
    return testutil::widgetApp();
}

// The two editions the tests run under. EveryItemOfTheCodeListMenuOpensItsList tells them apart by
// address (policy == &kPB), so it must be handed these very objects and not copies.
const edition::Policy kPB(core::Edition::ProgramBudget);
const edition::Policy kStandard(core::Edition::Standard);

// Fixture for tests that drive the code-list editors through the real menu actions. A test usually
// calls start(), then choose(), and inspects the returned editor; tests that need no main window
// log in themselves and assign w.
class CodeListCommandsTest : public podacitest::PodaciWorld {
protected:
    // The base class goes first because the insert uses its admin connection. The firm row must be
    // there before start() refreshes MyAktFirma; its SifraDir '20202' is also the starting value
    // that the direct-users test later overwrites.
    void SetUp() override
    {
        app();
        PodaciWorld::SetUp();
        admin.exec(u"insert into kor (Broj, SifraDir, NazivFirme) values (1, '20202', 'Opstina')"_s);
    }

    // The main windows hold a pointer to the data module and were built from the workstation's
    // session, so they are destroyed before the base class cleans up.
    void TearDown() override
    {
        windows.clear();
        PodaciWorld::TearDown();
    }

    /// A workstation of the edition with the main window and its code-list commands.
    shell::TGlavnaF& start(const edition::Policy& policy, int user = 1)
    {
        // Points w at the newest workstation. After a second start() in one test, ds() reads the
        // new data module, while the earlier window stays alive in the vector until TearDown.
        w = &login(user, u"ana"_s, u"Ana Anic"_s);
        codelists::CreateCodeListDatasets(**w, policy.edition());
        // The ledger's automatic postings, as the ledger registers them.
        (*w)->createDataset<db::TableDataset>((*w)->budzet, u"Fin_Knjizenja"_s, u"fin_knjizenja"_s);
        (*w)->RefreshIfChanged(*(*w)->MyAktFirma);
        // Each window lives on the heap behind a unique_ptr, so the reference returned here stays
        // valid when a later start() makes the vector grow.
        auto& window = *windows.emplace_back(std::make_unique<shell::TGlavnaF>(policy, w->session, *settings));
        window.setPodaci(&**w);
        codelists::installCodeListCommands(**w, window);
        return window;
    }

    // Triggers a menu item as a user would and returns the form in front afterwards. The result is
    // nullptr for an unknown item or when no subwindow is active. It is simply the active form, so
    // if a command opened nothing, the form of the previous command would come back; callers
    // therefore also check the title, the editor type or the list.
    static QWidget* choose(shell::TGlavnaF& window, const QString& item)
    {
        QAction* action = window.menuItem(item);
        if (!action)
            return nullptr;
        // The form can be read on the next line because trigger() runs directly connected handlers
        // before it returns. QAction emits nothing when it is disabled.
        action->trigger();
        QMdiSubWindow* active = window.mdiArea()->activeSubWindow();
        return active ? active->widget() : nullptr;
    }

    // Looks the dataset up in the current workstation without a null check, so the name must
    // already be registered and w must be set.
    db::Dataset& ds(const QString& name) { return *(*w)->dataset(name); }

    // Not owned, and null until start() or the test itself logs in.
    Workstation* w = nullptr;
    std::vector<std::unique_ptr<shell::TGlavnaF>> windows;
};

/// What a menu item must open: the window's title, its editor ('1' single
/// list, '2' master-detail, 'K' exchange rates), page, list dataset, a part
/// of its filter, the master list and the search column selected.
struct Expected {
    // The filter is compared as a case-insensitive part of the real one, so an empty string
    // accepts whatever filter the list has. An empty master means that the editor must have none.
    QString item, title;
    char editor;
    QString page, list, filter, master, search;
};

// The rows that hold for both editions. MenuItem192 and Sifarnikprojekata1 depend on the edition,
// so the test adds them to its own copy of this shared vector.
const std::vector<Expected>& commonLists()
{
    // Reading a row: MenuItem190 must open a master-detail editor on page "1", showing
    // MyKontoPrihod with Vrsta='7' somewhere in its filter, under the master MyIzvoriFinan, with
    // Konto selected as search column. A '2' row with an empty page, as for Automatskaknjizenja1,
    // leaves the page unchecked.
    static const std::vector<Expected> rows = {
        {u"MenuItem186"_s, u"Popis direktnih korisnika"_s, '1', u"2"_s, u"MyDirKorisnici"_s, {}, {}, u"Sifra"_s},
        {u"MenuItem187"_s, u"Popis indirektnih korisnika"_s, '2', u"0"_s, u"MyIndirKorisnici"_s, {},
         u"MyDirKorisnici"_s, u"Sifra"_s},
        {u"MenuItem189"_s, u"Popis izvora finansiranja"_s, '1', u"2"_s, u"MyIzvoriFinan"_s,
         u"Sifrarnik='Izvori finansiranja'"_s, {}, u"Sifra"_s},
        {u"MenuItem190"_s, u"Kontiranje prihoda"_s, '2', u"1"_s, u"MyKontoPrihod"_s, u"Vrsta='7'"_s,
         u"MyIzvoriFinan"_s, u"Konto"_s},
        {u"Podsi1"_s, u"Popis podsifri ekonomskih klasifikacija"_s, '2', u"1"_s, u"MyPodsifreEkKlas"_s,
         u"Sifrarnik='Podsifre ek klas'"_s, u"MyKonta"_s, u"Konto"_s},
        {u"Podsifarnikizvorafinansiranja1"_s, u"Popis podsifri izvora finansiranja"_s, '2', u"1"_s,
         u"MyPodsifreIF"_s, u"Sifrarnik='Podsifre IF'"_s, u"MyIzvoriFinan"_s, u"Sifra"_s},
        {u"MenuItem194"_s, u"Kontni plan"_s, '1', u"1"_s, u"MyKonta"_s, u"tipKonta='analiticki'"_s, {}, u"Konto"_s},
        {u"MenuItem195"_s, u"Uparivanje konta"_s, '2', u"1"_s, u"MyKontaZatv"_s, u"Vrsta='2'"_s, u"MyKonta"_s,
         u"Konto"_s},
        {u"Automatskaknjizenja1"_s, u"Automatska knjizenja"_s, '2', {}, u"Fin_Knjizenja"_s, {}, u"MyGlKnjDok"_s,
         u"Sifra"_s},
        {u"MenuItem197"_s, u"Imenik pravnih lica"_s, '1', u"0"_s, u"MyImeFirme"_s, u"status='komitent'"_s, {},
         u"Šifra"_s},
        {u"Popisprimaocasredstava1"_s, u"Popis racuna iz javnog sektora"_s, '1', u"2"_s, u"MyPrimaoci"_s,
         u"status='primaoc'"_s, {}, u"Sifra"_s},
        {u"MenuItem199"_s, u"Popis opstina"_s, '1', u"2"_s, u"MyOpstina"_s, u"Status='Opstine'"_s, {}, u"Sifra"_s},
        {u"Popisgradova1"_s, u"Popis gradova"_s, '1', u"2"_s, u"tabGradovi"_s, u"Status='Gradovi'"_s, {}, u"Sifra"_s},
        {u"MenuItem200"_s, u"Popis banaka"_s, '1', u"2"_s, u"banke"_s, u"Status='Banke'"_s, {}, u"Sifra"_s},
        {u"Popisovlascenihlica1"_s, u"Popis ovlascenih lica"_s, '1', u"2"_s, u"OvlLica"_s,
         u"Sifrarnik='Ovlascena lica'"_s, {}, u"Sifra"_s},
        {u"Popisrazloga1"_s, u"Popis razloga"_s, '1', u"2"_s, u"Razlozi"_s, u"Sifrarnik='Razlozi'"_s, {}, u"Sifra"_s},
        {u"popisdrzava1"_s, u"Popis drzava"_s, '1', u"2"_s, u"Drzave"_s, u"Status='Drzave'"_s, {}, u"Sifra"_s},
        {u"Popisfilijala1"_s, u"Popis filijala"_s, '1', u"2"_s, u"Filijale"_s, u"Status='Filijale'"_s, {}, u"Sifra"_s},
        {u"Poisregija1"_s, u"Popis regija"_s, '1', u"2"_s, u"tabRegije"_s, u"Status='Regije'"_s, {}, u"Sifra"_s},
        {u"Popisvaluta1"_s, u"Popis valuta"_s, '1', u"2"_s, u"MyValute"_s, u"Sifrarnik='Valute'"_s, {}, u"Sifra"_s},
        {u"MenuItem202"_s, u"Kursna lista"_s, 'K', {}, u"MyKursnaLista"_s, u"Sifrarnik='Kursna lista'"_s, {}, {}},
        {u"MenuItem203"_s, u"Vrste kurseva"_s, '1', u"2"_s, u"MyVrsKurs"_s, u"Sifrarnik='Vrste kurseva'"_s, {},
         u"Sifra"_s},
        {u"Popisanalitika1"_s, u"Popis analitika"_s, '1', u"2"_s, u"SviPrimaoci"_s, {}, {}, u"Sifra"_s},
        {u"MenuItem205"_s, u"Vrste analitika"_s, '1', u"2"_s, u"MyVrAnal"_s, u"Sifrarnik='Vrste analitika'"_s, {},
         u"Sifra"_s},
        {u"MenuItem206"_s, u"Vrste promena u pomocnoj knjizi"_s, '1', u"2"_s, u"MyGlKnjDok"_s,
         u"Sifrarnik='Dokument glavna knjige'"_s, {}, u"Sifra"_s},
        {u"Popissatlnozaposlenih1"_s, u"Stalno zaposleni"_s, '1', u"5"_s, u"ZaposleniStal"_s,
         u"stalno zaposlen"_s, {}, u"Prezime"_s},
        {u"Sifreplacanja1"_s, u"Popis sifri placanja"_s, '1', u"2"_s, u"SifrePlacanja"_s,
         u"Sifrarnik='Sifre placanja'"_s, {}, u"Sifra"_s},
        {u"Svrheplacanja1"_s, u"Popis svrha placanja"_s, '1', u"2"_s, u"SvrhePlacanja"_s,
         u"Sifrarnik='Svrhe placanja'"_s, {}, u"Sifra"_s},
        {u"Vrsteracunovodstvenihfinansijskihdokumenata1"_s, u"Vrste racunovodstvenih finansijskih dokumenata"_s, '1',
         u"2"_s, u"RacDok"_s, u"Sifrarnik='RacDok'"_s, {}, u"Sifra"_s},
        {u"Popisevidencionihracuna1"_s, u"Popis evidencionih racuna"_s, '1', u"2"_s, u"EvidencioniRacuni"_s,
         u"Sifrarnik='Evidencioni racuni'"_s, {}, u"Sifra"_s},
    };
    return rows;
}

/// Items of the menu whose commands belong to other modules (the program
/// budget's lists, the Treasury exports, the PPP-PD recipient kinds).
const std::set<QString> kOtherModules = {
    u"Popissifriprograma1"_s, u"Programskeaktivnosti1"_s, u"Programskiperiod2"_s, u"Popissiftistarihprojekata1"_s,
    u"Prenosprojekataizprethodnegodine1"_s, u"Sifarnikprojekata1"_s /* program-budget edition */, u"Eksportpodataka1"_s, u"Eksportautorezatrezor1"_s,
    u"Eksportdobavljacazatrezor1"_s, u"PPPPD2"_s, u"Eksportimenikpravnihlica1"_s,
    u"EksportPopisracunaizjavnogsektora1"_s, u"Eksportracunalicaangazovanapougovoru1"_s,
    u"Eksportracunastalnozaposleni1"_s,
};

// Works in both directions for each edition: every table row is opened through the menu and
// compared with the editor's state, then the edition's menu is walked to find items that neither
// the table nor kOtherModules accounts for. A new item in a submenu of Sifr therefore fails here
// until it is added to one of them.
TEST_F(CodeListCommandsTest, EveryItemOfTheCodeListMenuOpensItsList)
{
    for (const edition::Policy* policy : {&kPB, &kStandard}) {
        const bool pb = policy == &kPB;
        SCOPED_TRACE(pb ? "program-budget edition" : "standard edition");
        // The second edition logs in as user 2, while the window of the first pass is still held
        // by the fixture.
        shell::TGlavnaF& window = start(*policy, pb ? 1 : 2);
        // A copy, since the rows added below differ from one edition to the other.
        std::vector<Expected> expected = commonLists();
        if (pb) {
            // Here the classifications are the lower list, with the programs in MySifrePrograma as
            // master. The standard edition's row for the same item expects a single list on page
            // "2" and no master.
            expected.push_back({u"MenuItem192"_s, u"Popis funkcionalnih klasifikacija"_s, '2', u"0"_s,
                                u"MyFunkcKlas"_s, u"Sifrarnik='Funkcionalne klasifikacije'"_s, u"MySifrePrograma"_s,
                                u"Sifra"_s});
        } else {
            expected.push_back({u"MenuItem192"_s, u"Popis funkcionalnih klasifikacija"_s, '1', u"2"_s,
                                u"MyFunkcKlas"_s, u"Sifrarnik='Funkcionalne klasifikacije'"_s, {}, u"Sifra"_s});
            // The project list is tested only in this edition. In the program-budget pass the same
            // item name is accepted through kOtherModules instead.
            expected.push_back({u"Sifarnikprojekata1"_s, u"Popis sifri projekata"_s, '1', u"2"_s,
                                u"MySifreprojekta"_s, u"Sifrarnik='Sifre projekta'"_s, {}, u"Sifra"_s});
        }

        ui::ScriptedPrompter p;
        std::set<QString> covered;
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.item.toStdString());
            covered.insert(e.item);
            QWidget* form = choose(window, e.item);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->windowTitle(), e.title);
            // Declared inside the loop so that nothing read from the previous editor can satisfy
            // the checks for this one.
            db::Dataset* list = nullptr;
            db::Dataset* master = nullptr;
            QString page, search;
            if (e.editor == '1') {
                auto* f = qobject_cast<codelists::TUniver1F*>(form);
                ASSERT_NE(f, nullptr);
                list = f->list();
                page = f->page();
                search = f->ComboBox1->currentText();
            } else if (e.editor == '2') {
                auto* f = qobject_cast<codelists::TUniver2F*>(form);
                ASSERT_NE(f, nullptr);
                list = f->UniverSource();
                master = f->GoreS();
                // When the row names no page, both sides of the later comparison are empty and the
                // check passes whatever page is shown.
                page = e.page.isEmpty() ? QString() : f->page();
                search = f->ComboBox1->currentText();
            } else {
                // The exchange-rate form is not asked for its list. The dataset is fetched by name
                // from the data module, so for this row the telling checks are that the command
                // left it active and filtered.
                ASSERT_NE(qobject_cast<codelists::TKursListaF*>(form), nullptr);
                list = &ds(e.list);
            }
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->componentName(), e.list);
            EXPECT_TRUE(list->active());
            // The real filter may carry more conditions than the table gives, and the case of its
            // keywords or field names does not matter. Zaposleni stalno, for instance, is matched
            // on the text "stalno zaposlen" alone, without a field name.
            EXPECT_TRUE(list->filter().contains(e.filter, Qt::CaseInsensitive)) << list->filter().toStdString();
            EXPECT_EQ(page, e.page);
            // A missing master becomes an empty name, which is what the single-list rows expect.
            EXPECT_EQ(master ? master->componentName() : QString(), e.master);
            EXPECT_EQ(search, e.search);
        }
        EXPECT_EQ(p.problems(), "");

        // Every item of the menu's submenus is either a list here or another module's command.
        for (const edition::MenuItem& item : policy->menuItems()) {
            // Top-level entries of the menu have no parent and are skipped; only entries inside
            // its submenus need a list.
            if (item.menu != u"Sifr"_s || item.parent.isEmpty())
                continue;
            EXPECT_TRUE(covered.contains(item.name) || kOtherModules.contains(item.name)) << item.name.toStdString();
        }
        // The reverse check: every name in the table must also be a menu item of this edition's
        // window.
        for (const QString& item : covered)
            EXPECT_NE(window.menuItem(item), nullptr) << item.toStdString();
    }
}

// The command must reuse the window it opened before and still set page and search column afresh.
// The test disturbs both, puts another list in front and chooses the item again.
TEST_F(CodeListCommandsTest, AListChosenAgainIsBroughtForwardAndConfiguredAgain)
{
    shell::TGlavnaF& window = start(kPB);
    ui::ScriptedPrompter p;
    struct Case {
        QString item, page;
    };
    // The three cases cover both editor classes and three different target pages: "2" and "5" in
    // the single list, "1" in the master-detail editor.
    for (const Case& c : {Case{u"MenuItem200"_s, u"2"_s}, Case{u"MenuItem190"_s, u"1"_s},
                          Case{u"Popissatlnozaposlenih1"_s, u"5"_s}}) {
        SCOPED_TRACE(c.item.toStdString());
        QWidget* first = choose(window, c.item);
        ASSERT_NE(first, nullptr);
        // The user moves the window away from how the command left it.
        QComboBox* search = nullptr;
        if (auto* f = qobject_cast<codelists::TUniver1F*>(first)) {
            // Page "0" is the target of none of the three cases, so finding the right page
            // afterwards proves that the command set it again.
            f->setPage(u"0"_s);
            search = f->ComboBox1;
        } else if (auto* f2 = qobject_cast<codelists::TUniver2F*>(first)) {
            f2->setPage(u"0"_s);
            search = f2->ComboBox1;
        }
        // Stays null if the form is neither of the two editors, which ends the test before the
        // pointer is used.
        ASSERT_NE(search, nullptr);
        // Selects the last search column, whichever it is, so that the test does not depend on the
        // number of columns in a list.
        search->setCurrentIndex(search->count() - 1);
        choose(window, u"MenuItem199"_s); // another list in front
        // Counted after the other list has been opened, so an unchanged number means that choosing
        // the item again added no window.
        const auto windowsBefore = window.mdiArea()->subWindowList().size();

        QWidget* again = choose(window, c.item);
        EXPECT_EQ(again, first);
        EXPECT_EQ(window.mdiArea()->activeSubWindow()->widget(), first);
        EXPECT_EQ(window.mdiArea()->subWindowList().size(), windowsBefore);
        if (auto* f = qobject_cast<codelists::TUniver1F*>(again))
            EXPECT_EQ(f->page(), c.page);
        else
            EXPECT_EQ(qobject_cast<codelists::TUniver2F*>(again)->page(), c.page);
        // The search column belongs to the list and not to the editor: Prezime for the employees,
        // Konto for MenuItem190 and Sifra for the banks.
        const QString expectedSearch = c.item == u"Popissatlnozaposlenih1"_s ? u"Prezime"_s
                                       : c.item == u"MenuItem190"_s        ? u"Konto"_s
                                                                           : u"Sifra"_s;
        EXPECT_EQ(search->currentText(), expectedSearch);
        const QStringList captions = window.childCaptions();
        // Counts the caption among the child windows as well, which would reveal a duplicate under
        // the same title.
        EXPECT_EQ(captions.count(again->windowTitle()), 1);
    }
    EXPECT_EQ(p.problems(), "");
}

// One list of each editor class is printed. The master-detail editor is called through Print(),
// the single list through its ispis action, and both must end in the same print form.
TEST_F(CodeListCommandsTest, ListsPrintOnTheCodeListPrintForm)
{
    shell::TGlavnaF& window = start(kPB);
    ui::ScriptedPrompter p;
    for (const QString& item : {u"MenuItem190"_s, u"MenuItem200"_s}) {
        SCOPED_TRACE(item.toStdString());
        QWidget* form = choose(window, item);
        ASSERT_NE(form, nullptr);
        // The prompter gathers prompts over both rounds, so the check is for growth by exactly one
        // and not for a fixed total.
        const auto before = p.prompts.size();
        // The answer has to be queued before printing starts, because the modal form asks for it
        // while the print call is still running.
        p.expectModal(QDialog::Accepted);
        if (auto* f2 = qobject_cast<codelists::TUniver2F*>(form))
            f2->Print();
        else
            qobject_cast<codelists::TUniver1F*>(form)->ispis->trigger();
        ASSERT_EQ(p.prompts.size(), before + 1);
        EXPECT_EQ(p.prompts.back().text, u"TIzvSifF"_s);
    }
    EXPECT_EQ(p.problems(), "");
}

// The view takes its kind and filter from the EditorContext of the data module each time it is
// opened. The test writes the context directly, opens the view, then changes the context and opens
// it again.
TEST_F(CodeListCommandsTest, AnalyticsOpenWithTheKindAndFilterLastUsedAndCannotBeChanged)
{
    shell::TGlavnaF& window = start(kPB);
    // Two banks and one firm: the filter Status='Banke' must give 2 records, an empty filter all
    // 3.
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv) values ('Banke', '001', 'Banka A'), "
               u"('komitent', '002', 'Firma B'), ('Banke', '003', 'Banka C')"_s);
    // The position is looked up by caption, so reordering the captions does not break the test.
    // indexOf gives -1 for a missing caption, and 0 is the index of a fresh context, so only a
    // value above 0 proves that the stored kind was used.
    const int bankKind = static_cast<int>(codelists::AnalyticsKindCaptions().indexOf(u"Popis banaka"_s));
    ASSERT_GT(bankKind, 0);
    codelists::EditorContext::of(**w).analytics = {bankKind, u"Status='Banke'"_s};

    ui::ScriptedPrompter p;
    auto* f = qobject_cast<codelists::TUniver1F*>(choose(window, u"Popisanalitika1"_s));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ComboBox2->currentIndex(), bankKind);
    EXPECT_EQ(f->ElEdit1->text(), u"Popis banaka"_s);
    EXPECT_EQ(f->list()->filter(), u"Status='Banke'"_s);
    EXPECT_EQ(f->list()->recordCount(), 2);
    EXPECT_FALSE(f->PageControl1->isTabVisible(1));
    // All five buttons must be disabled, since this view shows rows of several kinds and allows no
    // change.
    for (QPushButton* b : {f->BitBtn1, f->BitBtn2, f->BitBtn3, f->BitBtn4, f->BitBtn5})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    // Nothing can be added: "Novi" does nothing even when called.
    EXPECT_FALSE(f->BitBtn1->isEnabled());
    EXPECT_EQ(f->list()->state(), db::Dataset::State::Browse);

    // Another kind chosen in the view is the kind the next opening shows.
    codelists::EditorContext::of(**w).analytics = {0, QString()};
    // The returned form is not needed: f still points to the window, which the command configures
    // again, and the checks below read it through f.
    choose(window, u"Popisanalitika1"_s);
    EXPECT_EQ(f->ComboBox2->currentIndex(), 0);
    EXPECT_EQ(f->list()->recordCount(), 3);
    EXPECT_EQ(p.problems(), "");
}

// The editors' memory and services belong to the data module: two
// workstations in one process keep theirs apart, and an editor reads the one
// of the module it shows.
TEST_F(CodeListCommandsTest, EachDataModuleKeepsItsOwnEditorContext)
{
    // Both logins use the same user, so only the data module itself can keep the two contexts
    // apart.
    Workstation& one = login(1, u"ana"_s, u"Ana Anic"_s);
    Workstation& two = login(1, u"ana"_s, u"Ana Anic"_s);
    codelists::EditorContext& context = codelists::EditorContext::of(*one);
    EXPECT_EQ(&codelists::EditorContext::of(*one), &context) << "one context per data module";
    context.analytics = {3, u"Status='Banke'"_s};
    // The function does nothing; it only makes the service non-empty, so that an empty one in the
    // other module shows that it was not shared.
    context.services.showProhibitions = [](shell::TPodaciF&) {};
    EXPECT_EQ(codelists::EditorContext::of(*two).analytics.AnalyticsKindIndex, 0);
    EXPECT_FALSE(codelists::EditorContext::of(*two).services.showProhibitions);

    codelists::TUniver1F editor(*one, kPB, u"Popis banaka"_s);
    // Compares addresses, not values: the editor works on the module's own memory, so a kind
    // chosen in it is kept after the editor is gone.
    EXPECT_EQ(editor.analytics, &context.analytics);
}

// The command places the list on the row whose Sifra equals the firm's SifraDir, wherever the list
// stood before. The cases run in one window and on one dataset, each setting its own starting
// position.
TEST_F(CodeListCommandsTest, DirectUsersOpenOnTheFirmsOwnDirectUser)
{
    admin.exec(u"insert into Kor1God2024.mydirkorisnici (Sifra, Naziv) values ('10101', 'Prvi'), "
               u"('20202', 'Nas'), ('30303', 'Treci')"_s);
    shell::TGlavnaF& window = start(kPB);
    ui::ScriptedPrompter p;
    struct Case {
        const char* what;
        QString firmCode;
        QString startAt; ///< where the list stands before the command; empty: closed
        QString expected;
    };
    // In the last case 99999 is not among 10101, 20202 and 30303, so the search fails and the list
    // must stay on 10101.
    const Case cases[] = {
        {"closed list: the firm's own", u"20202"_s, {}, u"20202"_s},
        {"open list elsewhere: the firm's own", u"20202"_s, u"30303"_s, u"20202"_s},
        {"a code not in the list: the position stays", u"99999"_s, u"10101"_s, u"10101"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The change is made behind the program's back, so MyAktFirma has to be refreshed before
        // the command can see the new code.
        admin.exec(u"update kor set SifraDir='"_s + c.firmCode + u"' where Broj=1"_s);
        (*w)->MyAktFirma->refresh();
        db::Dataset& direct = ds(u"MyDirKorisnici"_s);
        if (c.startAt.isEmpty())
            direct.close();
        else
            ASSERT_TRUE(direct.locate(u"Sifra"_s, c.startAt));
        auto* f = qobject_cast<codelists::TUniver1F*>(choose(window, u"MenuItem186"_s));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(direct.field(u"Sifra"_s).asString(), c.expected);
        EXPECT_EQ(f->list(), &direct);
    }
    // The code's suffix is not typed in this list, not even in a new row.
    auto* f = qobject_cast<codelists::TUniver1F*>(window.mdiArea()->activeSubWindow()->widget());
    // Starts a new row, to show that the suffix box DBEdit(2) stays read-only there while the code
    // box DBEdit(1) can be typed in.
    f->BitBtn1Click();
    EXPECT_FALSE(f->DBEdit(1)->isFieldReadOnly());
    EXPECT_TRUE(f->DBEdit(2)->isFieldReadOnly());
    // Leaving the code box with six digits is refused by the direct users' check.
    p.expectMessage();
    // setText() does not emit editingFinished, so the signal is sent by hand to imitate leaving
    // the box. The six digits of 123456 are one more than the check allows.
    f->DBEdit(1)->setText(u"123456"_s);
    Q_EMIT f->DBEdit(1)->editingFinished();
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"Sifra direktnog korisnika mora biti manja od 6 cifara"_s);
    f->BitBtn5Click();
    EXPECT_EQ(p.problems(), "");
}

// Here the classifications have no programs above them, and the generic page "2" is adapted to
// them: a check box bound to Auto appears, while the short name and the account boxes are hidden.
TEST_F(CodeListCommandsTest, TheStandardEditionListsFunctionalClassificationsFlat)
{
    // The second row is a program in the same table. It must be filtered out, which leaves one
    // record, and Auto = 1 on the first row is what makes the check box checked.
    admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv, Auto) values "
               u"('Funkcionalne klasifikacije', '110', 'Izvrsni organi', 1), ('Sifre programa', '0601', 'Program', 0)"_s);
    shell::TGlavnaF& window = start(kStandard);
    ui::ScriptedPrompter p;
    auto* f = qobject_cast<codelists::TUniver1F*>(choose(window, u"MenuItem192"_s));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), u"Popis funkcionalnih klasifikacija"_s);
    EXPECT_EQ(f->list()->recordCount(), 1); // the classifications only, no programs above them
    auto* flag = f->control<ui::TJRDBCheckBoxMySQL>(u"2"_s, u"JRDBCheckBoxMySQL2"_s);
    ASSERT_NE(flag, nullptr);
    // isHidden() tells whether the widget itself was hidden. isVisible() would also be false if a
    // parent were not shown or another tab were in front.
    EXPECT_FALSE(flag->isHidden());
    EXPECT_EQ(flag->text(), u"Aproprijacije na izabranoj funkcionalnoj klasifikaciji"_s);
    EXPECT_EQ(flag->dataField(), u"Auto"_s);
    EXPECT_TRUE(flag->isChecked());
    EXPECT_TRUE(f->DBEdit(5)->isHidden()); // no short name
    for (const QString& hidden : {u"Konto1"_s, u"Konto2"_s, u"Konto3"_s})
        EXPECT_TRUE(f->control(u"2"_s, hidden)->isHidden()) << hidden.toStdString();
    // Chosen again: the same single window.
    EXPECT_EQ(choose(window, u"MenuItem192"_s), f);
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 1);
    // The program-budget edition shows programs with their classifications instead.
    EXPECT_EQ(codelists::FindCodeListCommand(core::Edition::ProgramBudget, u"MenuItem192"_s)->editor,
              codelists::ListEditor::FunctionalClasses);
    EXPECT_EQ(p.problems(), "");
}

// Runs the editor without a main window, so the test does by hand what a command would do: wire
// the checks, fill a setup and configure the editor.
TEST_F(CodeListCommandsTest, AcceptingAPersonUnderContractChecksTheJmbgThroughTheWiredCheck)
{
    // The two numbers belong to persons of different Status, so the same check must refuse the
    // first and let the second pass.
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, JMBG) values "
               u"('autor', '0001', 'Petar Petrovic', '0101990710011'), "
               u"('stalno zaposlen', '0002', 'Jovan Jovic', '0202990710022')"_s);
    w = &login(1, u"ana"_s, u"Ana Anic"_s);
    codelists::CreateCodeListDatasets(**w);
    // ZaposleniAutori is registered by the test itself, before any editor is configured on it.
    auto* persons = &(*w)->createDataset<db::TableDataset>((*w)->budzet, u"ZaposleniAutori"_s, u"zaposleni"_s);
    // The calculated field gets a constant value, so it cannot be the reason for a different
    // outcome between the cases.
    persons->addCalculatedField(u"statusRacun"_s);
    persons->onCalcFields = [](db::Dataset& d) { d.field(u"statusRacun"_s).setValue(u"840-11-22"_s); };

    struct Case {
        const char* what;
        QString jmbg;
        bool accepted;
        QString message;
    };
    const Case cases[] = {
        {"the JMBG of another person under contract", u"0101990710011"_s, false,
         u"Već postoji lice pod ugovorom sa izabranim JMBG.\r\nOperacija otkazana."_s},
        {"an employee's JMBG is another list's", u"0202990710022"_s, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        codelists::TUniver1F f(**w, kPB, u"Sifrarnik angazovanih lica po ugovoru"_s);
        // Connects the checks to the editor; this has to come before validatePersonRecord or the
        // accept button is used.
        codelists::WireUniver1(f);
        codelists::Univer1Setup s;
        s.page = u"4"_s;
        s.list = u"ZaposleniAutori"_s;
        s.filter = u"Status='autor'"_s;
        f.configure(s);
        // The boxes below fill a new row, which is also why the list must still be in the Insert
        // state after a refusal.
        f.list()->insert();
        // Both cases fill every box alike except JMBG, so a different result can come only from
        // that number.
        const std::pair<QString, QString> boxes[] = {
            {u"SifraGla"_s, u"3"_s},          {u"SifraUk"_s, u"0003"_s},       {u"Ime"_s, u"Ana"_s},
            {u"Prezime"_s, u"Anic"_s},        {u"JMBG"_s, c.jmbg},             {u"SifraOpstine"_s, u"011"_s},
            {u"OpstinaNaziv"_s, u"Beograd"_s}, {u"Tekuciracun"_s, u"840-1234567890123-45"_s},
            {u"SifraStatusPIO"_s, u"01"_s},   {u"StatusNaziv"_s, u"Osiguranik"_s},
        };
        for (const auto& [name, text] : boxes) {
            auto* box = f.control<ui::DbLineEdit>(u"4"_s, name);
            ASSERT_NE(box, nullptr) << name.toStdString();
            box->setText(text);
        }
        ui::ScriptedPrompter p;
        if (c.accepted) {
            // The check passes; saving is the dataset's business.
            EXPECT_TRUE(f.validatePersonRecord(f));
        } else {
            p.expectMessage();
            // The refusal comes through the accept button, as for a user: it returns false, shows
            // one message and keeps the row open for correction.
            EXPECT_FALSE(f.BitBtn3Click());
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_EQ(p.prompts[0].text, c.message);
            EXPECT_EQ(f.list()->state(), db::Dataset::State::Insert);
        }
        EXPECT_EQ(p.problems(), "");
        // Drops the unsaved row, so the next case starts with a clean list and the count at the
        // end remains 1, the person inserted at the start.
        f.list()->cancel();
    }
    const QVariant count = admin.scalar(u"select count(*) from Kor1God2024.zaposleni where status='autor'"_s);
    EXPECT_EQ(count.toInt(), 1);
}

// CreateUsersEditor returns a plain QWidget, yet it must be a TUniver1F on page "3" showing the
// module's own MyKorisnici dataset.
TEST_F(CodeListCommandsTest, TheUsersEditorIsTheUniversalEditorOnItsUsersPage)
{
    w = &login(1, u"ana"_s, u"Ana Anic"_s);
    codelists::CreateCodeListDatasets(**w);
    (*w)->RefreshIfChanged(*(*w)->MyKorisnici);
    // The test owns the returned editor through the unique_ptr; f below is only a typed view of it
    // and must not be deleted.
    std::unique_ptr<QWidget> editor(codelists::CreateUsersEditor(**w, kPB));
    auto* f = qobject_cast<codelists::TUniver1F*>(editor.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), u"Administracija korisnika programa"_s);
    EXPECT_EQ(f->page(), u"3"_s);
    EXPECT_EQ(f->list(), (*w)->MyKorisnici);
    // The three actions of the users page are callbacks, and each must have been set for its
    // button to have something to call.
    EXPECT_TRUE(f->userRights && f->changePassword && f->roleRights);
}

// The permanent employees: the program-budget edition never deletes one;
// the standard edition deletes a person no request and no posting names, and
// commits the delete at once, as every list does, so another workstation no
// longer sees the person; a person who is the recipient of a request stays.
TEST_F(CodeListCommandsTest, PermanentEmployeesAreDeletedOnlyByTheStandardEditionAndOnlyUnused)
{
    // Person 0002 is named by request 000007 inserted below, person 0001 by nothing, so only 0001
    // can be deleted.
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv, Prezime, Ime) values"
               " ('stalno zaposlen', '0001', 1, 'Petrovic Petar', 'Petrovic', 'Petar'),"
               " ('stalno zaposlen', '0002', 2, 'Jovic Jovan', 'Jovic', 'Jovan')"_s);
    admin.exec(u"insert into Kor1God2024.priloggla1 (BrojZahteva, SifraKomitenta) values ('000007', '0002')"_s);
    // Counts on the server and not in the dataset, so a delete that had changed only the list
    // would not be taken for a real one.
    const auto staffCount = [this] {
        return count(u"select count(*) from Kor1God2024.zaposleni where Status='stalno zaposlen'"_s);
    };
    // The order matters: 0001 is first refused in the program-budget edition and deleted only in
    // the last case. Were it deleted earlier, locate() would no longer find it.
    const struct {
        core::Edition edition;
        QString code;
        QString refusal; // empty: deleted
    } cases[] = {
        {core::Edition::ProgramBudget, u"0001"_s,
         u"Nije dozvoljeno brisati lica iz sifarnika stalno zaposlenih.\r\nOperacija otkazana."_s},
        {core::Edition::Standard, u"0002"_s,
         u"U zahtevu za placanje bez preuzete obaveze broj [000007] se  nalazi sifra koju zelite da obrisete."
         "\r\nOperacija otkazana."_s},
        {core::Edition::Standard, u"0001"_s, {}},
    };
    int user = 1;
    for (const auto& c : cases) {
        start(edition::Policy(c.edition), user++);
        // Comes before the lookup of ZaposleniStal, whose result is dereferenced at once.
        codelists::EnsurePermanentEmployees(**w);
        db::Dataset& staff = *(*w)->dataset(u"ZaposleniStal"_s);
        (*w)->RefreshIfChanged(staff, u"status='stalno zaposlen'"_s);
        // remove() acts on the current row, so the list must stand on the person under test.
        ASSERT_TRUE(staff.locate(u"Sifra"_s, c.code));
        const qint64 before = staffCount();
        ui::ScriptedPrompter p;
        if (c.refusal.isEmpty()) {
            staff.remove();
        } else {
            p.expectMessage();
            // A refused delete leaves as a db::Abort exception after the message, so callers of
            // remove() must be ready for it.
            EXPECT_THROW(staff.remove(), db::Abort);
        }
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(p.prompts.empty());
            EXPECT_EQ(staffCount(), before - 1) << "committed: the server no longer has the person";
        } else {
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_EQ(p.prompts[0].text, c.refusal);
            EXPECT_EQ(staffCount(), before);
            EXPECT_TRUE(staff.locate(u"Sifra"_s, c.code)) << "the row stays in the list";
        }
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
