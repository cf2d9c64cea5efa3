// The contract reports of the report selector as the program offers them
// from its contract menus after the real login, in both editions: every
// item opens its selector window, the print refuses without a calculation,
// the M-UN item of 17 persons prints the collective return on two pages,
// each window reads its own lists, and the printed OPJ form follows the
// chosen entry, never the editable title.

#include "program_fixture.h"

#include "apps/common/NotYetBuilt.h"
#include "codelists/Univer1F.h"
#include "collective/reports/ContractPersonReports.h"
#include "collective/reports/ReportSelectorEntries.h"
#include "collective/reports/ReportSelectorWindow.h"
#include "ledger/IzvestajF.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/entry/GenerationParamsDialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using collective::TIzvestajMavoF;
using programtest::ProgramWorld;

// Drives the contract reports through the logged-in program: a test inserts calculations through
// the admin connection, opens a window from its menu item, presses its print button against a
// scripted prompter and then reads the pages kept in lastPreview(). SetUp logs in with the
// salary-principle option on, and insertWorkContracts supplies the common persons and contracts.
// Rows have to be inserted and committed before the window that lists them is opened. A prompter
// has to exist before the click it answers, because the prompts come up while the click is still
// running. The whole suite runs once for each of the two editions.
class ProgramContractReports : public ProgramWorld {
protected:
    // The option is written and committed between the base set-up and the login, so it is already
    // in place when the logged-in menus are used.
    void SetUp() override
    {
        ProgramWorld::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failed base SetUp still
        // returns here normally. Without this check the set-up would go on with a world that is
        // only half built.
        ASSERT_FALSE(HasFatalFailure());
        // The salary-principle menu is offered with its option only.
        admin.exec(u"update opcije set blnPlate=1"_s);
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    /// A work-contract calculation of `persons` persons of status 002X3 (the
    /// collective return's status) in municipality 001, and an engagement
    /// calculation of one person.
    void insertWorkContracts(int persons)
    {
        // Moves the admin connection to the year's database, which the unqualified table names
        // below rely on. The last statement moves it back to konfiguracija, so a test that adds
        // year data afterwards must switch again or qualify its tables.
        admin.exec(u"use Kor1God2024"_s);
        insertContractRates();
        // Two insurance statuses, of which 002X3 alone has accounts. The second is there so that a
        // list meant to show one status can be told from a list that shows them both; 840-1 is the
        // account the OPJ test looks for.
        admin.exec(u"insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv, Racun1, Racun8) values "
                   "('Status PIO', '002X3', 'Zaposleni', '840-1', 'DUN'), ('Status PIO', '009X3', 'Ostali', '', '')"_s);
        // The same table holds sub-kinds, municipalities and persons, told apart by Status. The
        // sub-kind name Predavanja turns up later in report titles, and Beograd in a person's
        // printed address.
        admin.exec(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv, konto1, strUgVrste_OPJSifra) values "
                   "('UgVrste', '001', 1, 'Predavanja', '07', '06'), ('Opstine', '001', 1, 'Beograd', '', '')"_s);
        // Both calculations have number 1 and differ by kind, so the number alone does not
        // identify one. The lines below are tied to them by Record instead.
        admin.exec(u"insert into ugovorigl (BrojObracuna, VrstaUgovora, SifraVrstaUgovora, DatumIsplate, ProcNormTroskova) "
                   "values (1, 'delo', '001', '2024-03-05', 20), (1, 'angazovanje', '', '2024-03-05', 0)"_s);
        // The keys are read back by kind, which assumes one calculation of each kind at this
        // point. Call the helper once per test, before adding further calculations of these two
        // kinds.
        const QString work = admin.scalar(u"select Record from ugovorigl where VrstaUgovora='delo'"_s).toString();
        const QString engagement =
            admin.scalar(u"select Record from ugovorigl where VrstaUgovora='angazovanje'"_s).toString();
        for (int i = 1; i <= persons; ++i) {
            // Codes are padded to four digits, 17 giving 0017, so comparing them as text orders
            // them as numbers; the region test depends on that.
            const QString code = u"%1"_s.arg(i, 4, 10, QChar(u'0'));
            // The personal number is eleven fixed digits plus the person's number in two, thirteen
            // in all. It keeps that length and stays distinct for up to 99 persons.
            admin.exec(u"insert into zaposleni (Status, Sifra, SifraGla, Ime, Imeoca, Prezime, JMBG, SifraStatusPIO, "
                       "SifraOpstine) values ('autor', '"_s
                       + code + u"', "_s + QString::number(i) + u", 'Ime', 'Otac', 'Prezime"_s + code
                       + u"', '12039857100"_s + u"%1"_s.arg(i, 2, 10, QChar(u'0')) + u"', '002X3', '001')"_s);
            // The amounts agree with each other: 1000 less 20 percent costs is 800 taxable, tax is
            // 80, the pension contribution 200, and 1000 - 80 - 200 leaves 720 net. Report totals
            // are these figures times the number of persons.
            admin.exec(u"insert into ugovoristavke (RecGla, BrojObracuna, BrojDokumenta, SifraZaposlenog, Brojugovora, "
                       "Bruto, BrutoDelo, OporeziviPrihod, PorezDohodak, DoprinosPIO, Neto, PIOFond) values ("_s
                       + work + u", 1, "_s + QString::number(i) + u", '"_s + code
                       + u"', 'U1', 1000, 1000, 800, 80, 200, 720, 1)"_s);
        }
        // The engagement belongs to person 0001, so the helper needs at least one person. That
        // person then has lines of two kinds, 1000 and 2000 gross, which the per-person reports
        // add up to 3000.
        admin.exec(u"insert into ugovoristavke (RecGla, BrojObracuna, BrojDokumenta, SifraZaposlenog, Brojugovora, "
                   "Bruto, OporeziviPrihod, PorezDohodak, DoprinosPIO, Neto, PIOFond) values ("_s
                   + engagement + u", 1, 1, '0001', 'A1', 2000, 1600, 160, 400, 1440, 1)"_s);
        // Committed before the program's windows read the tables, since uncommitted rows would not
        // be visible to another connection.
        admin.commit();
        admin.exec(u"use konfiguracija"_s);
    }

    TIzvestajMavoF* open(const QString& menu, const QString& item)
    {
        return choose<TIzvestajMavoF>(menu, item);
    }

    /// Presses a print button; the messages shown. A refusal shows one
    /// message and no preview.
    static QStringList print(QPushButton* button, bool preview)
    {
        // The prompter is created before the click and lives until the function returns, so the
        // prompts raised inside click() meet the script. A preview is answered with 1, a refusal
        // is expected as a single message.
        ui::ScriptedPrompter p;
        if (preview)
            p.expectModal(1);
        else
            p.expectMessage();
        button->click();
        EXPECT_EQ(p.problems(), std::string());
        QStringList texts;
        // Messages alone are collected, so a print that goes straight to its preview returns an
        // empty list. A message shown along with the preview would end up in the result and fail
        // the caller's comparison.
        for (const ui::Prompt& shown : p.prompts)
            if (shown.kind == ui::Prompt::Kind::Message)
                texts << shown.text;
        return texts;
    }

    /// The texts a page prints for the report item `name`, in order.
    static QStringList namedTexts(const report::Page& page, const QString& name)
    {
        QStringList out;
        for (const report::PagePrimitive* n : page.named(name))
            out << n->text;
        return out;
    }

    static QStringList pageLines(const TIzvestajMavoF& w, int page)
    {
        return w.lastPreview().page(page).lines();
    }
};

// Walks the whole table of menu items in the running edition and checks the window each one opens.
// No contract is inserted, so titles that carry the name of a sub-kind show empty parentheses
// here; with Predavanja in the data they are filled.
TEST_P(ProgramContractReports, EveryContractReportItemOpensTheSelectorUnderItsTitle)
{
    // title is the window's own title, reportTitle the editable text in Edit1; the two often
    // differ. pbOnly marks an item whose menu exists in the program-budget edition only.
    struct Case {
        QString menu, item, title, reportTitle;
        bool pbOnly = false;
    };
    const std::vector<Case> cases = {
        {u"Ugovori"_s, u"Rekapitulacijapoautorima1"_s, u"Zbirna rekapitulacija po autorima"_s,
         u"Rekapitulacija obračuna ugovora (autorski honorar)"_s},
        {u"Ugovori"_s, u"Obracunpoautorima1"_s, u"Rekapitulacija po autorima"_s,
         u"Izveštaj o obračunatom i uplaćenom honoraru (autorski honorar)"_s},
        {u"Ugovori"_s, u"OPJ2Obrazac1"_s, u"OPJ-2 obrazac"_s, u"OPJ-2 Obrazac"_s},
        {u"Ugovori"_s, u"Specifikacijauzporeskuprijavu2"_s, u"Specifikacija uz poresku prijavu"_s,
         u"Specifikacija uz poresku prijavu"_s},
        {u"Ugovori"_s, u"SpecifikacijauzporeskuprijavupodeljenapostatusunaPIO1"_s,
         u"Specifikacija uz poresku prijavu (podeljena po PIO)"_s, u"Specifikacija uz poresku prijavu"_s},
        {u"Ugovori"_s, u"ObrazacMUNiliMUNKnovi1"_s, u"M-UN obrazac"_s, u"M-UN obrazac"_s},
        {u"Ugovori"_s, u"SpecifikacijaMUNKobrasca1"_s, u"Specifikacija M-UN/K obrasca"_s, u"M-UN obrazac"_s},
        {u"UgovorDelo"_s, u"MenuItem31"_s, u"Zbirna rekapitulacija po licima angazovanim po ugovoru o delu"_s,
         u"Rekapitulacija obračuna ugovora ()"_s},
        {u"UgovorDelo"_s, u"MenuItem32"_s, u"Rekapitulacija po licima angazovanim po ugovoru o delu"_s,
         u"Izveštaj o obračunatom i uplaćenom honoraru ()"_s},
        {u"UgovorDelo"_s, u"MenuItem34"_s, u"OPJ obrazac"_s, u"OPJ-6 Obrazac"_s},
        {u"UgovorDelo"_s, u"Specifikacijauzporeskuprijavu1"_s, u"Specifikacija uz poresku prijavu"_s,
         u"Specifikacija uz poresku prijavu ()"_s},
        {u"UgovorDelo"_s, u"SpecifikacijauzporeskuprijavupodeljenpostatusunaPIO1"_s,
         u"Specifikacija uz poresku prijavu (podeljena po PIO)"_s, u"Specifikacija uz poresku prijavu"_s},
        {u"UgovorDelo"_s, u"MenuItem26"_s, u"M-UN obrazac"_s, u"M-UN obrazac"_s},
        {u"UgovorDelo"_s, u"MenuItem27"_s, u"Specifikacija M-UN/K obrasca"_s, u"Specifikacija M-UN/K obrasca ()"_s},
        {u"ugovorAngazovanje"_s, u"MenuItem42"_s,
         u"Zbirna rekapitulacija po licima angazovanim po ugovoru o angazovanju"_s,
         u"Rekapitulacija obračuna ugovora (ugovor o angažovanju)"_s},
        {u"ugovorAngazovanje"_s, u"MenuItem44"_s, u"Rekapitulacija po licima angazovanim po ugovoru o angazovanju"_s,
         u"Izveštaj o obračunatom i uplaćenom honoraru (ugovor o angažovanju)"_s},
        {u"ugovorAngazovanje"_s, u"MenuItem46"_s, u"OPJ obrazac"_s, u"OPJ-6 Obrazac"_s},
        {u"ugovorAngazovanje"_s, u"Specifikacijauzporeskuprijavu3"_s, u"Specifikacija uz poresku prijavu"_s,
         u"Specifikacija uz poresku prijavu"_s},
        {u"ugovorAngazovanje"_s, u"SpecifikacijauzporeskuprijavupodeljenapostatusunaPIO2"_s,
         u"Specifikacija uz poresku prijavu (podeljena po PIO)"_s, u"Specifikacija uz poresku prijavu"_s},
        {u"ugovorAngazovanje"_s, u"MenuItem48"_s, u"M-UN obrazac"_s, u"M-UN obrazac"_s},
        {u"ugovorAngazovanje"_s, u"MenuItem49"_s, u"Specifikacija M-UN/K obrasca"_s, u"M-UN obrazac"_s},
        {u"Plate"_s, u"MenuItem280"_s, u"Zbirna rekapitulacija po angazovanim licima"_s, u"Rekapitulacija obračuna ()"_s},
        {u"Plate"_s, u"MenuItem320"_s, u"Rekapitulacija po angazovanim licima"_s,
         u"Rekapitulacija po angazovanim licima"_s},
        {u"Plate"_s, u"MenuItem322"_s, u"OPJ obrazac"_s, u"OPJ Obrazac"_s},
        {u"Plate"_s, u"MenuItem323"_s, u"Specifikacija uz poresku prijavu"_s, u"Specifikacija uz poresku prijavu ()"_s},
        {u"Plate"_s, u"ODobrazac1"_s, u"OD obrazac"_s, u"OD Obrazac"_s},
        {u"Plate"_s, u"MenuItem325"_s, u"M-UN obrazac"_s, u"M-UN obrazac"_s},
        {u"Plate"_s, u"MenuItem326"_s, u"Specifikacija M-UN/K obrasca"_s, u"Specifikacija M-UN/K obrasca ()"_s},
        {u"Stimulacija"_s, u"MenuItem331"_s, u"Zbirna rekapitulacija stimulacija po licima"_s,
         u"Rekapitulacija obračuna ()"_s, true},
    };
    int opened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        // In the standard edition the menu itself must be missing, not just disabled. The row is
        // then skipped and not counted as opened.
        if (c.pbOnly && !policy.isProgramBudget()) {
            EXPECT_EQ(window->menu(c.menu), nullptr);
            continue;
        }
        EXPECT_FALSE(app::IsNotYetBuilt(c.item, policy.edition()));
        QAction* a = item(c.item);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled());
        // Two windows of one title are one window.
        auto* w = open(c.menu, c.item);
        ASSERT_NE(w, nullptr);
        // Choosing the item a second time has to give back the same pointer, not a second window.
        EXPECT_EQ(open(c.menu, c.item), w);
        EXPECT_EQ(w->title(), c.title);
        EXPECT_EQ(w->currentPage(), u"0"_s);
        EXPECT_EQ(w->Edit1->text(), c.reportTitle);
        EXPECT_TRUE(window->Label1->text().startsWith(u"Izveštaj: "_s)) << window->Label1->text().toStdString();
        ++opened;
        // Pressed before the next row because window titles repeat between menus. Specifikacija
        // M-UN/K obrasca, for example, has one report title under Ugovori and another under
        // UgovorDelo, so a window carried over from the earlier row would show the wrong one.
        w->BitBtn6->click();
    }
    // The table has 29 rows, one of them for the program-budget edition, which leaves 28 in the
    // standard one. Checking the program's own list against 29 as well makes this test fail when
    // an entry is added there without a row here.
    EXPECT_EQ(opened, policy.isProgramBudget() ? 29 : 28);
    EXPECT_EQ(collective::ContractReportItems().size(), 29u);
}

// Inserts nothing, so the author-fee windows open on empty lists. A refusal must show the exact
// message and also leave no pages behind in the window.
TEST_P(ProgramContractReports, WithoutACalculationEveryReportRefuses)
{
    for (const QString& item : {u"Rekapitulacijapoautorima1"_s, u"OPJ2Obrazac1"_s, u"ObrazacMUNiliMUNKnovi1"_s,
                                u"Specifikacijauzporeskuprijavu2"_s}) {
        SCOPED_TRACE(item.toStdString());
        auto* w = open(u"Ugovori"_s, item);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(print(w->BitBtn1, false), QStringList{u"Ne postoji nijedan ugovor.\r\nOperacija otkazana."_s});
        EXPECT_EQ(w->lastPreview().pageCount(), 0);
    }
}

// Seventeen persons are two more than one page of fifteen lines holds, so the second page must
// carry exactly persons 16 and 17.
TEST_P(ProgramContractReports, TheCollectiveReturnOfSeventeenPersonsPrintsTwoPagesOfFifteenLines)
{
    insertWorkContracts(17);
    auto* w = open(u"UgovorDelo"_s, u"MenuItem26"_s);
    ASSERT_NE(w, nullptr);
    // Two calculations exist, but the engagement is of another kind and must not be listed in this
    // window.
    EXPECT_EQ(w->documents()->recordCount(), 1) << "the work contracts of the sub-kind";
    EXPECT_TRUE(w->DBGrid5->isVisibleTo(w));
    EXPECT_EQ(w->statuses()->recordCount(), 1) << "only the statuses of the collective return";
    EXPECT_EQ(print(w->BitBtn1, true), QStringList());
    ASSERT_EQ(w->lastPreview().pageCount(), 2);
    EXPECT_EQ(w->lastPreview().title, u"M-UNK"_s);
    // Unused lines of the form are printed as items of the same name with empty text, so the
    // number of items says nothing about persons. Pages count from 0, so page(1) is the second
    // page.
    int filled = 0;
    for (const report::PagePrimitive* p : w->lastPreview().page(1).named(u"zaposleni"_s))
        filled += p->text.isEmpty() ? 0 : 1;
    EXPECT_EQ(filled, 2);
    EXPECT_TRUE(w->lastPreview().page(1).findText(u"Ime (Otac) Prezime0017"_s));

    // The specifikacija of the same persons: 17 lines and their sums.
    auto* specList = open(u"UgovorDelo"_s, u"MenuItem27"_s);
    ASSERT_NE(specList, nullptr);
    // The sub-kind's name now fills the parentheses that stay empty when there are no contracts.
    EXPECT_EQ(specList->Edit1->text(), u"Specifikacija M-UN/K obrasca (Predavanja)"_s);
    EXPECT_EQ(print(specList->BitBtn1, true), QStringList());
    ASSERT_EQ(specList->lastPreview().pageCount(), 1);
    EXPECT_TRUE(specList->lastPreview().page(0).findText(u"13.600,00"_s)) << "17 × 800";
    EXPECT_TRUE(specList->lastPreview().page(0).findText(u"3.400,00"_s)) << "17 × 200";

    // The tax by municipality: one municipality, 17 × 80.
    auto* tax = open(u"UgovorDelo"_s, u"Specifikacijauzporeskuprijavu1"_s);
    ASSERT_NE(tax, nullptr);
    EXPECT_EQ(print(tax->BitBtn1, true), QStringList());
    ASSERT_EQ(tax->lastPreview().pageCount(), 1);
    EXPECT_TRUE(tax->lastPreview().page(0).findText(u"1.360"_s));

    // Each window reads its own list: a search in one leaves the others and
    // the contract windows' shared list as they were.
    const QString sharedFilter = podaci->dataset(u"UgovoriGlTable"_s)->filter();
    // Typing is enough to narrow the list; no button is pressed. No calculation has number 99, so
    // this window empties while the one for the specification keeps its row.
    w->Edit4->setText(u"99"_s);
    EXPECT_EQ(w->documents()->recordCount(), 0);
    EXPECT_EQ(specList->documents()->recordCount(), 1);
    EXPECT_EQ(podaci->dataset(u"UgovoriGlTable"_s)->filter(), sharedFilter);
    // A list emptied by a search refuses just like a year without contracts. The print goes by the
    // rows left in the window, not by those in the database.
    EXPECT_EQ(print(w->BitBtn1, false), QStringList{u"Ne postoji nijedan ugovor.\r\nOperacija otkazana."_s});
    // A typed quote or letter is a number no calculation has.
    w->Edit4->setText(u"1' or '1'='1"_s);
    EXPECT_EQ(w->documents()->recordCount(), 0);
    w->Edit4->setText(u"1"_s);
    EXPECT_EQ(w->documents()->recordCount(), 1);
    // Clearing the box brings the full list back, which is the same single calculation as before
    // the search.
    w->Edit4->clear();
    EXPECT_EQ(w->documents()->recordCount(), 1);
}

// The title is changed to that of another form, OPJ-8, before printing. The page must still be
// OPJ-6, because the menu entry decides the form and Edit1 is only text.
TEST_P(ProgramContractReports, TheOpjFormFollowsTheEntryNotTheEditedTitle)
{
    insertWorkContracts(2);
    auto* w = open(u"ugovorAngazovanje"_s, u"MenuItem46"_s);
    ASSERT_NE(w, nullptr);
    // isVisibleTo asks whether the box would show if the window did, so the check does not depend
    // on the window being on screen. The box starts checked, so the first print below is the one
    // split by status.
    EXPECT_TRUE(w->CheckBox1->isVisibleTo(w));
    EXPECT_TRUE(w->CheckBox1->isChecked());
    w->Edit1->setText(u"OPJ-8 Obrazac"_s);
    EXPECT_EQ(print(w->BitBtn1, true), QStringList());
    ASSERT_EQ(w->lastPreview().pageCount(), 1) << "one status";
    // Refers to the pages of this first print. After the next print the page is fetched again
    // instead of reusing this reference.
    const report::Page& page = w->lastPreview().page(0);
    EXPECT_TRUE(page.findText(u"PP OPJ-6"_s));
    EXPECT_TRUE(page.findText(u"Ugovor o angažovanju"_s));
    // By status: the status's pension account in column 4, its option boxed.
    ASSERT_EQ(page.named(u"racun_5."_s).size(), 1u);
    EXPECT_EQ(page.named(u"racun_5."_s).front()->text, u"840-1"_s);
    ASSERT_EQ(page.named(u"opcija_002X3"_s).size(), 1u);
    EXPECT_TRUE(page.named(u"opcija_002X3"_s).front()->frame);
    ASSERT_EQ(page.named(u"sumOP"_s).size(), 1u);
    // The taxable income of the one engagement line, printed on this form without a thousands
    // separator.
    EXPECT_EQ(page.named(u"sumOP"_s).front()->text, u"1600"_s);

    // Without the status split: no account, no box.
    w->CheckBox1->setChecked(false);
    EXPECT_EQ(print(w->BitBtn1, true), QStringList());
    const report::Page& plain = w->lastPreview().page(0);
    // The account cell is still on the page with empty text, and the option is still printed
    // without its frame. Turning the split off changes their content, not the layout.
    EXPECT_EQ(plain.named(u"racun_5."_s).front()->text, QString());
    EXPECT_FALSE(plain.named(u"opcija_002X3"_s).front()->frame);
}

// With the region option on, the collective return needs a region before it can print. Persons are
// split over two regions, and the test goes through cancelling, accepting with nothing chosen and
// a real choice.
TEST_P(ProgramContractReports, RegionVariantsAskForTheRegionInTheGenerationDialog)
{
    insertWorkContracts(5);
    admin.exec(u"use Kor1God2024"_s);
    // Turns on the option that makes the print ask for a region; the other tests run without it.
    admin.exec(u"update sifrarnici set blnMUN_Regije=1 where Sifrarnik='Konstante'"_s);
    admin.exec(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv) values ('Regije', 'R1', 1, 'Vojvodina'), "
               "('Regije', 'R2', 2, 'Centralna Srbija')"_s);
    // Compared as text, which works because the codes have equal length: 0001 and 0002 go to R1,
    // 0003 to 0005 to R2.
    admin.exec(u"update zaposleni set strRegija_Sifra=if(Sifra<='0002', 'R1', 'R2') where Status='autor'"_s);
    admin.commit();
    admin.exec(u"use konfiguracija"_s);
    auto* w = open(u"UgovorDelo"_s, u"MenuItem26"_s);
    ASSERT_NE(w, nullptr);
    // The same dialog object that the print brings up, so the test can work its controls and look
    // at its panels afterwards.
    auto& dialog = requests::TfrmBrenvik_HelpPregled::of(*podaci);

    // Cancelled, or accepted without a region: nothing printed.
    for (const int answer : {0, 1}) {
        ui::ScriptedPrompter p;
        p.expectModal(answer);
        p.expectMessage();
        w->BitBtn1->click();
        EXPECT_EQ(p.problems(), std::string());
        ASSERT_EQ(p.prompts.size(), 2u);
        EXPECT_EQ(p.prompts[1].text, u"Niste uneli regiju."_s);
    }
    EXPECT_EQ(w->lastPreview().pageCount(), 0);

    // The region chosen: only its persons, and the dialog's region panel
    // hidden again afterwards.
    ui::ScriptedPrompter p;
    // Two modals in order: the region dialog, which is really run so that its controls can be
    // used, and then the preview, which is simply answered with 1.
    p.expectModalRun();
    p.expectModal(1);
    QString heading;
    bool onlyRegions = false;
    // click() blocks while the dialog is up, so the choice is queued beforehand and carried out by
    // the dialog's own event loop. The lambda records what it sees in locals, and the checks
    // follow once the click has returned.
    QTimer::singleShot(0, [&] {
        heading = dialog.Label18->text();
        onlyRegions = dialog.Panel10->isVisible() && !dialog.Panel1->isVisible();
        // The entry is looked up by its code, not by its position, so the order of regions in the
        // box does not matter.
        dialog.cxLookupComboBox10->setCurrentIndex(dialog.cxLookupComboBox10->findData(u"R1"_s));
        dialog.Label4->click();
    });
    w->BitBtn1->click();
    EXPECT_EQ(p.problems(), std::string());
    EXPECT_EQ(heading, u"Izaberite regiju"_s);
    EXPECT_TRUE(onlyRegions);
    // The dialog is closed by now, so isVisible() would be false in any case. isVisibleTo(&dialog)
    // shows whether the panel itself was hidden again, which matters because the dialog is reused.
    EXPECT_FALSE(dialog.Panel10->isVisibleTo(&dialog));
    ASSERT_EQ(w->lastPreview().pageCount(), 1);
    EXPECT_EQ(w->lastPreview().title, u"M-UNK"_s) << "two persons of R1";
    int filled = 0;
    for (const report::PagePrimitive* line : w->lastPreview().page(0).named(u"zaposleni"_s))
        filled += line->text.isEmpty() ? 0 : 1;
    // Two of the five persons, those with region R1.
    EXPECT_EQ(filled, 2);
}

// Opens the four recapitulations for a period, which use the ledger's report window and not the
// selector. The dates it offers come from the program's clock, and the end date itself lies
// outside the period.
TEST_P(ProgramContractReports, PeriodRecapitulationsOfferTheYearUpToTodayAndPrintThePaidCalculations)
{
    insertWorkContracts(3);
    // A second work-contract calculation paid in the next year is left out.
    admin.exec(u"insert into Kor1God2024.ugovorigl (BrojObracuna, VrstaUgovora, SifraVrstaUgovora, DatumIsplate) "
               "values (2, 'delo', '001', '2025-01-01')"_s);
    // max(Record) picks the calculation inserted just above, so nothing may be inserted between
    // the two statements.
    admin.exec(u"insert into Kor1God2024.ugovoristavke (RecGla, BrojObracuna, SifraZaposlenog, Brojugovora, Bruto, "
               "BrutoDelo, Neto) select max(Record), 2, '0001', 'U1', 5000, 5000, 4000 from Kor1God2024.ugovorigl"_s);
    admin.commit();
    // On the last day of the year the period is the whole year.
    podaci->clock = [] { return QDateTime(QDate(2024, 12, 31), QTime(15, 0)); };
    struct Case {
        QString menu, item, caption, title;
        int persons;
    };
    // Three persons have work contracts and one has an engagement. The author and salary menus
    // have no calculation, yet they still preview one page with no names on it, where the
    // selector's reports would refuse.
    const Case cases[] = {
        {u"UgovorDelo"_s, u"Zbirnarekapitulacijalicaangazovanihpougovoruodeluzaodredjeniperiod1"_s,
         u"Zbirna rekapitulacija po licima angazovanim po ugovoru o delu (za odredjeni period)"_s,
         u"Rekapitulacija obračuna ugovora (Predavanja) za period"_s, 3},
        {u"ugovorAngazovanje"_s, u"Zbirnarekapitulacijalicaangazovanihpougovoruoangazovanjuzaodredjeniperiod1"_s,
         u"Zbirna rekapitulacija po licima angazovanim po ugovoru o angazovanju (za odredjeni period)"_s,
         u"Rekapitulacija obračuna ugovora (ugovor o angažovanju) za period"_s, 1},
        {u"Ugovori"_s, u"Zbirnarekapitulacijapoautorimazaodredjeniperiod1"_s,
         u"Zbirna rekapitulacija po autorima (za odredjeni period)"_s,
         u"Rekapitulacija obračuna ugovora (autorski honorar) za period"_s, 0},
        {u"Plate"_s, u"MenuItem319"_s, u"Zbirna rekapitulacija po angazovanim licima (za odredjeni period)"_s,
         u"Rekapitulacija obračuna za period"_s, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        EXPECT_FALSE(app::IsNotYetBuilt(c.item, policy.edition()));
        auto* f = choose<ledger::TIzvestajF>(c.menu, c.item);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->caption(), c.caption);
        EXPECT_EQ(f->currentPage(), u"4"_s);
        EXPECT_EQ(f->control<QDateEdit>(u"DateTimePicker1"_s)->date(), QDate(2024, 1, 1));
        EXPECT_EQ(f->control<QDateEdit>(u"DateTimePicker2"_s)->date(), QDate(2025, 1, 1)) << "not included";
        EXPECT_EQ(f->control<QLineEdit>(u"Edit4"_s)->text(), c.title);
        ui::ScriptedPrompter p;
        p.expectModal(1);
        f->control<QPushButton>(u"BitBtn2"_s)->click();
        EXPECT_EQ(p.problems(), std::string());
        ASSERT_EQ(f->lastPreview().pageCount(), 1);
        int persons = 0;
        // Empty name items are not counted, so a page without persons gives 0.
        for (const report::PagePrimitive* name : f->lastPreview().page(0).named(u"zaposleni"_s))
            persons += name->text.isEmpty() ? 0 : 1;
        EXPECT_EQ(persons, c.persons);
        EXPECT_TRUE(f->lastPreview().page(0).findText(c.title));
    }
}

// Adds the two kinds of calculation the helper lacks, so that each of the four menus has something
// to print. Each layout is recognised by its page count and a text on its first page.
TEST_P(ProgramContractReports, EachReportOfACalculationPrintsItsLayout)
{
    insertWorkContracts(2);
    // An author fee and a salary-principle calculation of the first person.
    admin.exec(u"use Kor1God2024"_s);
    admin.exec(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv, konto1) values "
               "('PlateKonf', 'P01', 1, 'Honorarci', '11')"_s);
    // The salary calculation carries six contribution sums in its header, the amounts checked on
    // the PP OD at the end. The author fee has zeros there.
    admin.exec(u"insert into ugovorigl (BrojObracuna, VrstaUgovora, SifraVrstaUgovora, DatumIsplate, strMesec, Bruto, "
               "DoprinosPIO, ZdrPrimaoc, dblPlateNezapZap, dblPlatePIOPosl, dblPlateZdrPosl, dblPlateNezapPosl) values "
               "(4, 'autor', '', '2024-03-05', 'MART', 0, 0, 0, 0, 0, 0, 0), "
               "(5, 'plate', 'P01', '2024-03-05', 'MART', 3000, 420, 154, 22, 330, 154, 22)"_s);
    // Each line takes its Record from the one header of its kind. The amounts agree: 3000 - 240
    // tax - 420 - 154 contributions is 2186 net.
    for (const char* kind : {"autor", "plate"})
        admin.exec(u"insert into ugovoristavke (RecGla, BrojObracuna, BrojDokumenta, SifraZaposlenog, Brojugovora, "
                   "Bruto, OporeziviPrihod, PorezDohodak, DoprinosPIO, ZdrPrimaoc, Neto, PIOFond) select Record, "
                   "BrojObracuna, 1, '0001', 'X1', 3000, 2400, 240, 420, 154, 2186, 1 from ugovorigl where VrstaUgovora='"_s
                   + QString::fromLatin1(kind) + u"'"_s);
    admin.commit();
    admin.exec(u"use konfiguracija"_s);
    struct Case {
        QString menu, item;
        int pages;
        QString text;
    };
    // MenuItem32 gives two pages because it prints one for each of the two persons; the same
    // report for the engagement has one person and one page. In the OD text the month comes from
    // the calculation, while 201_ is expected exactly as written.
    const Case cases[] = {
        {u"UgovorDelo"_s, u"MenuItem31"_s, 1, u"Porez na pr. usluga:"_s},
        {u"UgovorDelo"_s, u"MenuItem32"_s, 2, u"Izveštaj o obračunatom i uplaćenom honoraru (Predavanja)"_s},
        {u"ugovorAngazovanje"_s, u"MenuItem44"_s, 1, u"Bruto ugovor o angažovanju"_s},
        {u"ugovorAngazovanje"_s, u"MenuItem42"_s, 1, u"Doprinos na zdr. (isplatilac)"_s},
        {u"Ugovori"_s, u"Obracunpoautorima1"_s, 1, u"Izveštaj o obračunatom i uplaćenom honoraru (autorski honorar)"_s},
        {u"Ugovori"_s, u"OPJ2Obrazac1"_s, 1, u"PP OPJ-2"_s},
        {u"Plate"_s, u"MenuItem280"_s, 1, u"Doprinosi poslodavac:"_s},
        {u"Plate"_s, u"MenuItem320"_s, 1, u"Doprinos za PIO (poslodavac)"_s},
        {u"Plate"_s, u"MenuItem322"_s, 1, u"PP OPJ"_s},
        {u"Plate"_s, u"ODobrazac1"_s, 1, u"ZA MESEC MART 201_. GODINA"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        auto* w = open(c.menu, c.item);
        ASSERT_NE(w, nullptr);
        // An empty list would make the print refuse, so this stops the test at the missing data
        // and not at a confusing prompt error.
        ASSERT_NE(w->documents()->recordCount(), 0);
        EXPECT_EQ(print(w->BitBtn1, true), QStringList());
        ASSERT_EQ(w->lastPreview().pageCount(), c.pages);
        EXPECT_TRUE(w->lastPreview().page(0).findText(c.text));
        w->BitBtn6->click();
    }
    // The PP OD of the salary-principle calculation: one person, the six
    // contributions summed in whole dinars (420 + 154 + 22 + 330 + 154 + 22).
    auto* od = open(u"Plate"_s, u"ODobrazac1"_s);
    ASSERT_NE(od, nullptr);
    EXPECT_EQ(print(od->BitBtn1, true), QStringList());
    const report::Page& page = od->lastPreview().page(0);
    ASSERT_EQ(page.named(u"kol4_2."_s).size(), 1u);
    EXPECT_EQ(page.named(u"kol4_2."_s).front()->text, u"1"_s);
    // The employee's part is 420 + 154 + 22 = 596 and the employer's 330 + 154 + 22 = 506,
    // together 1102. Amounts of a thousand or more have a dot as separator.
    EXPECT_EQ(page.named(u"kol4_4."_s).front()->text, u"1.102"_s);
    EXPECT_EQ(page.named(u"kol4_4.1."_s).front()->text, u"596"_s);
    EXPECT_EQ(page.named(u"kol4_11.2.1."_s).front()->text, u"330"_s);
}

// Opens the window directly by title and gives it a list of persons made here, then types into the
// search box of the period page.
TEST_P(ProgramContractReports, PeriodPageSearchesNarrowTheWindowsOwnListByTheTypedBeginning)
{
    insertWorkContracts(12);
    auto* w = TIzvestajMavoF::Open(*window, u"Potvrda o placenom porezu po odbitku"_s);
    ASSERT_NE(w, nullptr);
    auto persons = std::make_unique<db::TableDataset>(podaci->budzet, u"FizLica"_s, u"zaposleni"_s);
    // Sub-kinds and municipalities are in the same table, so the list is limited to authors before
    // it is opened. An empty search must come back to these 12 rows, which shows that the search
    // adds to this filter and does not replace it.
    persons->setFilter(u"Status='autor'"_s);
    persons->open();
    // Ownership passes to the window and the local pointer is empty afterwards; from here on the
    // list is reached through periodList().
    w->bindList(w->DBGrid3, std::move(persons));
    w->comboFilter->addItems({u"Prezime"_s, u"Ime"_s});
    struct Case {
        QString text;
        int rows;
    };
    // A typed % or _ is a letter like any other, and a quote stays in the text.
    for (const Case& c : {Case{u"Prezime001"_s, 3}, Case{u"Prezime0012"_s, 1}, Case{u"%"_s, 0}, Case{u"Prez_me"_s, 0},
                          Case{u"x' or 'a'='a"_s, 0}, Case{QString(), 12}}) {
        SCOPED_TRACE(c.text.toStdString());
        // Setting the text runs the search at once. Prezime001 finds 0010, 0011 and 0012, whereas
        // Prez_me would find all twelve if the underscore counted as a wildcard.
        w->editFilter->setText(c.text);
        EXPECT_EQ(w->periodList()->recordCount(), c.rows);
    }
    w->editFilter->setText(u"Prezime0012"_s);
    // Switches from Prezime to Ime. A surname kept in the box would be searched among first names
    // and find nothing, so the text must go and the full list come back.
    w->comboFilter->setCurrentIndex(1);
    EXPECT_EQ(w->editFilter->text(), QString()) << "another column clears the search";
    EXPECT_EQ(w->periodList()->recordCount(), 12);
}

// The three contract menus lead to one and the same window, whose print adds up each person's
// contracts of the whole year. Extra rows with the same code 0001 under other kinds check that
// only that person's own contracts are counted.
TEST_P(ProgramContractReports, TheWholeYearSpecificationListsEveryPersonUnderContractOnceFromEachMenu)
{
    insertWorkContracts(2);
    admin.exec(u"use Kor1God2024"_s);
    // Person 0001 also has an author fee of two lines in amounts that a
    // floating-point sum gets wrong; 0003 has no line; a scholarship holder
    // and an employee share the code 0001 and their lines are not the
    // person's.
    admin.exec(u"insert into zaposleni (Status, Sifra, SifraGla, Ime, Prezime, Kucnaadresa) values "
               "('autor', '0003', 3, 'Bez', 'Ugovora', ''), ('stipendista', '0001', 4, 'Ana', 'Anic', ''), "
               "('stalno zaposlen', '0001', 5, 'Zoran', 'Zoric', '')"_s);
    admin.exec(u"update zaposleni set Kucnaadresa='Ulica 1' where Status='autor' and Sifra='0001'"_s);
    // One header per kind, so the lines below can find theirs by kind alone. The pupil and
    // incentive calculations belong to the other holders of code 0001.
    admin.exec(u"insert into ugovorigl (BrojObracuna, VrstaUgovora, SifraVrstaUgovora, DatumIsplate) values "
               "(7, 'autor', '', '2024-05-01'), (8, 'ucenik', '', '2024-05-01'), (9, 'stimulacije', '', '2024-05-01')"_s);
    // Each entry is split at its comma: the part before it, quotes included, goes into the
    // condition, the rest is the gross amount. The author lines add up to 0.1 + 0.2 + 0.01 = 0.31;
    // the 500 and 700 must not appear in any total.
    for (const char* row : {"'autor', 0.1", "'autor', 0.2", "'autor', 0.01", "'ucenik', 500", "'stimulacije', 700"})
        admin.exec(u"insert into ugovoristavke (RecGla, BrojObracuna, BrojDokumenta, SifraZaposlenog, Brojugovora, "
                   "Bruto, Neto) select Record, BrojObracuna, 1, '0001', 'Y1', "_s
                   + QString::fromLatin1(row).section(u',', 1).trimmed() + u", 0 from ugovorigl where VrstaUgovora="_s
                   + QString::fromLatin1(row).section(u',', 0, 0));
    admin.commit();
    admin.exec(u"use konfiguracija"_s);
    const QString caption = u"Specifikacija (lica angazovana po ugovoru - cela godina)"_s;
    // Keeps the window from the first menu. It is not closed between rounds, so the other two
    // items must return this same pointer.
    ledger::TIzvestajF* first = nullptr;
    for (const auto& [menu, name] : {std::pair{u"Ugovori"_s, u"Specifikacijazacelugodinu1"_s},
                                     std::pair{u"UgovorDelo"_s, u"MenuItem29"_s},
                                     std::pair{u"ugovorAngazovanje"_s, u"MenuItem51"_s}}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(app::IsNotYetBuilt(name, policy.edition()));
        ASSERT_NE(item(name), nullptr);
        EXPECT_TRUE(item(name)->isEnabled());
        auto* f = choose<ledger::TIzvestajF>(menu, name);
        ASSERT_NE(f, nullptr);
        if (!first)
            first = f;
        EXPECT_EQ(f, first) << "one window for the three items";
        EXPECT_EQ(f->caption(), caption);
        EXPECT_EQ(f->currentPage(), u"3"_s);
        EXPECT_EQ(f->control<QLabel>(u"Label36"_s)->text(), u"Izveštaj: "_s + caption);
        EXPECT_EQ(f->control<QLineEdit>(u"Edit10"_s)->text(), caption);
        for (const char* hidden : {"Edit32", "DBGrid4", "CheckBox3", "GroupBox1", "CheckBox10", "CheckBox16"}) {
            // A control the window does not have is passed over, so the check covers those that
            // exist. isHidden() tests the control's own state, whether or not the window is shown.
            if (QWidget* c = f->control<QWidget>(QString::fromLatin1(hidden))) {
                EXPECT_TRUE(c->isHidden()) << hidden;
            }
        }

        ui::ScriptedPrompter p;
        p.expectModal(1);
        f->control<QPushButton>(u"BitBtn1"_s)->click();
        ASSERT_EQ(p.problems(), std::string());
        ASSERT_EQ(f->lastPreview().pageCount(), 1);
        const report::Page& page = f->lastPreview().page(0);
        // The two spaces after the first word belong to the expected text. The year is that of the
        // open database.
        EXPECT_TRUE(page.findText(
            u"Specifikacija  o primaocima prihoda van radnog odnosa - svi ugovori (2024.god.)"_s));
        // 0001: work contract 1 000, engagement 2 000, author fee 0,31.
        EXPECT_EQ(namedTexts(page, u"zaposleni"_s),
                  QStringList({u"Ime (Otac) Prezime0001"_s, u"Ime (Otac) Prezime0002"_s}));
        // Person 0001 has 1000 + 2000 + 0.31 and person 0002 one work contract of 1000, which
        // makes the total 4000.31. Person 0003 has no contract line and is not listed.
        EXPECT_EQ(namedTexts(page, u"brutosum"_s), QStringList({u"3.000,31"_s, u"1.000,00"_s}));
        ASSERT_EQ(page.named(u"ukupno_brutosum"_s).size(), 1u);
        EXPECT_EQ(page.named(u"ukupno_brutosum"_s).front()->text, u"4.000,31"_s);
        // Two work contracts at 720 net and the engagement at 1440; the author lines were inserted
        // with 0 net.
        EXPECT_EQ(page.named(u"ukupno_sumNeto"_s).front()->text, u"2.880,00"_s);
        EXPECT_EQ(page.named(u"komAdresa"_s).front()->text, u"Ulica 1 - Beograd"_s);
    }
}

// The shortcut's action is triggered directly. It depends on which list the window shows and on
// its current row, so person 0001 is located first.
TEST_P(ProgramContractReports, CtrlIInThePersonsListPreviewsThatPersonsContractPayments)
{
    insertWorkContracts(2);
    auto* persons = choose<codelists::TUniver1F>(u"Ugovori"_s, u"Popisautora1"_s);
    ASSERT_NE(persons, nullptr);
    ASSERT_TRUE(persons->list()->locate(u"Sifra"_s, u"0001"_s));
    {
        ui::ScriptedPrompter p;
        p.expectModal(1);
        persons->Action1->trigger();
        EXPECT_EQ(p.problems(), std::string());
        ASSERT_EQ(p.prompts.size(), 1u);
        // The prompter gets only the name of the preview. The content is therefore checked on a
        // document laid out separately below.
        EXPECT_EQ(p.prompts.front().text, u"TIzvAutoriF"_s);
    }
    // What it previews: the person's two lines by payment date, their kinds
    // and the total.
    const report::PageDocument doc = collective::LayOutPersonContractPayments(*podaci, u"0001"_s, u"Ime Prezime0001"_s);
    ASSERT_EQ(doc.pageCount(), 1);
    const report::Page& page = doc.page(0);
    EXPECT_TRUE(page.findText(u"Izveštaj o obračunatim ugovorima za lice Ime Prezime0001"_s));
    // The work contract shows its sub-kind code after the kind; the engagement has an empty
    // sub-kind and shows the kind alone.
    EXPECT_EQ(namedTexts(page, u"sifravrstaugovora"_s), QStringList({u"delo 001"_s, u"angazovanje"_s}));
    EXPECT_EQ(namedTexts(page, u"iznos"_s), QStringList({u"1.000,00"_s, u"2.000,00"_s}));
    EXPECT_EQ(page.named(u"ukupno_iznos"_s).front()->text, u"3.000,00"_s);

    // In any other list Ctrl+I shows nothing.
    auto* statuses = choose<codelists::TUniver1F>(u"Ugovori"_s, u"StatusosiguranikanaPIO1"_s);
    ASSERT_NE(statuses, nullptr);
    // Has no expectations, so anything the action brought up would be recorded in prompts and fail
    // the last check. The statuses use the same window class as the persons, so it is the list
    // that makes the difference.
    ui::ScriptedPrompter none;
    statuses->Action1->trigger();
    EXPECT_EQ(none.problems(), std::string());
    EXPECT_TRUE(none.prompts.empty());
}

// Runs each test above in both editions; inside a test, policy tells which one is active. The name
// function puts the edition into the test's name.
INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramContractReports,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
