// "Kreirajte zbirni obracun" through the real program, from an empty server,
// in both editions: the salary-principle, bonus and work-contract runs write
// their calculation and (salary principle, bonuses) its requests, show the
// persons in "Status obračuna" and save its grid; refusals write nothing,
// a failure leaves nothing half-written and requests are never written twice.

#include "apps/program_fixture.h"

#include "collective/runs/CollectiveRunData.h"
#include "collective/runs/CollectiveRunRequests.h"
#include "collective/runs/CollectiveRunWindow.h"
#include "contracts/ContractPageCommands.h"
#include "contracts/ContractRequestGeneration.h"
#include "contracts/PostingTabs.h"
#include "contracts/UnosAutoriF.h"
#include "platform/db/SqlLiteral.h"
#include "platform/office/Workbook.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/entry/GenerationParamsDialog.h"
#include "shell/PaymentReferences.h"
#include "testutil/KeptRows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <functional>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using collective::TfrmBrenvik_UgZbirni;
using programtest::ProgramWorld;
using requests::TfrmBrenvik_HelpPregled;

/// The header and the lines of the salary run of the fixture's three
/// persons: every column but the keys, as stored (null as "-").
const std::string kHeaderPB =
    "1|plate|P01|-|-|2024-03-10T00:00:00.000|2024-03-15|3|3|IK1||OV|OD||110406.19|0|110406.19|11040.62|80500|110406.19|-|15456.87|-|-|2975.39|100|100|100|100|100|1|0|0|-|-|-|0|0|0|-|433.31|12144.68|2975.39|433.31|-";
const std::string kHeaderStandard =
    "1|plate|P01|-|-|2024-03-10T00:00:00.000|2024-03-10|3|2|IK1||OV|OD||110406.19|0|110406.19|11040.62|80500|110406.19|-|15456.87|-|-|2975.39|100|100|100|100|100|1|0|0|-|-|-|0|0|0|-|433.31|12144.68|2975.39|433.31|-";
const std::string kLinesPB =
    "1|1|plate|2024-03-15T00:00:00.000|0001|B-1|57061.34|-|-|1|1|0|0|5706.13|7988.59|0|40000|57061.34|57061.34|-|57061.34|2938.66|0|0|100|100|100|100|100|423591|01|01|0||||PA1|-|121111|||-|240||-|-|-|427.96|6276.75|2938.66|427.96|40000|-|-||-|-|0\n"
    "2|1|plate|2024-03-15T00:00:00.000|0002|B-1|52631.58|-|-|1|1|0|0|5263.16|7368.42|0|40000|52631.58|52631.58|-|52631.58|0|0|0|100|100|100|100|100|423591|01|01|0||||PA1|-|121111|||-|240||-|-|-|0|5789.47|0|0|40000|-|-||-|-|0\n"
    "3|1|plate|2024-03-15T00:00:00.000|0003|B-1|713.27|-|-|1|1|0|0|71.33|99.86|0|500|713.27|713.27|-|713.27|36.73|0|0|100|100|100|100|100|423591|01|01|0||||PA1|-|121111|||-|240||-|-|-|5.35|78.46|36.73|5.35|500|-|-||-|-|0";
const std::string kLinesStandard =
    "1|1|plate|2024-03-10T00:00:00.000|0001|B-1|57061.34|-|-|1|1|0|0|5706.13|7988.59|0|40000|57061.34|57061.34|-|57061.34|2938.66|0|0|100|100|100|100|100|423591|01|01|0|||-|-|-|121111|||-|240||-|-|-|427.96|6276.75|2938.66|427.96|40000|-|-||-|-|0\n"
    "2|1|plate|2024-03-10T00:00:00.000|0002|B-1|52631.58|-|-|1|1|0|0|5263.16|7368.42|0|40000|52631.58|52631.58|-|52631.58|0|0|0|100|100|100|100|100|423591|01|01|0|||-|-|-|121111|||-|240||-|-|-|0|5789.47|0|0|40000|-|-||-|-|0\n"
    "3|1|plate|2024-03-10T00:00:00.000|0003|B-1|713.27|-|-|1|1|0|0|71.33|99.86|0|500|713.27|713.27|-|713.27|36.73|0|0|100|100|100|100|100|423591|01|01|0|||-|-|-|121111|||-|240||-|-|-|5.35|78.46|36.73|5.35|500|-|-||-|-|0";

class CollectiveRuns : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"update opcije set GranicaObaveza=1000, POJedinstven=0, AprKvZabrana=1"_s);
        admin.exec(u"update korisnici set BrZaht='12' where Record="_s + db::sql::integer(boss));
        y(u"insert into konta (konto) values ('423591'), ('416111')"_s);
        y(u"insert into kvote (Konto, FK, strProgram, strPA, strSP, m1, m1TK, m2, m2TK, m3, m3TK) values "
          "('423', '', '', 'PA1', '', 1e9, 1e9, 1e9, 1e9, 1e9, 1e9), "
          "('416', '', '', 'PA1', '', 1e9, 1e9, 1e9, 1e9, 1e9, 1e9), "
          "('423', '', '', '', '', 1e9, 1e9, 1e9, 1e9, 1e9, 1e9)"_s);
        y(u"insert into sifrarnici (Sifrarnik, Konstante, Racun1, Racun7, blnMV, strRacunMV_Sifra, strRacunMV2_Sifra, "
          "strPNBMobilni) values ('Konstante', 'autor', 'PR01', 'PR01', 0, 'MV01', 'MV02', '97-555')"_s);
        y(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv, ZiroRacun, strSifraPlac_Sifra) values "
          "('primaoc', 'PR01', 1, 'Poreska uprava', '840-1-11', '254'), "
          "('primaoc', 'MV01', 2, 'Budzet RS', '840-8-88', '253'), "
          "('primaoc', 'MV02', 3, 'Obustave', '840-9-99', '289')"_s);
        // The salary configuration P01; P02 has no tax rate.
        for (const char* code : {"P01", "P02"})
            y(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv, dblStopaPorez, dblStopaPIOZap, dblStopaZdrZap, "
              "dblStopaNezapZap, dblStopaPIOPosl, dblStopaZdrPosl, dblStopaNezapPosl, dblNajvisaOsn, "
              "blnPlateMereVlade, strUgVrste_IKSifra, strUgVrste_OveravaSifra, strUgVrste_OdobravaSifra, "
              "strUgVrste_EKSifra, strUgVrste_PEKSifra, strUgVrste_IzFSifra, strUgVrste_PIFSifra, "
              "strUgVrste_EK7Sifra, strUgVrste_SifPlSifra, strUgVrste_SvrhaPlSifra, strUgVrste_FKSifra, "
              "strPASifra, strUgVrste_BrUgovora, strRacunPorez, strKontoPorez, strKontoPIOZap, strKontoZdrZap, "
              "strKontoNezapZap, strKontoPIOPosl, strKontoZdrPosl, strKontoNezapPosl, strKontoNeto) values "
              "('PlateKonf', '%1', 1, 'Honorari', %2, 14, 5.15, 0.75, 11, 5.15, 0.75, 200000, 0, 'IK1', 'OV', "
              "'OD', '423591', '01', '01', '0', '121111', '240', '', '', 'PA1', 'B-1', 'PR01', '237411', "
              "'237511', '237611', '237711', '237512', '237612', '237712', '237311')"_s.arg(QString::fromLatin1(code))
                  .arg(QString::fromLatin1(code) == u"P01"_s ? u"10"_s : u"0"_s));
        y(u"insert into zaposleni (Status, Sifra, SifraGla, Ime, Prezime, TekuciRacun, Partija, JMBG, strPlate_Sifra, "
          "curUgVrste_Iznos, blnPenzioner, dblOdbitak) values "
          "('autor', '0001', 1, 'Ana', 'Anic', '160-1-1', 'P1', '0101990710001', 'P01', 40000, 0, 0), "
          "('autor', '0002', 2, 'Bora', 'Boric', '160-2-2', 'P2', '0202990710002', 'P01', 40000, 1, 0), "
          "('autor', '0003', 3, 'Cica', 'Cicic', '160-3-3', 'P3', '0303990710003', 'P01', 500, 0, 0)"_s);
        admin.commit();
        // The program read its options and users when it connected.
        for (db::Dataset* d : {podaci->MyOpcije, podaci->MyKorisnici})
            if (d && d->active())
                d->refresh();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    void y(const QString& sql) { inYear(sql); }
    /// The rows of a query, each as "a|b|c" (amounts with two decimals),
    /// one a line.
    std::string rows(const QString& sql)
    {
        const QString out = yearRows(sql).texts.join(u'\n');
        admin.commit();
        return out.toStdString();
    }
    std::string one(const QString& sql) { return rows(sql); }

    /// Chooses the menu item of a kind through its module menu, picks `code`
    /// in the dialog with the dates of March 2024 and confirms; `messages`
    /// message boxes are expected. Answers the texts of the messages.
    QStringList runFromMenu(const QString& menu, const QString& itemName, const QString& code, int messages)
    {
        ui::ScriptedPrompter p;
        p.expectModalRun();
        for (int i = 0; i < messages; ++i)
            p.expectMessage();
        QTimer::singleShot(0, [&] {
            auto& d = TfrmBrenvik_HelpPregled::of(*podaci);
            d.cxLookupComboBox2->setCurrentIndex(d.cxLookupComboBox2->findData(code));
            d.cxDateEdit2->setDate(QDate(2024, 3, 10));
            d.cxDateEdit9->setDate(QDate(2024, 3, 15));
            d.cxComboBox2->setCurrentIndex(2);
            d.Label4->click();
        });
        window->SwitchModule(nullptr, window->menu(menu));
        QAction* a = item(itemName);
        EXPECT_NE(a, nullptr) << itemName.toStdString();
        if (a) {
            EXPECT_TRUE(a->isEnabled()) << "built";
            a->trigger();
        }
        EXPECT_EQ(p.problems(), "");
        QStringList texts;
        for (const ui::Prompt& prompt : p.prompts)
            if (prompt.text != u"TfrmBrenvik_HelpPregled"_s)
                texts << prompt.text;
        return texts;
    }
    QStringList runSalary(const QString& code = u"P01"_s, int messages = 0)
    {
        return runFromMenu(u"Plate"_s, u"MenuItem263"_s, code, messages);
    }

    TfrmBrenvik_UgZbirni* runWindow() const
    {
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            if (auto* f = dynamic_cast<TfrmBrenvik_UgZbirni*>(sub->widget()))
                return f;
        return nullptr;
    }

    bool pb() const { return policy.isProgramBudget(); }
};

TEST_P(CollectiveRuns, ASalaryPrincipleRunWritesItsCalculationAndRequestsFromTheMenu)
{
    EXPECT_EQ(runSalary(), QStringList());

    // The header: numbered in its kind, the month 1 to 12 (the standard
    // edition from 0), the payment month and day (the standard edition's
    // run is paid on its date), the totals of its lines, marked for its
    // requests.
    EXPECT_EQ(one(u"select BrojObracuna, VrstaUgovora, SifraVrstaUgovora, date(DatumIsplate), intMesec, "
                  "coalesce(intMesePlacanja, ''), coalesce(date(dtDatumPlacanja), ''), IK, Bruto, PorezDohodak, Neto, "
                  "RecFin from ugovorigl"_s),
              pb() ? "1|plate|P01|2024-03-10|3|3|2024-03-15|IK1|110406.19|11040.62|80500.00|1"
                   : "1|plate|P01|2024-03-10|2|3|2024-03-10|IK1|110406.19|11040.62|80500.00|1");
    // The lines: the first two of the acceptance figures, the pensioner
    // without health and unemployment.
    EXPECT_EQ(rows(u"select SifraZaposlenog, BrojDokumenta, date(Datum), Brojugovora, Bruto, PorezDohodak, DoprinosPIO, "
                   "ZdrPrimaoc, dblPlateNezapZap, Neto, dblPlateNetoSaOdbitkom, Konto, coalesce(strPASifra, '') "
                   "from ugovoristavke order by SifraZaposlenog"_s),
              QStringList({u"0001|1|%1|B-1|57061.34|5706.13|7988.59|2938.66|427.96|40000.00|40000.00|423591|%2"_s,
                           u"0002|2|%1|B-1|52631.58|5263.16|7368.42|0.00|0.00|40000.00|40000.00|423591|%2"_s,
                           u"0003|3|%1|B-1|713.27|71.33|99.86|36.73|5.35|500.00|500.00|423591|%2"_s})
                  .join(u'\n')
                  .arg(pb() ? u"2024-03-15"_s : u"2024-03-10"_s, pb() ? u"PA1"_s : QString())
                  .toStdString());

    // One commitment per obligation, each followed by its payment request;
    // the person at or below the threshold gets none.
    const std::string docType = pb() ? "05" : "04";
    EXPECT_EQ(rows(u"select distinct strDocType from priloggla5"_s), docType);
    EXPECT_EQ(rows(u"select distinct strDocType from priloggla"_s), docType);
    EXPECT_EQ(one(u"select min(BrojZahteva) from priloggla5"_s), "120001");
    EXPECT_EQ(one(u"select min(BrojZahteva) from priloggla"_s), "120001");
    if (pb())
        EXPECT_EQ(rows(u"select s.EK2, count(*) from prilogstavke5 s group by s.EK2 order by s.EK2"_s),
                  "237311|2\n237411|1\n237511|2\n237611|2\n237711|2");
    else
        EXPECT_EQ(one(u"select count(*), coalesce(max(EK2), '') from prilogstavke5"_s), "9|");
    EXPECT_EQ(rows(u"select g.SifraKomitenta, g.RacunKomitenta, g.GenBroj, g.BrojDok, g.Iznos from priloggla g "
                   "where g.SifraKomitenta like '000%' order by g.SifraKomitenta"_s),
              "0001|160-1-1|P1|B-1|40000.00\n0002|160-2-2|P2|B-1|40000.00");
    // Each payment request draws on the commitment written just before it,
    // which carries its amount and recipient.
    EXPECT_EQ(one(u"select count(*) from priloggla g join priloggla5 c on c.BrojZahteva=g.strBrojZahtevaPO "
                  "where c.Iznos=g.Iznos and c.SifraKomitenta=g.SifraKomitenta"_s),
              "9");
    EXPECT_EQ(one(u"select count(*), sum(Vrsta='EK'), sum(Vrsta='IF') from prilogveza"_s), "18|9|9");
    EXPECT_EQ(one(u"select s.Opis from prilogstavke5 s where s.Iznos=11040.62"_s),
              "Honorari br.: 1") << "the tax commitment's text names the configuration";

    // The window shows the persons of the run.
    TfrmBrenvik_UgZbirni* f = runWindow();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), u"Status obračuna"_s);
    EXPECT_EQ(f->cxGrid3->rowCount(), 3);
    EXPECT_EQ(f->cxGrid3->item(0, 0)->text(), u"Anic Ana"_s);
    EXPECT_EQ(f->cxGrid3->item(0, 2)->text(), u"57.061,34"_s);
    EXPECT_EQ(f->Label1->text(), u"Obradjeno 3 / 3"_s);

    // A second run numbers on and reuses the window.
    EXPECT_EQ(runSalary(), QStringList());
    EXPECT_EQ(rows(u"select BrojObracuna from ugovorigl order by Record"_s), "1\n2");
    int windows = 0;
    for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
        windows += sub->windowTitle() == u"Status obračuna"_s;
    EXPECT_EQ(windows, 1);
}

TEST_P(CollectiveRuns, TheRunStoresEveryColumnOfItsHeaderAndLinesAsBefore)
{
    EXPECT_EQ(runSalary(), QStringList());
    const auto stored = [&](const QString& table, const QString& order) {
        const QString columns = yearText(u"select group_concat(column_name order by ordinal_position) from "
                                         "information_schema.columns where table_schema='Kor1God2024' and "
                                         "table_name='"_s + table + u"' and column_name not in ('Record', 'RecGla')"_s);
        return joinedRows(u"select "_s + columns + u" from Kor1God2024."_s + table + u" order by "_s + order);
    };
    EXPECT_EQ(stored(u"ugovorigl"_s, u"Record"_s), pb() ? kHeaderPB : kHeaderStandard);
    EXPECT_EQ(stored(u"ugovoristavke"_s, u"BrojDokumenta"_s), pb() ? kLinesPB : kLinesStandard);
}

TEST_P(CollectiveRuns, RefusedConfigurationsWriteNothing)
{
    // No tax rate: message 2062.
    EXPECT_EQ(runSalary(u"P02"_s, 1),
              QStringList{u"Za izabrani mesec, nisu unete konstante za obracun licnih dohodaka. Operacije nije izvrsena."_s});
    // Both and neither of project and program activity: the program-budget
    // edition refuses; the standard edition has no such check and runs.
    const std::pair<const char*, const char*> codes[] = {{"SP1", "PA1"}, {"", ""}};
    for (const auto& [sp, pa] : codes) {
        y(u"update zaposleni set strUgVrste_SPSifra='%1', strPASifra='%2' where Sifra='P01'"_s.arg(
            QString::fromLatin1(sp), QString::fromLatin1(pa)));
        admin.commit();
        EXPECT_EQ(runSalary(u"P01"_s, pb() ? 1 : 0),
                  pb() ? QStringList{collective::ProjectOrActivityRefusal()} : QStringList())
            << sp;
    }
    EXPECT_EQ(one(u"select count(*) from ugovorigl"_s), pb() ? "0" : "2");

    // The standard edition wants all seven rates of the chosen configuration.
    if (!pb()) {
        y(u"update zaposleni set dblStopaNezapPosl=null where Sifra='P01'"_s);
        admin.commit();
        EXPECT_EQ(runSalary(u"P01"_s, 1).size(), 1);
        EXPECT_EQ(one(u"select count(*) from ugovorigl"_s), "2");
    }
}

TEST_P(CollectiveRuns, PensionAtTheThresholdAndSmallNetsAreRequestedWithoutACommitment)
{
    // The employee pension of the group equals the threshold: requested
    // without a commitment, the employer's under one; the net of 0003 is
    // below the threshold, requested without one too.
    y(u"update zaposleni set strPlate_Sifra='' where Sifra='0002'"_s);
    admin.exec(u"update opcije set GranicaObaveza=8088.45"_s); // 7988,59 + 99,86
    admin.commit();
    podaci->MyOpcije->refresh();
    EXPECT_EQ(runSalary(), QStringList());
    if (pb()) {
        EXPECT_EQ(rows(u"select EK2, Iznos from prilogstavke5 where EK2='237511'"_s),
                  "237511|6355.21") << "the employer's pension alone";
    }
    EXPECT_EQ(rows(u"select SifraKomitenta from priloggla where SifraKomitenta like '000%'"_s),
              "0001");
    EXPECT_EQ(rows(u"select g.SifraKomitenta, g.Iznos, v.SifraKonta from priloggla1 g join prilogstavke1 s on "
                   "s.RecFin=g.Record join prilogveza1 v on v.RecGla=s.Record and v.Vrsta='EK' order by g.Iznos"_s),
              "0003|500.00|237311\nPR01|8088.45|237511");
    EXPECT_EQ(one(u"select RecFin from ugovorigl"_s), "1");
}

TEST_P(CollectiveRuns, TheReductionAndTheDeductionArePaidApartFromTheNet)
{
    // 80 000 with the reduction on (4 000) and a deduction of 1 000.
    y(u"update zaposleni set blnPlateMereVlade=1, strRacunOdbitak='MV02', strKontoOdbitak='237312' where Sifra='P01'"_s);
    y(u"update zaposleni set strPlate_Sifra=if(Sifra='0001', 'P01', ''), curUgVrste_Iznos=80000, dblOdbitak=1000 "
      "where Status='autor'"_s);
    admin.commit();
    EXPECT_EQ(runSalary(), QStringList());
    EXPECT_EQ(one(u"select Neto, dblOdbitak, dblOdbitak2, dblPlateNetoSaOdbitkom from ugovoristavke"_s),
              "80000.00|4000.00|1000.00|75000.00");
    // The program-budget edition pays the reduction and the deduction to
    // the recipients of the contract constants, the standard edition both
    // to the configuration's; each under its own commitment.
    const std::string reduction = pb() ? "MV01|840-8-88|" + shell::ReferenceCheckDigits(u"6010101990710001"_s).toStdString()
                                             + "-6010101990710001|97|4000.00"
                                       : "MV02|840-9-99|" + shell::ReferenceCheckDigits(u"6010101990710001"_s).toStdString()
                                             + "-6010101990710001|97|4000.00";
    EXPECT_EQ(rows(u"select g.SifraKomitenta, g.RacunKomitenta, g.GenBroj, coalesce(g.Modul, ''), g.Iznos from "
                   "priloggla g where g.Iznos in (75000, 4000, 1000) order by g.Iznos desc"_s),
              "0001|160-1-1|P1||75000.00\n" + reduction + "\nMV02|840-9-99|97-555|97|1000.00");
    EXPECT_EQ(one(u"select count(*) from priloggla5 c join priloggla g on g.strBrojZahtevaPO=c.BrojZahteva "
                  "where g.Iznos in (75000, 4000, 1000) and c.Iznos=g.Iznos"_s),
              "3");
}

TEST_P(CollectiveRuns, ACalculationStaysWithoutRequestsWhenTheBudgetRefusesOrNothingIsDue)
{
    // No quota for the budget line: the check's refusal, the calculation
    // stays unmarked and no request is written.
    y(u"delete from kvote"_s);
    admin.commit();
    const QStringList refusal = runSalary(u"P01"_s, 1);
    ASSERT_EQ(refusal.size(), 1);
    EXPECT_EQ(one(u"select count(*), max(RecFin) from ugovorigl"_s), "1|0");
    EXPECT_EQ(one(u"select count(*) from ugovoristavke"_s), "3");
    EXPECT_EQ(one(u"select (select count(*) from priloggla5) + (select count(*) from priloggla)"_s), "0");

    // A configuration without persons: a header without totals, an empty
    // grid, no requests.
    y(u"update zaposleni set strPlate_Sifra='' where Status='autor'"_s);
    admin.commit();
    EXPECT_EQ(runSalary(), QStringList());
    EXPECT_EQ(one(u"select BrojObracuna, coalesce(Bruto, 'prazno'), RecFin from ugovorigl order by Record desc "
                  "limit 1"_s),
              "2|prazno|0");
    ASSERT_NE(runWindow(), nullptr);
    EXPECT_EQ(runWindow()->cxGrid3->rowCount(), 0);
    EXPECT_EQ(runWindow()->Label1->text(), u"Broj lica za obračun: 0"_s);
}

TEST_P(CollectiveRuns, ARequestWithoutRecipientOrAccountIsRefusedAndTheCalculationWaitsForIt)
{
    const struct {
        const char* why;
        const char* change;
        const char* undo;
        QString gap;
    } cases[] = {
        {"no tax recipient in the configuration", "update zaposleni set strRacunPorez='' where Sifra='P01'",
         "update zaposleni set strRacunPorez='PR01' where Sifra='P01'",
         u"Nije unesen primalac poreza i doprinosa: „Honorari” – „Racuni” – „Porez:”."_s},
        {"a tax recipient without account", "update zaposleni set ZiroRacun='' where Sifra='PR01'",
         "update zaposleni set ZiroRacun='840-1-11' where Sifra='PR01'",
         u"Primalac poreza i doprinosa [PR01] nema račun: „Popis racuna iz javnog sektora”."_s},
        {"a person without current account", "update zaposleni set TekuciRacun=NULL where Sifra='0001'",
         "update zaposleni set TekuciRacun='160-1-1' where Sifra='0001'",
         u"Lice po ugovoru [0001] nema račun: „Sifrarnik angazovanih lica po ugovoru”, tekući račun."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        y(QString::fromLatin1(c.change));
        admin.commit();
        EXPECT_EQ(runSalary(u"P01"_s, 1),
                  QStringList{u"Zahtevi nisu napravljeni:\r\n"_s + c.gap + u"\r\nOperacija otkazana."_s});
        EXPECT_EQ(one(u"select max(RecFin) from ugovorigl"_s), "0");
        EXPECT_EQ(one(u"select (select count(*) from priloggla5) + (select count(*) from priloggla) + "
                      "(select count(*) from priloggla1) + (select count(*) from prilogstavke)"_s),
                  "0");
        y(QString::fromLatin1(c.undo));
        admin.commit();
    }
    // Mended: the next run writes its requests.
    EXPECT_EQ(runSalary(), QStringList());
    EXPECT_EQ(one(u"select count(*) from priloggla5"_s), "9");
}

TEST_P(CollectiveRuns, AFailureLeavesNothingHalfWrittenAndRequestsAreNotWrittenTwice)
{
    // A line that cannot be stored: no header either.
    y(u"create trigger no_lines before insert on ugovoristavke for each row "
      "signal sqlstate '45000' set message_text='stop'"_s);
    admin.commit();
    EXPECT_EQ(runSalary(u"P01"_s, 1).size(), 1) << "the error is shown";
    EXPECT_EQ(one(u"select count(*) from ugovorigl"_s), "0");
    y(u"drop trigger no_lines"_s);

    // A request line that cannot be stored: the calculation stays without
    // requests, none of them is left.
    y(u"create trigger no_requests before insert on prilogveza for each row "
      "signal sqlstate '45000' set message_text='stop'"_s);
    admin.commit();
    EXPECT_EQ(runSalary(u"P01"_s, 1).size(), 1);
    EXPECT_EQ(one(u"select count(*), max(RecFin) from ugovorigl"_s), "1|0");
    EXPECT_EQ(one(u"select (select count(*) from priloggla5) + (select count(*) from prilogstavke5) + "
                  "(select count(*) from priloggla) + (select count(*) from prilogstavke)"_s),
              "0");
    y(u"drop trigger no_requests"_s);
    admin.commit();
    // The failed unit kept its rows later, all of them: none of its parts
    // outlives it, and its session keeps rows again.
    EXPECT_EQ(testutil::KeptRowsUnlikeCount(admin, u"Kor1God2024"_s), QString()) << "after the failed generation";

    // Generated now, then asked again: written once.
    const qint64 header = std::stoll(one(u"select Record from ugovorigl"_s));
    const auto k = collective::ReadCollectiveConfiguration(podaci->budzet, collective::CollectiveRunKind::SalaryPrinciple,
                                                           u"P01"_s);
    ASSERT_TRUE(k);
    ui::ScriptedPrompter p;
    EXPECT_TRUE(collective::GenerateCollectiveRequests(*podaci, collective::CollectiveRunKind::SalaryPrinciple, *k,
                                                       header, policy.edition()));
    EXPECT_FALSE(collective::GenerateCollectiveRequests(*podaci, collective::CollectiveRunKind::SalaryPrinciple, *k,
                                                        header, policy.edition()));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(one(u"select count(*) from priloggla5"_s), "9");
    // The commitments, the payments on them and the requests without one
    // draw on the budget lines and the commitment lines exactly as their
    // lines sum, once written and once deleted again.
    podaci->budzet.rollback();
    EXPECT_EQ(testutil::KeptRowsUnlikeCount(admin, u"Kor1God2024"_s), QString()) << "after the generation";
    EXPECT_NE(one(u"select count(*) from prilogpovuceno where Iznos<>0"_s), "0") << "the payments drew on something";
    p.expectMessage(ui::Button::Yes);
    EXPECT_TRUE(contracts::DeleteContractRequests(*podaci, {header, u"plate"_s, u"P01"_s, {}, policy.edition()}));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(one(u"select (select count(*) from priloggla5) + (select count(*) from priloggla)"_s), "0");
    podaci->budzet.rollback();
    EXPECT_EQ(testutil::KeptRowsUnlikeCount(admin, u"Kor1God2024"_s), QString()) << "after the deletion";
}

TEST_P(CollectiveRuns, ARunLeftWithoutRequestsGetsThemFromItsCalculationWindow)
{
    // The run's requests are not written (as when the program is ended
    // between the calculation and its requests).
    y(u"create trigger no_requests before insert on prilogveza for each row "
      "signal sqlstate '45000' set message_text='stop'"_s);
    admin.commit();
    EXPECT_EQ(runSalary(u"P01"_s, 1).size(), 1);
    y(u"drop trigger no_requests"_s);
    admin.commit();
    EXPECT_EQ(one(u"select count(*), max(RecFin) from ugovorigl"_s), "1|0");
    const qint64 header = std::stoll(one(u"select Record from ugovorigl"_s));

    // "Generisanje zahteva" of the salary-principle calculation's window.
    auto* form = choose<contracts::TUnosAutoriF>(u"Plate"_s, u"MenuItem267"_s);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->goreS()->locate(u"Record"_s, header));
    EXPECT_EQ(programtest::ClickPageButton(form->Frame71->BitBtnGenerisanje), QStringList());
    EXPECT_EQ(one(u"select count(*), max(RecFin) from ugovorigl"_s), "1|1");
    EXPECT_EQ(one(u"select count(*) from priloggla5"_s), "9");
    // Asked again: refused, nothing written twice.
    EXPECT_EQ(programtest::ClickPageButton(form->Frame71->BitBtnGenerisanje,
                                          [](ui::ScriptedPrompter& p) { p.expectMessage(); }),
              QStringList{u"Na osnovu ovog ugovora vec su napravljeni zahtevi.\r\nOperacija otkazana!"_s});
    EXPECT_EQ(one(u"select (select count(*) from priloggla5), (select count(*) from priloggla)"_s), "9|9");
}

TEST_P(CollectiveRuns, AFullSeriesOfThePrefixGivesNoRequestNumberTwice)
{
    // After 129999 the next number of prefix 12 would be 130000, which the
    // series of 12 never sees again: each run would write it anew.
    y(u"insert into priloggla (BrojZahteva, BrojNaloga) values ('129998', 129998)"_s);
    admin.commit();
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(runSalary(u"P01"_s, 1),
                  QStringList{u"Brojevi zahteva sa prefiksom 12 su iscrpljeni (najveći broj je 129999).\r\n"
                              "Operacija otkazana."_s})
            << run;
        EXPECT_EQ(one(u"select (select count(*) from priloggla5) + (select count(*) from prilogstavke5) + "
                      "(select count(*) from priloggla) + (select count(*) from prilogveza)"_s),
                  "1")
            << "the run's requests are not written";
        EXPECT_EQ(one(u"select max(RecFin) from ugovorigl"_s), "0") << "its calculation waits for them";
    }
}

TEST_P(CollectiveRuns, ABonusRunRequestsItsNetTaxAndDeductionOnTheKindsOwnAccounts)
{
    if (!pb()) {
        EXPECT_FALSE(item(u"MenuItem275"_s) && item(u"MenuItem275"_s)->isVisible()) << "no bonuses";
        GTEST_SKIP() << "the standard edition has no bonuses";
    }
    y(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv, dblStopaPorez, dblStopaPIOZap, dblStopaZdrZap, "
      "dblStopaNezapZap, dblStopaPIOPosl, dblStopaZdrPosl, dblStopaNezapPosl, strUgVrste_IKSifra, "
      "strUgVrste_IzFSifra, strUgVrste_EK7Sifra, strUgVrste_SifPlSifra, strPASifra, strRacunPorez, "
      "strKontoPorez, strKontoNeto, strKontoOdbitak, Konto2) values ('StimulacijaKonf', 'S01', 1, 'Jubilarna', 10, "
      "0, 0, 0, 0, 0, 0, 'IK1', '01', '121111', '240', 'PA1', 'PR01', '237411', '237311', '237312', '237111')"_s);
    y(u"insert into zaposleni (Status, Sifra, SifraGla, Ime, Prezime, TekuciRacun, Partija) values "
      "('stalno zaposlen', 'E01', 1, 'Ema', 'Emic', '160-9-9', 'PE')"_s);
    y(u"insert into stimulacija_zap (idZaposleni, idStimulacijaVrsta, ugovor, iznos, konto, pek, odbitak) "
      "select e.Record, k.Record, 'S-7', 18000, '416111', '01', 500 from zaposleni e, zaposleni k "
      "where e.Sifra='E01' and k.Sifra='S01'"_s);
    admin.commit();
    EXPECT_EQ(runFromMenu(u"Stimulacija"_s, u"MenuItem275"_s, u"S01"_s, 0), QStringList());

    EXPECT_EQ(one(u"select VrstaUgovora, date(DatumIsplate), intMesec, RecFin from ugovorigl"_s),
              "stimulacije|2024-03-10|3|1");
    // The line takes the assignment's own account, sub-account and contract.
    EXPECT_EQ(one(u"select SifraZaposlenog, date(Datum), Brojugovora, Konto, PEK, Bruto, PorezDohodak, DoprinosPIO, "
                  "Neto, dblOdbitak2, dblPlateNetoSaOdbitkom from ugovoristavke"_s),
              "E01|2024-03-10|S-7|416111|01|20000.00|2000.00|0.00|18000.00|500.00|17500.00");
    // The tax, the net and the deduction withheld from it, no contribution;
    // each on the account of the kind its calculation's journal credits.
    EXPECT_EQ(rows(u"select c.strDocType, s.EK2, s.Iznos, s.Opis from priloggla5 c join prilogstavke5 s on "
                   "s.RecFin=c.Record order by s.Iznos"_s),
              "07|237312|500.00|Ema Emic1\n07|237411|2000.00|Jubilarna br.: 1\n07|237311|17500.00|Ema Emic1");
    EXPECT_EQ(rows(u"select g.strDocType, g.SifraKomitenta, s.EK2, s.Iznos, date(g.DatumIsplate) from priloggla g "
                   "join prilogstavke s on s.RecFin=g.Record order by s.Iznos"_s),
              "05|MV02|237312|500.00|2024-03-10\n05|PR01|237411|2000.00|2024-03-10\n"
              "05|E01|237311|17500.00|2024-03-10");
}

TEST_P(CollectiveRuns, TheGridIsSavedAsWorkbookXmlHtmlAndText)
{
    EXPECT_EQ(runSalary(), QStringList());
    TfrmBrenvik_UgZbirni* f = runWindow();
    ASSERT_NE(f, nullptr);
    QTemporaryDir files;
    const std::pair<QAction*, QString> exports[] = {{f->IzvozuMicrosoftExcelxls1, u"a.xlsx"_s},
                                                    {f->IzvozuXMLxml1, u"a.xml"_s},
                                                    {f->IzvozuHTMLfajlhtm1, u"a.html"_s},
                                                    {f->Izvozutextfajltxt1, u"a.txt"_s}};
    for (const auto& [action, name] : exports) {
        ui::ScriptedPrompter p;
        p.expectFile(files.filePath(name));
        action->trigger();
        EXPECT_EQ(p.problems(), "") << name.toStdString();
        ASSERT_FALSE(p.prompts.empty());
        EXPECT_TRUE(p.prompts.front().value.endsWith(u"Status obračuna"_s + name.mid(1)))
            << p.prompts.front().value.toStdString();
        EXPECT_TRUE(QFile::exists(files.filePath(name))) << name.toStdString();
    }
    // A file that cannot be written: its message, nothing left behind.
    {
        ui::ScriptedPrompter p;
        p.expectFile(files.filePath(u"missing/a.txt"_s));
        p.expectMessage();
        f->Izvozutextfajltxt1->trigger();
        EXPECT_EQ(p.problems(), "");
        EXPECT_FALSE(QDir(files.filePath(u"missing"_s)).exists());
    }
    // The workbook keeps the amounts as numbers under the grid's captions.
    const QList<QVariantList> cells = office::Workbook::open(files.filePath(u"a.xlsx"_s)).cells(0);
    ASSERT_EQ(cells.size(), 4);
    EXPECT_EQ(cells[0].value(3).toString(), u"Normirani troškovi"_s);
    EXPECT_EQ(cells[1].value(0).toString(), u"Anic Ana"_s);
    EXPECT_DOUBLE_EQ(cells[1].value(2).toDouble(), 57061.34);
    // The XML file is well formed (a conforming parser, no codec given) and
    // holds the captions and the rows, amounts with a decimal point; no
    // temporary file is left beside the files.
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{u"a.html"_s, u"a.txt"_s, u"a.xlsx"_s, u"a.xml"_s}));
    QProcess lint;
    lint.start(u"xmllint"_s, {u"--noout"_s, files.filePath(u"a.xml"_s)});
    ASSERT_TRUE(lint.waitForFinished(-1));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    QFile xml(files.filePath(u"a.xml"_s));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&xml);
    QStringList columns;
    std::vector<QStringList> rows;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"column"_s)
            columns << reader.readElementText();
        else if (reader.name() == u"row"_s)
            rows.emplace_back();
        else if (reader.name() == u"cell"_s && !rows.empty())
            rows.back() << reader.readElementText();
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(columns.value(3), u"Normirani troškovi"_s);
    EXPECT_EQ(rows[0].value(0), u"Anic Ana"_s);
    EXPECT_EQ(rows[0].value(2), u"57061.34"_s);
    QFile html(files.filePath(u"a.html"_s));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    EXPECT_TRUE(page.contains(u"<th>Normirani troškovi</th>"_s));
    EXPECT_TRUE(page.contains(u"<td>Anic Ana</td>"_s));
    EXPECT_TRUE(page.contains(u"57.061,34"_s));
    QFile text(files.filePath(u"a.txt"_s));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(text.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[1].startsWith(u"Anic Ana"_s));
    EXPECT_TRUE(lines[1].contains(u"57.061,34"_s));
}

TEST_P(CollectiveRuns, AWorkContractRunCalculatesEachPersonAsAWorkContractOfNormedCosts)
{
    y(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv, strUgVrste_IKSifra, strUgVrste_OveravaSifra, "
      "strUgVrste_OdobravaSifra, strPPP_OVP, strUgVrste_FKSifra, blnUgVrste_PIO, prekidac, strUgVrste_EKSifra, "
      "strUgVrste_PEKSifra, strUgVrste_IzFSifra, strUgVrste_PIFSifra, strUgVrste_SPSifra, strUgVrste_ProgramSifra, "
      "strPASifra, strUgVrste_VrstaIspl, curUgVrste_Iznos, strUgVrste_BrUgovora, strUgVrste_EK7Sifra) values "
      "('UgVrste', 'U01', 1, 'Predavanja', 'IK1', 'OV', 'OD', '601', 'F1', 1, 0, '423591', '01', '01', '0', 'SP1', "
      "'PR1', 'PA1', 'u bruto iznosu', 5000, 'U-1', '121111')"_s);
    y(u"update zaposleni set strUgVrste_Sifra='U01', strUgVrste_BrUg=if(Sifra='0001', 'OWN', '') "
      "where Sifra in ('0001', '0002')"_s);
    y(u"update zaposleni set curUgVrste_Iznos=if(Sifra='0001', 10000, 0) where Sifra in ('0001', '0002')"_s);
    admin.commit();

    // Without the contract constants: message 2062, nothing written.
    EXPECT_EQ(runFromMenu(u"UgovorDelo"_s, u"Kreirajtezbirniobracun1"_s, u"U01"_s, 1).size(), 1);
    EXPECT_EQ(one(u"select count(*) from ugovorigl"_s), "0");

    y(u"update sifrarnici set AutoriPD=10, AutoriPIO=25, Porodiljsko=10, KorektivniFaktor=20 "
      "where Sifrarnik='Konstante'"_s);
    admin.commit();
    EXPECT_EQ(runFromMenu(u"UgovorDelo"_s, u"Kreirajtezbirniobracun1"_s, u"U01"_s, 0), QStringList());
    EXPECT_EQ(one(u"select BrojObracuna, VrstaUgovora, SifraVrstaUgovora, VrstaObracuna, date(DatumIsplate), IK, FK, "
                  "strPPP_OVP, Bruto, IznosNormTroskova, PorezDohodak, DoprinosPIO, RecFin from ugovorigl"_s),
              std::string("1|delo|U01|normirani|2024-03-10|IK1|") + (pb() ? "" : "F1")
                  + "|601|12500.00|2500.00|1000.00|2500.00|0");
    // The person's own amount and contract number, else the sub-kind's; the
    // standard edition keeps the project on the line and no FK or program
    // activity.
    EXPECT_EQ(rows(u"select SifraZaposlenog, BrojDokumenta, Brojugovora, Iznos, BrutoDelo, Bruto, IznosNormTroskova, "
                   "OporeziviPrihod, PorezDohodak, DoprinosPIO, Neto, Konto, SP, coalesce(strFK, ''), "
                   "coalesce(strPASifra, ''), strProgram_Sifra, KontoPlac from ugovoristavke order by BrojDokumenta"_s),
              QStringList({u"0001|1|OWN|10000.00|10000.00|8333.33|1666.67|6666.66|666.67|1666.66|6000.00|423591|%1|%2|%3|PR1|121111"_s,
                           u"0002|2|U-1|5000.00|5000.00|4166.67|833.33|3333.34|333.33|833.34|3000.00|423591|%1|%2|%3|PR1|121111"_s})
                  .join(u'\n')
                  .arg(pb() ? QString() : u"SP1"_s, pb() ? u"F1"_s : QString(), pb() ? u"PA1"_s : QString())
                  .toStdString());
    EXPECT_EQ(one(u"select Neto from ugovorigl"_s),
              one(u"select sum(Neto) from ugovoristavke"_s)) << "the header's totals are its lines'";
    TfrmBrenvik_UgZbirni* f = runWindow();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->cxGrid3->rowCount(), 2);
    EXPECT_EQ(f->cxGrid3->item(0, 3)->text(), u"1.666,67"_s) << "the normed costs";
    EXPECT_EQ(f->cxGrid3->item(0, 9)->text(), QString()) << "no reduction column for work contracts";
    EXPECT_EQ(one(u"select count(*) from priloggla5"_s), "0") << "a work-contract run makes no requests";
}

TEST_P(CollectiveRuns, TheEditionsStoreTheMonthAndTheClassificationEachInItsOwnWay)
{
    y(u"update zaposleni set strUgVrste_FKSifra='F1' where Sifra='P01'"_s);
    y(u"insert into kvote (Konto, FK, strProgram, strPA, strSP, m1, m1TK) values "
      "('423', 'F1', '', 'PA1', '', 1e9, 1e9), ('423', 'F1', '', '', '', 1e9, 1e9)"_s);
    admin.commit();
    ui::ScriptedPrompter p;
    p.expectModalRun();
    QTimer::singleShot(0, [&] {
        auto& d = TfrmBrenvik_HelpPregled::of(*podaci);
        d.cxLookupComboBox2->setCurrentIndex(d.cxLookupComboBox2->findData(u"P01"_s));
        d.cxDateEdit2->setDate(QDate(2024, 1, 20));
        d.cxDateEdit9->setDate(QDate(2024, 1, 25));
        d.cxComboBox2->setCurrentIndex(0); // "Januar"
        d.Label4->click();
    });
    window->SwitchModule(nullptr, window->menu(u"Plate"_s));
    item(u"MenuItem263"_s)->trigger();
    EXPECT_EQ(p.problems(), "");
    // January: 1 (the standard edition 0). The requests' classification
    // comes from the lines (the standard edition's from its header, which
    // alone carries it there).
    EXPECT_EQ(one(u"select intMesec, FK from ugovorigl"_s), pb() ? "1|" : "0|F1");
    EXPECT_EQ(one(u"select count(*) from ugovoristavke where coalesce(strFK, '')='F1'"_s), pb() ? "3" : "0");
    EXPECT_EQ(rows(u"select distinct s.FK from prilogstavke5 s union select distinct s.FK from prilogstavke s"_s),
              "F1");
    EXPECT_EQ(rows(u"select distinct date(dattimCreated) = curdate() from priloggla5"_s), pb() ? "0" : "1");
    EXPECT_EQ(rows(u"select distinct date(DatumIsplate) from priloggla"_s), pb() ? "2024-01-25" : "2024-01-20");
}

INSTANTIATE_TEST_SUITE_P(BothEditions, CollectiveRuns,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
