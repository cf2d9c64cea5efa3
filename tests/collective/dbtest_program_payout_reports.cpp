// The PPP form, the withholding-tax certificate and the cost-compensation
// reports through the program's own menus in both editions: each item opens
// the report selector under its title, and its buttons run the preparation
// of that title (a file, a preview in the selector, a workbook).

#include "../apps/program_fixture.h"

#include "apps/common/NotYetBuilt.h"
#include "collective/reports/PayoutReportEntries.h"
#include "collective/reports/ReportSelectorWindow.h"
#include "platform/office/OpenFile.h"
#include "platform/office/ViewingFolder.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/PageTexts.h"

#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;

// Seeds one small year that both tests count on: three payout bases, the author Mira and the
// employee Vera, one PPP batch with a single line, one trip and one transport payment. The tests
// expect exact record counts and amounts, so a row added here can change their results.
class ProgramPayoutReports : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the seeding would go on with a half-built world.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(files.isValid());
        inYear(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv) values ('OsnoviIsplate', '01', 1, "
               "'Lica van radnog odnosa'), ('OsnoviIsplate', '02', 2, 'Lica u radnom odnosu'), ('OsnoviIsplate', "
               "'03', 3, 'Lica van radnog odnosa NOVO')"_s);
        inYear(u"insert into zaposleni (Status, Sifra, Ime, Prezime, JMBG) values ('autor', '0001', 'Mira', "
               "'Probić', '1203985710034'), ('stalno zaposlen', '0100', 'Vera', 'Vukić', '0303990710033')"_s);
        // The batch is of basis "01" and its line finds it by max(Record), so the batch must be
        // inserted immediately before the line. The 1000.5 has a fraction on purpose of the export
        // check below, which expects 1000.
        inYear(u"insert into ppp_gla (BrojObracuna, SifraPromene) values (1, '01')"_s);
        inYear(u"insert into ppp_stavke (RecGla, SifraFizLica, OporezivaOsnovica, PD) select max(Record), '0001', "
               "1000.5, 100 from ppp_gla"_s);
        // A trip line carries the employee's Record in RecGla and leaves SifraZaposlenog empty, so
        // the Record is read back first. The transport line further down does the reverse: the
        // code "0100" stands in SifraZaposlenog and RecGla points to its batch in naknadegla.
        const QString vera = admin.scalar(u"select Record from Kor1God2024.zaposleni where Sifra='0100'"_s).toString();
        inYear(u"insert into naknadestavke (Brojugovora, BrojDokumenta, SifraZaposlenog, RecGla, vrstaNaknade, obr, "
               "DatumIsplate, DatumObracuna, Akontacija, Neto) values ('PN-1', 1, '', "_s
               + vera + u", 'put', 1, '2024-03-01', '2024-03-05', 5000, 5600)"_s);
        inYear(u"insert into naknadegla (BrojObracuna, Vrsta, obr, DatumIsplate) values (7, 'prevoz', 1, '2024-03-06')"_s);
        inYear(u"insert into naknadestavke (Brojugovora, BrojDokumenta, SifraZaposlenog, RecGla, vrstaNaknade, Neto) "
               "select '', 1, '0100', max(Record), 'prevoz', 270 from naknadegla"_s);
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
        // Files made for viewing go to the temporary folder of this test. The setting outlives the
        // fixture object, so TearDown has to take it back.
        office::setViewingFolderForTests(files.path());
    }

    void TearDown() override
    {
        office::setViewingFolderForTests({});
        ProgramWorld::TearDown();
    }

    // Made with the fixture and removed with it, contents included. SetUp checks isValid() because
    // creating the folder can fail.
    QTemporaryDir files;
};

// One prompter serves the whole walk through the menus. Each answer is queued before the click
// that needs it, because the dialog runs inside click(), and the prompts recorded so far are then
// read from p.prompts. The selector windows are checked for null with ASSERT, as the following
// lines dereference them.
TEST_P(ProgramPayoutReports, EachItemOpensTheSelectorAndItsButtonsRunTheirReports)
{
    const bool pb = GetParam() == core::Edition::ProgramBudget;
    for (const QString& item : collective::PayoutReportItems())
        EXPECT_FALSE(app::IsNotYetBuilt(item, GetParam())) << item.toStdString();

    ui::ScriptedPrompter p;
    auto* ppp = choose<collective::TIzvestajMavoF>(u"PPP"_s, u"PPPobrazac1"_s);
    ASSERT_NE(ppp, nullptr);
    EXPECT_EQ(ppp->title(), u"PPP obrazac"_s);
    // The buttons work on the current row of the list, so the basis has to be located before the
    // click.
    ASSERT_TRUE(ppp->periodList()->locate(u"Sifra"_s, u"01"_s));
    const QString path = files.filePath(u"Deo3.csv"_s);
    p.expectFile(path);
    ppp->Button2->click();
    QFile csv(path);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The line ends with Mira's seeded data: 1000.5 is written as 1000, and the ć of Probić is the
    // single byte E6, as in Windows-1250, not the two bytes of UTF-8. Only the end of the file is
    // compared, so what precedes this line is left open.
    EXPECT_TRUE(csv.readAll().endsWith("1203985710034;Mira;Probi\xE6;1000;100;0;0;0;\r\n"));
    p.expectModal(1);
    ppp->Button1->click();
    // For a modal window the prompter records the class name as the prompt's text, which tells
    // that the report preview was the window opened.
    EXPECT_EQ(p.prompts.back().text, u"TIzvZaradeF"_s);
    EXPECT_EQ(ppp->lastPreview().pageCount(), 1);
    // Basis "03": the program-budget edition's own batches, nothing in the
    // standard edition (no prompt at all).
    ASSERT_TRUE(ppp->periodList()->locate(u"Sifra"_s, u"03"_s));
    // The number of prompts is compared with this count: the program-budget edition adds two, the
    // file question of Button2 and the preview of Button1, and the standard edition adds none.
    const size_t before = p.prompts.size();
    if (pb) {
        p.expectFile(QString());
        p.expectModal(1);
    }
    ppp->Button2->click();
    ppp->Button1->click();
    EXPECT_EQ(p.prompts.size(), before + (pb ? 2u : 0u));

    // Each edition has its own certificate item; the other edition's is not in its menu.
    const QString certificateItem = pb ? u"PotvrdaoplacenomporezupoodbitkuPONOVOM1"_s
                                       : u"Potvrdaoplacenomporezupoodbitku1"_s;
    const QString otherItem = pb ? u"Potvrdaoplacenomporezupoodbitku1"_s
                                 : u"PotvrdaoplacenomporezupoodbitkuPONOVOM1"_s;
    // An item may be absent from the menu or present but hidden, and both are accepted. The null
    // test comes first because the second half dereferences the item.
    EXPECT_TRUE(window->menuItem(otherItem) == nullptr || !window->menuItem(otherItem)->isVisible());
    auto* certificate = choose<collective::TIzvestajMavoF>(u"PPP"_s, certificateItem);
    ASSERT_NE(certificate, nullptr);
    EXPECT_EQ(certificate->CheckBox1->text(), pb ? u"Ispis za sva lica"_s : u"Ispis za sve zaposlene"_s);
    if (pb) {
        // In this edition the list's Sifra holds the person's JMBG, whereas the standard edition's
        // list below holds the code, such as "0001".
        ASSERT_TRUE(certificate->periodList()->locate(u"Sifra"_s, u"1203985710034"_s));
        p.expectMessage();
        certificate->Button1->click();
        EXPECT_EQ(p.prompts.back().text, u"Odabrano lice nema nijednu stavku."_s);
    } else {
        // The standard edition's own certificate by the payout basis chosen
        // above the persons, who are the basis's: "01" a person outside
        // employment, "02" an employee; another basis has none and prints
        // nothing. The search narrows the basis's persons.
        ASSERT_NE(certificate->employees(), nullptr);
        // isVisibleTo asks whether the grid would show if the certificate window were shown, so
        // the result does not depend on the window being on screen.
        EXPECT_TRUE(certificate->DBGrid4->isVisibleTo(certificate));
        // In this window employees() holds the payout bases and periodList() the persons of the
        // current basis. Locating a basis is enough to refill the persons, which is why the record
        // count is checked directly after it.
        const struct {
            QString basis, person, name;
        } bases[] = {{u"01"_s, u"0001"_s, u"Mira Probić"_s}, {u"02"_s, u"0100"_s, u"Vera Vukić"_s}};
        for (const auto& b : bases) {
            SCOPED_TRACE(b.basis.toStdString());
            ASSERT_TRUE(certificate->employees()->locate(u"Sifra"_s, b.basis));
            ASSERT_EQ(certificate->periodList()->recordCount(), 1);
            EXPECT_EQ(certificate->periodList()->field(u"Sifra"_s).asString(), b.person);
            p.expectModal(1);
            certificate->Button1->click();
            EXPECT_EQ(p.prompts.back().text, u"TIzvZaradeF"_s);
            // The list has exactly one entry, so the check also fails if the preview holds a
            // certificate for a second person.
            EXPECT_EQ(testutil::namedTexts(certificate->lastPreview(), u"Ime"_s), QStringList{b.name});
        }
        EXPECT_EQ(testutil::namedTexts(certificate->lastPreview(), u"Ime"_s), QStringList{u"Vera Vukić"_s});
        // The list narrows as soon as the text changes, with no button pressed, and the search
        // applies within the chosen basis.
        certificate->editFilter->setText(u"Pro"_s);
        EXPECT_EQ(certificate->periodList()->recordCount(), 0) << "Mira is not of basis 02";
        certificate->editFilter->setText(u"Vuk"_s);
        EXPECT_EQ(certificate->periodList()->recordCount(), 1);
        // The search is emptied before the basis changes, so that the zero count for "03" comes
        // from the basis and not from a leftover "Vuk".
        certificate->editFilter->clear();
        ASSERT_TRUE(certificate->employees()->locate(u"Sifra"_s, u"03"_s));
        EXPECT_EQ(certificate->periodList()->recordCount(), 0);
        const size_t shown = p.prompts.size();
        // Ticking the box asks for all persons at once, so this covers the empty list on that path
        // too: no preview and no message.
        certificate->CheckBox1->setChecked(true);
        certificate->Button1->click();
        EXPECT_EQ(p.prompts.size(), shown) << "basis 03: nothing";
        certificate->CheckBox1->setChecked(false);
    }

    auto* treasury = choose<collective::TIzvestajMavoF>(u"Put"_s, u"Rekapitulacijasluzbeniputtrezor1"_s);
    ASSERT_NE(treasury, nullptr);
    treasury->DateTimePicker1->setDate(QDate(2024, 3, 1));
    treasury->DateTimePicker2->setDate(QDate(2024, 3, 31));
    p.expectModal(1);
    treasury->Button1->click();
    EXPECT_EQ(p.prompts.back().text, u"TIzvZaradeF"_s);
    // The report leaves its rows in hr_sp_rekap. For the seeded trip Vrac is the advance less the
    // net amount: 5000 - 5600 = -600.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.hr_sp_rekap where Vrac=-600"_s), 1);

    auto* trips = choose<collective::TIzvestajMavoF>(u"Put"_s, u"Rekapitulacijasluzbeniput1"_s);
    ASSERT_NE(trips, nullptr);
    trips->DateTimePicker1->setDate(QDate(2024, 1, 1));
    // The list follows the period and the boxes: the trip advanced on 1
    // March and calculated on 5 March.
    struct PeriodCase {
        // The start of the period, the state of the two boxes, and the number of lines the list
        // must then show. The end of the period stays as the window opened with it.
        QDate from;
        bool advances, calculations;
        int lines;
    };
    // From 2 March the advance of 1 March is out but the calculation of 5 March is in, so the trip
    // shows while calculations are ticked (1) and vanishes with advances alone (0). From 6 March
    // both dates are past and nothing is left.
    const PeriodCase periods[] = {{QDate(2024, 1, 1), true, true, 1}, {QDate(2024, 3, 2), true, true, 1},
                                  {QDate(2024, 3, 2), true, false, 0}, {QDate(2024, 3, 2), false, true, 1},
                                  {QDate(2024, 3, 6), true, true, 0}};
    for (const PeriodCase& c : periods) {
        // The advances are ticked first so that the two boxes are never both clear on the way to
        // the next case; that state raises the message tested below and ticks a box again.
        trips->CheckBox3->setChecked(true);
        trips->CheckBox4->setChecked(c.calculations);
        trips->CheckBox3->setChecked(c.advances);
        trips->DateTimePicker1->setDate(c.from);
        EXPECT_EQ(trips->periodList()->recordCount(), c.lines) << c.from.toString().toStdString() << c.advances;
    }
    trips->DateTimePicker1->setDate(QDate(2024, 1, 1));
    trips->CheckBox3->setChecked(false);
    // The message comes up inside setChecked, so it must be expected before the box is cleared.
    p.expectMessage();
    trips->CheckBox4->setChecked(false);
    EXPECT_EQ(p.prompts.back().text, u"Morate čekirati barem jednu od mogućnosti(akontacije ili obračun ili oba dve)."_s);
    EXPECT_TRUE(trips->CheckBox4->isChecked()) << "the calculations ticked again";
    EXPECT_EQ(trips->periodList()->recordCount(), 1);
    trips->CheckBox3->setChecked(true);
    QString opened;
    // The replaced opener only notes the path and reports success, so no outside program starts.
    // The former one is put back right after the click, because the lambda refers to the local
    // variable.
    const office::FileOpener previous = office::setFileOpener([&opened](const QString& f) {
        opened = f;
        return true;
    });
    trips->Button2->click();
    office::setFileOpener(previous);
    EXPECT_TRUE(QFileInfo::exists(opened)) << opened.toStdString();

    auto* perEmployee =
        choose<collective::TIzvestajMavoF>(u"Put"_s, u"Rekapitulacijasluzbeniputpozaposlenima1"_s);
    ASSERT_NE(perEmployee, nullptr);
    perEmployee->DateTimePicker1->setDate(QDate(2024, 3, 1));
    ASSERT_TRUE(perEmployee->employees()->locate(u"Sifra"_s, u"0100"_s));
    p.expectModal(1);
    perEmployee->Button1->click();
    EXPECT_EQ(p.prompts.back().text, u"TIzvZaradeF"_s);
    ASSERT_GE(perEmployee->lastPreview().pageCount(), 1);
    const auto caption = perEmployee->lastPreview().page(0).named(u"Zaposleni"_s);
    // The size is asserted before caption[0] is read. A single caption also shows that the first
    // page names one employee only.
    ASSERT_EQ(caption.size(), 1u);
    EXPECT_EQ(caption[0]->text, u"Vera Vukić"_s);
    // With this box ticked the same button must again end in the preview; the content is not
    // compared here.
    perEmployee->CheckBox5->setChecked(true);
    p.expectModal(1);
    perEmployee->Button1->click();
    EXPECT_EQ(p.prompts.back().text, u"TIzvZaradeF"_s);

    auto* transport = choose<collective::TIzvestajMavoF>(u"Prevoz"_s, u"Spisakisplacenihtroskovajavnogprevoza1"_s);
    ASSERT_NE(transport, nullptr);
    p.expectModal(1);
    transport->BitBtn1->click();
    EXPECT_EQ(p.prompts.back().text, u"TIzvZaradeF"_s);
    EXPECT_EQ(p.problems(), "");
}

// Goes through three menus whose recap items differ in the number at the end, and asks the same of
// each pair of windows.
TEST_P(ProgramPayoutReports, TheCompensationRecapsAre750WideSearchEmployeesByNameAndExportToExcel)
{
    struct Case {
        QString menu, recap, perEmployee;
    };
    const Case cases[] = {
        {u"Put"_s, u"Rekapitulacijasluzbeniput1"_s, u"Rekapitulacijasluzbeniputpozaposlenima1"_s},
        {u"Automobil"_s, u"Rekapitulacijasluzbeniput2"_s, u"Rekapitulacijasluzbeniputpozaposlenima2"_s},
        {u"Devizne"_s, u"Rekapitulacijasluzbeniput3"_s, u"Rekapitulacijasluzbeniputpozaposlenima3"_s},
    };
    // A window in the MDI area is wrapped in a QMdiSubWindow, and the width meant is that of the
    // wrapper with its frame. Without such a parent the widget's own width counts.
    const auto width = [](QWidget* w) {
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        return sub ? sub->width() : w->width();
    };
    ui::ScriptedPrompter p;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu.toStdString());
        // The item is chosen twice because a second opening must not append the three search
        // fields to the combo box again.
        for (int opened = 0; opened < 2; ++opened) {
            auto* e = choose<collective::TIzvestajMavoF>(c.menu, c.perEmployee);
            ASSERT_NE(e, nullptr);
            QStringList choices;
            for (int i = 0; i < e->comboFilter->count(); ++i)
                choices << e->comboFilter->itemText(i);
            EXPECT_EQ(choices, (QStringList{u"Sifra"_s, u"Ime"_s, u"Prezime"_s})) << "opened " << opened + 1;
            EXPECT_EQ(e->comboFilter->currentText(), u"Prezime"_s);
            EXPECT_EQ(width(e), 750);
        }
        auto* r = choose<collective::TIzvestajMavoF>(c.menu, c.recap);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(width(r), 750);
        EXPECT_FALSE(r->Button2->isHidden());
        EXPECT_EQ(r->Button2->text(), u"Excel"_s);
        // Declared anew for each menu, so a path left by the previous export cannot satisfy the
        // check. The workbook must exist for all three, although the fixture stores compensation
        // lines of 'put' and 'prevoz' only.
        QString opened;
        const office::FileOpener previous = office::setFileOpener([&opened](const QString& f) {
            opened = f;
            return true;
        });
        r->Button2->click();
        office::setFileOpener(previous);
        EXPECT_TRUE(QFileInfo::exists(opened)) << opened.toStdString();
    }
    EXPECT_EQ(p.problems(), "");
}

// Runs every test of the fixture once per edition; GetParam() returns the edition, and editionName
// gives the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramPayoutReports,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

}  // namespace BRENVIK_UNITY_ID
}  // namespace
