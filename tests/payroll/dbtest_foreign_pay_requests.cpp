// The Treasury requests of a foreign-pay calculation: per net-pay order and
// per cost-kind order above 0 a commitment and a payment request drawing on
// it, in both editions; the tax orders get none; generated once, also by
// two workstations at the same moment; deleted only while they are there
// and unpaid, as they are when the deletion locks the calculation.

#include "../requests/at_once.h"

#include "payroll/ForeignPayPosting.h"
#include "payroll/ForeignPayLine.h"
#include "payroll/ForeignPayRequests.h"
#include "payroll/ForeignPayReversals.h"
#include "codelists/CodeLists.h"
#include "ledger/Journals.h"
#include "requests/data/BudgetChecks.h"
#include "requests/lists/CommandRows.h"
#include "testutil/ClosedBooks.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/DraftSession.h"
#include "requests/data/RequestNumbers.h"
#include "testutil/CheckingPrompter.h"
#include "testutil/PodaciWorld.h"
#include "testutil/QtPrinters.h"
#include "testutil/TestDb.h"
#include "testutil/YearTablesEmptied.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using podacitest::Workstation;

class ForeignPayRequests : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"insert into kor (Broj, SifraDir, SifraOpstine, PIB) values (1, '54321', '70092', '100200300')"_s);
        // The general constants: the commission and the bank NBS1 of the net
        // pay, with its account in the list of banks.
        inYear(u"insert into devplate_konst (strVrsta, dblProvizija, strKonto1, strNBS_Sifra, strNBC_PozivNaBroj) values"
          " ('DevZarKonst', 0.4, '131211', 'NBS1', '97-555')"_s);
        inYear(u"insert into zaposleni (Status, Sifra, Naziv, ZiroRacun) values ('Banke', 'NBS1', 'Narodna banka',"
          " '908-1-11')"_s);
        // Calculation 3, paid on 15 July; its orders: a net order, a tax
        // order, a net order of 0 and an order of cost kind 250.
        inYear(u"insert into devzar_zagl (Record, intBrojObracuna, datDatum, datDatumIsplate, intMesec, strOdobravaSifra,"
          " strOveravaSifra, blnZahtevi) values (9, 3, '2024-06-30', '2024-07-15', 5, 'O1', 'V1', 0)"_s);
        inYear(u"insert into devzar_izv_virmani (RecGla, strVrsteTr_Sifra, blnPorIDopr, curIznos, strDK, strFK, strEK4,"
          " strEK2, strIzF, strRacun, strModel, strProzivNaBroj, strSifraPlacanja, strPrimaoc_Sifra, strIK, strPIF,"
          " strPEK, strSP, strKonto7, strBrDok, strProgram_Sifra, strPASifra) values"
          " (9, '001TDZ', 0, 132023.50, '54321', '133', '411115', '237111', '01', '908-1-11', '97', '97-555', '240',"
          "  'NBS1', '', '00', '', '', '791111', 'UG-5', '0601', '0001'),"
          " (9, '001TDZ', 1, 999, '54321', '133', '411111', '231211', '01', '840-711', '97', '97-1', '254', 'JR1', '',"
          "  '00', '', '', '791111', '', '0601', '0001'),"
          " (9, '001TDZ', 0, 0, '54321', '133', '411115', '237111', '01', '908-1-11', '97', '97-555', '240', 'NBS1',"
          "  '', '00', '', '', '791111', '', '0601', '0001'),"
          " (9, '250', 0, 29550, '54321', '133', '422111', '232111', '01', '908-1-11', '97', '97-555', '240', 'NBS1', '',"
          "  '00', '', '', '791111', '', '0601', '0001')"_s);
        inYear(u"insert into devzar_stavke (RecGla, strZap_Sifra, dblKoefDev, dblKoefDev2, dblKoefDin, dblKurs,"
          " strProgram_Sifra, strFK, strPASifra) values (9, 'Z1', 8, 100, 10, 117.25, '0601', '133', '0001')"_s);
        // The commitments are at 41 in the series without a prefix.
        inYear(u"insert into priloggla5 (BrojNaloga, BrojZahteva) values (41, '000041')"_s);
        // The budget lines of the net pay and of the cost kind have their
        // quotas: the requests' commitments pass the budget check.
        QString months, quotas;
        for (int m = 1; m <= 12; ++m) {
            months += u", m%1, m%1TK"_s.arg(m);
            quotas += u", 1000000, 1000000"_s;
        }
        for (const QString& konto : {u"411"_s, u"422"_s})
            inYear(u"insert into kvote (Konto, FK, strProgram, strPA, strSP"_s + months + u") values ('"_s + konto
                   + u"', '133', '0601', '0001', ''"_s + quotas + u')');
    }

    Workstation& station(int id)
    {
        Workstation& w = login(id, u"user"_s + QString::number(id), u"Ana Anic"_s);
        w.session.RequestPrefix = QString();
        w.now = QDateTime(QDate(2024, 8, 2), QTime(9, 0));
        // The budget checks' edition is set where the data module lives, as
        // the program sets it when it starts.
        requests::SetBudgetEdition(*w, core::Edition::ProgramBudget);
        return w;
    }
};

TEST_F(ForeignPayRequests, EachPaidOrderGetsACommitmentAndAPaymentRequestInEitherEdition)
{
    struct Case {
        core::Edition edition;
        QString paid, created, document, due, program, activity, ek2;
    };
    const Case cases[] = {
        {core::Edition::ProgramBudget, u"2024-07-15"_s, u"2024-06-30"_s, u"2024-07-15"_s, u"15.07|2024-07-15"_s,
         u"0601"_s, u"0001"_s, u"237111"_s},
        // No payment date: the calculation's date is paid; made and dated today.
        {core::Edition::Standard, u"2024-06-30"_s, u"2024-08-02"_s, u"2024-08-02"_s, u"30.06|2024-06-30"_s, u""_s,
         u""_s, u""_s},
    };
    int id = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.edition));
        testutil::EmptyYearTables(admin, u"Kor1God2024"_s, {u"priloggla"_s, u"prilogstavke"_s, u"prilogstavke5"_s, u"prilogveza"_s});
        inYear(u"delete from priloggla5 where BrojNaloga > 41"_s);
        inYear(u"update devzar_zagl set blnZahtevi = 0"_s);
        Workstation& w = station(id++);
        requests::SetBudgetEdition(*w, c.edition);
        EXPECT_EQ(payroll::GenerateForeignPayRequests(*w, 9, c.edition), 2);

        // The commitments: 42 and 43, amount the order's plus the commission.
        EXPECT_EQ(yearRows(u"select BrojNaloga, BrojZahteva, Iznos, vrstaDod, RecFinDod, SifraKomitenta, RacunKomitenta,"
                       " GenBroj, Modul, BrojDok, SifraKorisnika, Odobrava, Overava, DatumIsplate, date(dattimCreated),"
                       " date(dattimDokument), strDocType, Priprema, pripremaDatum from priloggla5 where BrojNaloga > 41"
                       " order by BrojNaloga"_s),
                  (QStringList{u"42|000042|132023.90|devzar|3|NBS1|908-1-11|97-555|97|UG-5|54321|O1|V1|%1|%2|%3|05|"
                               "Ana Anic|2024-08-02"_s.arg(c.paid, c.created, c.document),
                               u"43|000043|29550.40|devzar|3|NBS1|908-1-11|97-555|97||54321|O1|V1|%1|%2|%3|05|Ana Anic|"
                               "2024-08-02"_s.arg(c.paid, c.created, c.document)}));
        EXPECT_EQ(yearRows(u"select g.BrojZahteva, s.RedniBroj, s.EK, s.FK, s.Iznos, s.Opis, concat(s.DatumPlacanja, '|',"
                       " s.DatPl), coalesce(s.strProgram_Sifra, ''), coalesce(s.PASifra, ''), coalesce(s.EK2, ''), s.DK"
                       " from prilogstavke5 s join priloggla5 g on g.Record = s.RecFin order by g.BrojNaloga"_s),
                  (QStringList{u"000042|1|411115|133|132023.90|Uplata Neto devizne zarade br: 3|%1|%2|%3|%4|54321"_s
                                   .arg(c.due, c.program, c.activity, c.ek2),
                               u"000043|1|422111|133|29550.40|Uplata Troskova devizne zarade br: 3|%1|%2|%3|%4|54321"_s
                                   .arg(c.due, c.program, c.activity, c.edition == core::Edition::Standard
                                                                          ? QString() : u"232111"_s)}));
        // The payment requests draw on them; each line splits on its accounts.
        EXPECT_EQ(yearRows(u"select g.BrojZahteva, g.strBrojZahtevaPO, g.strSvrha, g.Iznos, g.DatumIsplate, s.BrojZahteva,"
                       " s.PodRB, s.Iznos, coalesce(s.strProgram_Sifra, ''), coalesce(s.PASifra, '')"
                       " from priloggla g join prilogstavke s on s.RecFin = g.Record order by g.BrojNaloga"_s),
                  (QStringList{u"000001|000042|Uplata Neto devizne zarade br: 3|132023.90|%1|000042|01|132023.90|%2|%3"_s
                                   .arg(c.paid, c.program, c.activity),
                               u"000002|000043|Uplata Troskova devizne zarade br: 3|29550.40|%1|000043|01|29550.40|%2|"
                               "%3"_s.arg(c.paid, c.program, c.activity)}));
        EXPECT_EQ(yearRows(u"select v.Vrsta, v.SifraKonta, v.Iznos from prilogveza v join prilogstavke s on s.Record ="
                       " v.RecGla order by s.Record, v.Vrsta"_s),
                  (QStringList{u"EK|237111|132023.90"_s, u"IF|791111|132023.90"_s, u"EK|232111|29550.40"_s,
                               u"IF|791111|29550.40"_s}));
        EXPECT_EQ(yearRows(u"select blnZahtevi from devzar_zagl where Record = 9"_s), QStringList{u"1"_s});
    }
}

TEST_F(ForeignPayRequests, RequestsAreMadeOnceAndACalculationWithoutPaidOrdersIsStillMarked)
{
    Workstation& w = station(7);
    ASSERT_EQ(payroll::GenerateForeignPayRequests(*w, 9, core::Edition::ProgramBudget), 2);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_EQ(payroll::GenerateForeignPayRequests(*w, 9, core::Edition::ProgramBudget), -1);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Na osnovu ovog obračuna vec su napravljeni zahtevi.\r\nOperacija otkazana!"_s);
    }
    EXPECT_EQ(yearRows(u"select count(*) from priloggla"_s), QStringList{u"2"_s});

    // Only tax orders and orders of 0: no request, and the step is done.
    inYear(u"insert into devzar_zagl (Record, intBrojObracuna, datDatum, blnZahtevi) values (10, 4, '2024-06-30', 0)"_s);
    inYear(u"insert into devzar_stavke (RecGla, dblKoefDev, dblKoefDev2, dblKoefDin, dblKurs, strProgram_Sifra,"
      " strFK, strPASifra) values (10, 8, 100, 10, 117.25, '0601', '133', '0001')"_s);
    inYear(u"insert into devzar_izv_virmani (RecGla, strVrsteTr_Sifra, blnPorIDopr, curIznos) values (10, '001TDZ', 1, 50),"
      " (10, '001TDZ', 0, 0)"_s);
    EXPECT_EQ(payroll::GenerateForeignPayRequests(*w, 10, core::Edition::ProgramBudget), 0);
    EXPECT_EQ(yearRows(u"select count(*) from priloggla5 where RecFinDod = 4"_s), QStringList{u"0"_s});
    EXPECT_EQ(yearRows(u"select blnZahtevi from devzar_zagl where Record = 10"_s), QStringList{u"1"_s});
}

// What the requests need and the line or the constants lack is named at
// once, each with where it is entered; nothing is written. A coefficient or
// a rate below zero would pay a negative net.
TEST_F(ForeignPayRequests, EverythingTheRequestsLackIsNamedAtOnceAndNothingIsWritten)
{
    inYear(u"insert into zaposleni (Status, Sifra, Ime, Prezime) values ('stalno zaposlen', 'Z1', 'Ana', 'Anic')"_s);
    const QString head = u"Zahtevi nisu napravljeni:\r\n"_s;
    const QString card = u"\r\nUnosi se na kartici zaposlenog u „Popis zaposlenih”, u grupi „Devizne zarade”."_s;
    const QString cards = u"\r\nUnose se na kartici zaposlenog u „Popis zaposlenih”, u grupi „Devizne zarade”."_s;
    const QString rateWhere = u"\r\nKurs se unosi u „Administracija deviznih zarada”, za vrstu troška „Devizne zarade”."_s;
    const QString again = u"\r\nPosle unosa ponovo sačuvajte stavku obračuna."_s;
    const QString tail = u"\r\nOperacija otkazana."_s;
    const QString bank = u"Nije unesen primalac neto zarade (banka): „Devizne zarade” → „Sifarnici” → „Konstante (opste)”, "
                         "polje „NBS:”."_s;
    struct Case {
        const char* what;
        const char* broken; ///< statements run on the year before the generation
        QString message;
    };
    // The line's values as it was stored (each checked as the line's save
    // checks the employee's), and the constants as they stand now.
    const Case cases[] = {
        {"no foreign coefficient", "update devzar_stavke set dblKoefDev = null",
         head + u"Zaposleni Z1 Ana Anic nema popunjenu vrednost za devizni koeficijent."_s + card + again + tail},
        {"no point value", "update devzar_stavke set dblKoefDev2 = null",
         head + u"Zaposleni Z1 Ana Anic nema popunjenu vrednost za devizni koeficijent 2."_s + card + again + tail},
        {"no dinar coefficient", "update devzar_stavke set dblKoefDin = null",
         head + u"Zaposleni Z1 Ana Anic nema popunjenu vrednost za dinarski koeficijent."_s + card + again + tail},
        {"no rate", "update devzar_stavke set dblKurs = null",
         head + u"Zaposleni Z1 Ana Anic nema popunjen kurs."_s + rateWhere + again + tail},
        {"two coefficients", "update devzar_stavke set dblKoefDev = 0, dblKoefDin = null",
         head + u"Zaposleni Z1 Ana Anic nema popunjenu vrednost za devizni koeficijent i dinarski koeficijent."_s
             + cards + again + tail},
        {"a rate below zero", "update devzar_stavke set dblKurs = -117.25",
         head + u"Zaposleni Z1 Ana Anic ima kurs manji od nule."_s + rateWhere + again + tail},
        {"a coefficient below zero and no bank of the net pay",
         "update devzar_stavke set dblKoefDev = -8; update devplate_konst set strNBS_Sifra = ''",
         head + u"Zaposleni Z1 Ana Anic ima vrednost manju od nule za devizni koeficijent."_s + card + again
             + u"\r\n"_s + bank + tail},
        {"no bank of the net pay", "update devplate_konst set strNBS_Sifra = null", head + bank + tail},
        // The program budget's line without its program and classification,
        // and on both an activity and a project.
        {"a line without its budget line",
         "update devzar_stavke set strProgram_Sifra = null, strFK = '', strSP = '0001'",
         head + u"Stavka zaposlenog Z1 Ana Anic nema „Šifra programa” i „Funkc. klasifikacija”.\r\nStavka "
                "zaposlenog Z1 Ana Anic: "_s
             + payroll::kActivityOrProject
             + u"\r\nBudžetska linija stavke unosi se na stranici „Pojedinacni prikaz” prozora „Obracun deviznih "
               "zarada”."_s
             + again + tail},
        {"the bank without its account", "update zaposleni set ZiroRacun = '' where Status = 'Banke'",
         head + u"Primalac neto zarade (banka) [NBS1] nema račun: „Pomocni sifarnici” → „Popis banaka”."_s + tail},
    };
    const QString restore = u"update devzar_stavke set dblKoefDev = 8, dblKoefDev2 = 100, dblKoefDin = 10, dblKurs = 117.25,"
                            " strProgram_Sifra = '0601', strFK = '133', strSP = '';"
                            " update devplate_konst set strNBS_Sifra = 'NBS1';"
                            " update zaposleni set ZiroRacun = '908-1-11' where Status = 'Banke'"_s;
    Workstation& w = station(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& statement : QString::fromUtf8(c.broken).split(u"; "_s))
            inYear(statement);
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_EQ(payroll::GenerateForeignPayRequests(*w, 9, core::Edition::ProgramBudget), -1);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, c.message);
        EXPECT_EQ(yearRows(u"select (select count(*) from priloggla), (select count(*) from priloggla5), blnZahtevi"
                           " from devzar_zagl where Record = 9"_s),
                  QStringList{u"0|1|0"_s});
        for (const QString& statement : restore.split(u"; "_s))
            inYear(statement);
    }
    EXPECT_EQ(payroll::GenerateForeignPayRequests(*w, 9, core::Edition::ProgramBudget), 2);
}

// The orders were made while the general constants named no bank (the
// lines calculated then); the bank entered afterwards reaches the requests
// of the next try, without the lines being saved again.
TEST_F(ForeignPayRequests, ABankEnteredAfterTheFirstTryReachesTheRequestsOfTheNext)
{
    inYear(u"update devzar_izv_virmani set strPrimaoc_Sifra = '', strRacun = '', strProzivNaBroj = ''"
           " where blnPorIDopr = 0"_s);
    inYear(u"update devplate_konst set strNBS_Sifra = '', strNBC_PozivNaBroj = ''"_s);
    Workstation& w = station(7);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_EQ(payroll::GenerateForeignPayRequests(*w, 9, core::Edition::ProgramBudget), -1);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_TRUE(p.prompts[0].text.contains(u"„Konstante (opste)”, polje „NBS:”"_s)) << p.prompts[0].text.toStdString();
    }
    // "NBS:" and "NBS (Poziv na broj):" entered in "Konstante (opste)".
    inYear(u"update devplate_konst set strNBS_Sifra = 'NBS1', strNBC_PozivNaBroj = '97-777'"_s);
    EXPECT_EQ(payroll::GenerateForeignPayRequests(*w, 9, core::Edition::ProgramBudget), 2);
    EXPECT_EQ(yearRows(u"select concat(SifraKomitenta, '|', RacunKomitenta, '|', GenBroj) from priloggla5"
                       " where BrojNaloga > 41 order by BrojNaloga"_s),
              (QStringList{u"NBS1|908-1-11|97-777"_s, u"NBS1|908-1-11|97-777"_s}));
    EXPECT_EQ(yearRows(u"select concat(SifraKomitenta, '|', RacunKomitenta) from priloggla order by BrojNaloga"_s),
              (QStringList{u"NBS1|908-1-11"_s, u"NBS1|908-1-11"_s}));
    // The tax orders keep their own payees.
    EXPECT_EQ(yearRows(u"select strPrimaoc_Sifra from devzar_izv_virmani where blnPorIDopr = 1"_s),
              QStringList{u"JR1"_s});
}

TEST_F(ForeignPayRequests, TwoWorkstationsAtOnceWriteTheRequestsOnce)
{
    Workstation& a = station(7);
    Workstation& b = station(8);
    attest::CountingPrompter p;
    const auto outcome = attest::atOnce([&](int who) {
        try {
            const int written =
                payroll::GenerateForeignPayRequests(*(who == 0 ? a : b), 9, core::Edition::ProgramBudget);
            return written < 0 ? attest::Outcome::Refused : attest::Outcome::Stored;
        } catch (const std::exception&) {
            return attest::Outcome::Failed;
        }
    });
    EXPECT_EQ(attest::stored(outcome), 1);
    EXPECT_NE(outcome.first, attest::Outcome::Failed);
    EXPECT_NE(outcome.second, attest::Outcome::Failed);
    EXPECT_EQ(p.texts, QStringList{u"Na osnovu ovog obračuna vec su napravljeni zahtevi.\r\nOperacija otkazana!"_s});
    EXPECT_EQ(yearRows(u"select count(*), count(distinct BrojZahteva) from priloggla5 where BrojNaloga > 41"_s),
              QStringList{u"2|2"_s});
    EXPECT_EQ(yearRows(u"select count(*) from priloggla"_s), QStringList{u"2"_s});
}

// A refusal of the generation or of the deletion waits for the user with the
// calculation's row and the request series free: another workstation
// working on them meanwhile neither waits nor fails.
TEST_F(ForeignPayRequests, ARefusalWaitsForTheUserWithTheCalculationAndTheSeriesFree)
{
    const struct {
        const char* name;
        const char* state;  ///< besides requests generated or not
        bool generated;
        bool deletion;
        QString refusal;
    } cases[] = {
        {"generated again", "", true, false,
         u"Na osnovu ovog obračuna vec su napravljeni zahtevi.\r\nOperacija otkazana!"_s},
        {"a line without the rate", "update devzar_stavke set dblKurs = null where RecGla = 9", false, false,
         u"Zahtevi nisu napravljeni:\r\nZaposleni Z1 nema popunjen kurs.\r\nKurs se unosi u „Administracija deviznih "
         "zarada”, za vrstu troška „Devizne zarade”.\r\nPosle unosa ponovo sačuvajte stavku obračuna.\r\n"
         "Operacija otkazana."_s},
        {"no bank of the net pay", "update devplate_konst set strNBS_Sifra = ''", false, false,
         u"Zahtevi nisu napravljeni:\r\nNije unesen primalac neto zarade (banka): „Devizne zarade” → „Sifarnici” → "
         "„Konstante (opste)”, polje „NBS:”.\r\nOperacija otkazana."_s},
        {"deleted without requests", "", false, true,
         u"Na osnovu ovog obračuna nisu generiani zahtevi.\r\nOperacija otkazana"_s},
        {"deleted once paid", "update devzar_zagl set blnKnjPlac = 1 where Record = 9", true, true,
         u"Na osnovu ovog obračuna je generisano knjiženje plaćanja.\r\nOperacija otkazana"_s},
    };
    Workstation& w = station(7);
    Workstation& other = station(8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::EmptyYearTables(admin, u"Kor1God2024"_s, {u"priloggla"_s, u"prilogstavke"_s, u"prilogstavke5"_s, u"prilogveza"_s});
        inYear(u"delete from priloggla5 where BrojNaloga > 41"_s);
        inYear(u"update devzar_zagl set blnZahtevi = 0, blnKnjPlac = 0"_s);
        inYear(u"update devzar_stavke set dblKurs = 117.25 where RecGla = 9"_s);
        inYear(u"update devplate_konst set strNBS_Sifra = 'NBS1'"_s);
        if (c.generated) {
            ASSERT_EQ(payroll::GenerateForeignPayRequests(*w, 9, core::Edition::ProgramBudget), 2);
        }
        if (*c.state)
            inYear(QString::fromLatin1(c.state));
        testutil::CheckingPrompter p([&] {
            EXPECT_TRUE(testutil::RowsFree(admin, u"Kor1God2024.devzar_zagl"_s, u"Record = 9"_s));
            for (const QString& series : {u"priloggla"_s, u"priloggla5"_s})
                EXPECT_FALSE(db::NamedLock::isHeld(other->budzet, requests::RequestNumber::lockName(series)))
                    << series.toStdString();
        });
        p.expectMessage();
        if (c.deletion)
            EXPECT_FALSE(payroll::DeleteForeignPayRequests(w->budzet, 9));
        else
            EXPECT_EQ(payroll::GenerateForeignPayRequests(*w, 9, core::Edition::ProgramBudget), -1);
        EXPECT_EQ(p.checked, 1);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, c.refusal);
    }
}

// Ana has answered Yes to "Brisanje zahteva"; meanwhile another workstation
// deleted the requests or posted their payment, or its payment commits while
// Ana's deletion waits for the calculation's row. Each is refused with its
// reason and deletes nothing: a paid request deleted would be generated and
// paid again.
TEST_F(ForeignPayRequests, TheDeletionReadsTheFlagsAsTheyAreWhenItLocksTheCalculation)
{
    // The payment's posting line: the net order's liability.
    inYear(u"insert into devzar_izv_nalozi (RecGla, strParam, strDK, strFK, strEK, strIzF, curDug, curPotr, datDatumObr,"
           " strVrsteTr_Sifra, blnPorIDopr, strEK4, strEK7) values (9, '12', '54321', '133', '237111', '01', 0,"
           " 132023.50, '2024-06-30', '001TDZ', 0, '411115', '791111')"_s);
    const QString noRequests = u"Na osnovu ovog obračuna nisu generiani zahtevi.\r\nOperacija otkazana"_s;
    const QString paid = u"Na osnovu ovog obračuna je generisano knjiženje plaćanja.\r\nOperacija otkazana"_s;
    struct Case {
        const char* name;
        std::function<void(Workstation& other)> meanwhile; ///< empty: the payment commits while Ana waits
        QString refusal;
        QString left; ///< requests, commitments and `blnZahtevi|blnKnjPlac` afterwards
    };
    const std::vector<Case> cases = {
        {"deleted on the other workstation",
         [](Workstation& other) { EXPECT_TRUE(payroll::DeleteForeignPayRequests(other->budzet, 9)); }, noRequests,
         u"0|0|0|0"_s},
        {"paid on the other workstation",
         [](Workstation& other) { EXPECT_GT(payroll::PostForeignPayPayment(other->budzet, 9, QDate(2024, 7, 15)), 0); },
         paid, u"2|2|1|1"_s},
        {"paid on the other workstation while the deletion waits", {}, paid, u"2|2|1|1"_s},
    };
    int id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::EmptyYearTables(admin, u"Kor1God2024"_s, {u"priloggla"_s, u"prilogstavke"_s, u"prilogstavke5"_s, u"prilogveza"_s,
                                                       u"finglava"_s, u"finstavke"_s});
        inYear(u"delete from priloggla5 where BrojNaloga > 41"_s);
        inYear(u"update devzar_zagl set blnZahtevi = 0, blnKnjPlac = 0"_s);
        Workstation& ana = station(id++);
        Workstation& other = station(id++);
        ASSERT_EQ(payroll::GenerateForeignPayRequests(*ana, 9, core::Edition::ProgramBudget), 2);
        {
            ui::ScriptedPrompter p;
            if (c.meanwhile) {
                c.meanwhile(other);
                p.expectMessage();
                EXPECT_FALSE(payroll::DeleteForeignPayRequests(ana->budzet, 9));
            } else {
                // The other workstation's payment holds the calculation's row
                // and commits once Ana's deletion waits for it.
                testutil::HeldUnit paying(ana->budzet, [](db::Connection& theirs) {
                    theirs.exec(u"update Kor1God2024.devzar_zagl set blnKnjPlac = 1 where Record = 9"_s);
                });
                p.expectMessage();
                EXPECT_FALSE(payroll::DeleteForeignPayRequests(ana->budzet, 9));
                paying.finish();
            }
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_EQ(p.prompts.front().text, c.refusal);
        }
        EXPECT_EQ(yearRows(u"select concat((select count(*) from priloggla), '|', (select count(*) from priloggla5 "
                           "where BrojNaloga > 41), '|', blnZahtevi, '|', blnKnjPlac) from devzar_zagl where Record = 9"_s),
                  QStringList{c.left});
    }
}

// The budget line's quota through July for the calculation's accounts (411
// and 422 of FK 133, program 0601, activity 0001), all of it in June (the
// standard edition pays on the calculation's date, 30 June), and the
// refusal option.
class ForeignPayBudget : public ForeignPayRequests {
protected:
    void quota(const QString& konto, double july)
    {
        QString months;
        for (int m = 1; m <= 12; ++m)
            months += u", m%1 = %2, m%1TK = %2"_s.arg(m).arg(m == 6 ? db::sql::number(july) : u"0"_s);
        inYear(u"update kvote set "_s + months.mid(2) + u" where Konto = "_s + db::sql::text(konto));
    }
    void refuse(bool on) { admin.exec(u"update konfiguracija.opcije set AprKvZabrana="_s + (on ? u"1"_s : u"0"_s)); }

    /// The liability lines the calculation's posting and its payment read:
    /// the net pay, its tax and a cost, each with its expense and revenue
    /// accounts.
    void orders()
    {
        inYear(u"insert into devzar_izv_nalozi (RecGla, strParam, strDK, strFK, strEK, strIzF, curDug, curPotr,"
               " datDatumObr, strVrsteTr_Sifra, blnPorIDopr, strEK4, strEK7, strProgram_Sifra, strPASifra, strOpis)"
               " values (9, '12', '54321', '133', '237111', '01', 0, 132023.50, '2024-06-30', '001TDZ', 0, '411115',"
               " '791111', '0601', '0001', 'Neto'),"
               " (9, '13', '54321', '133', '231211', '01', 0, 999, '2024-06-30', '001TDZ', 1, '411111', '791111',"
               " '0601', '0001', 'Porez'),"
               " (9, '14', '54321', '133', '232111', '01', 0, 29550, '2024-06-30', '250', 0, '422111', '791111',"
               " '0601', '0001', 'Trosak')"_s);
    }

    /// The refusal of one cent more than budget line `konto` of July has
    /// left, after `left` passed: its lines of the five amounts.
    std::string oneCentMore(Workstation& w, const QString& konto, core::Money left)
    {
        const requests::BudgetCodes codes{u"133"_s, u"0601"_s, u"0001"_s, u""_s};
        const QDate july(2024, 7, 15);
        {
            requests::BudgetLineHold hold(*w);
            EXPECT_TRUE(requests::CheckQuotaAvailable(*w, 1, konto, july, left, codes));
        }
        ui::ScriptedPrompter p;
        p.expectMessage();
        {
            requests::BudgetLineHold hold(*w);
            EXPECT_FALSE(requests::CheckQuotaAvailable(*w, 1, konto, july, left + core::Money::fromCents(1), codes));
        }
        if (p.prompts.size() != 1u)
            return "no refusal";
        return p.prompts[0].text.split(u"\r\n"_s).mid(1).join(u'\n').toStdString();
    }
};

// The requests' commitments use the budget line: the line's check refuses
// them as it refuses a request typed by hand, and its message waits until
// the series and the line are free; nothing is written. With the refusal
// off the overrun is said and the requests are written.
TEST_F(ForeignPayBudget, TheRequestsPassTheBudgetCheckOfTheirLines)
{
    quota(u"411"_s, 7000);
    quota(u"422"_s, 30000);
    for (const bool refusing : {true, false}) {
        SCOPED_TRACE(refusing ? "refused" : "warned");
        refuse(refusing);
        Workstation& w = station(refusing ? 7 : 8);
        Workstation& other = station(refusing ? 9 : 10);
        testutil::CheckingPrompter p([&] {
            EXPECT_TRUE(testutil::RowsFree(admin, u"Kor1God2024.devzar_zagl"_s, u"Record = 9"_s));
            EXPECT_FALSE(db::NamedLock::isHeld(other->budzet, requests::RequestNumber::lockName(u"priloggla5"_s)));
            EXPECT_EQ(requests::HeldBudgetLines(*w), 0);
        });
        p.expectMessage();
        EXPECT_EQ(payroll::GenerateForeignPayRequests(*w, 9, core::Edition::ProgramBudget), refusing ? -1 : 2);
        ASSERT_EQ(p.prompts.size(), 1u) << p.problems();
        EXPECT_TRUE(p.prompts[0].text.startsWith(
            (refusing ? u""_s : u"Upozorenje!!!\r\n"_s)
            + u"Iznos je prekoracio dozvoljenu kvotu FK [133] za konto [411] zakljucno sa mesecom [07]\r\n"_s))
            << p.prompts[0].text.toStdString();
        EXPECT_TRUE(p.prompts[0].text.contains(u"Iznos ove stavke [132.023,90]."_s)) << p.prompts[0].text.toStdString();
        EXPECT_EQ(yearRows(u"select concat((select count(*) from priloggla), '|', (select count(*) from priloggla5"
                           " where BrojNaloga > 41), '|', blnZahtevi) from devzar_zagl where Record = 9"_s),
                  QStringList{refusing ? u"0|0|0"_s : u"2|2|1"_s});
    }
}

// The payment of the calculation books the expenses its requests paid as
// theirs: the budget line counts the net and the costs once, by their
// commitments, and the tax that no request pays by the ledger; the
// requests are paid on the payment's date. The calculation's journal and
// the payment's leave every liability and the accruals at 0,00, in either
// edition. The payment's journal goes only by its own command.
TEST_F(ForeignPayBudget, ThePaymentCountsWhatItsRequestsPaidOnceAndClosesTheLiabilities)
{
    orders();
    quota(u"411"_s, 200000);
    quota(u"422"_s, 40000);
    refuse(true);
    int id = 7;
    for (const core::Edition edition : {core::Edition::ProgramBudget, core::Edition::Standard}) {
        SCOPED_TRACE(int(edition));
        testutil::EmptyYearTables(admin, u"Kor1God2024"_s, {u"priloggla"_s, u"prilogstavke"_s, u"prilogstavke5"_s, u"prilogveza"_s,
                                                       u"finglava"_s, u"finstavke"_s});
        inYear(u"delete from priloggla5 where BrojNaloga > 41"_s);
        inYear(u"update devzar_zagl set blnZahtevi = 0, blnKnjObr = 0, blnKnjPlac = 0"_s);
        Workstation& w = station(id++);
        requests::SetBudgetEdition(*w, edition);
        {
            ui::ScriptedPrompter p;
            ASSERT_EQ(payroll::GenerateForeignPayRequests(*w, 9, edition), 2) << p.problems();
        }
        ASSERT_GT(payroll::PostForeignPayCalculation(w->budzet, 9, QDate(2024, 6, 30)), 0);
        ASSERT_GT(payroll::PostForeignPayPayment(w->budzet, 9, QDate(2024, 7, 15)), 0);

        // 200 000,00 less 132 023,90 requested and 999,00 of tax posted.
        EXPECT_EQ(oneCentMore(w, u"411115"_s, core::Money::fromCents(6697710)),
                  "Iznos tekuce kvote [200.000,00].\n"
                  "Iznos na osnovu transfera sredstava [0,00] do ove stavke.\n"
                  "Iznos na osnovu preuzetih obaveza [132.023,90] do ove stavke.\n"
                  "Iznos na osnovu promena preuzetih obaveza [0,00] do ove stavke.\n"
                  "Iznos na osnovu placanja bez preuzete obaveze [0,00] do ove stavke.\n"
                  "Iznos iskljucivo iz pomocne knjige [-999,00] do ove stavke.\n"
                  "Iznos ove stavke [66.977,11].\n"
                  "Proracunata kvota [-0,01]\n"
                  "Iznos prekoračuje raspoloživo, pa ništa nije napravljeno ni snimljeno.\n"
                  "Operacija otkazana.");
        // 40 000,00 less 29 550,40 requested.
        EXPECT_EQ(oneCentMore(w, u"422111"_s, core::Money::fromCents(1044960)),
                  "Iznos tekuce kvote [40.000,00].\n"
                  "Iznos na osnovu transfera sredstava [0,00] do ove stavke.\n"
                  "Iznos na osnovu preuzetih obaveza [29.550,40] do ove stavke.\n"
                  "Iznos na osnovu promena preuzetih obaveza [0,00] do ove stavke.\n"
                  "Iznos na osnovu placanja bez preuzete obaveze [0,00] do ove stavke.\n"
                  "Iznos iskljucivo iz pomocne knjige [0,00] do ove stavke.\n"
                  "Iznos ove stavke [10.449,61].\n"
                  "Proracunata kvota [-0,01]\n"
                  "Iznos prekoračuje raspoloživo, pa ništa nije napravljeno ni snimljeno.\n"
                  "Operacija otkazana.");

        // Each paid expense names the request it pays and its commitment.
        EXPECT_EQ(yearRows(u"select concat(s.SifraKonta, '|', s.Dug, '|', coalesce(s.prilog, '-'), '|',"
                           " coalesce(s.prilogBr, '-'), '|', coalesce(s.BrZahteva, '-')) from finstavke s join finglava g"
                           " on g.Record = s.RecGla where g.VrstaDod = 'devzarPl' and s.SifraKonta like '4%'"
                           " order by s.SifraKonta, s.Dug"_s),
                  (QStringList{u"411111|999.000|-|-|-"_s, u"411115|0.400|2|000001|000042"_s,
                               u"411115|132023.500|2|000001|000042"_s, u"422111|0.400|2|000002|000043"_s,
                               u"422111|29550.000|2|000002|000043"_s}));
        EXPECT_EQ(yearRows(u"select concat(Placen, '|', DatumPlacanja) from priloggla union all select concat(Placen,"
                           " '|', DatumPlacanja) from priloggla5 where BrojNaloga > 41"_s),
                  QStringList(4, u"1|2024-07-15"_s));
        const closedbooks::Books books = closedbooks::ReadYearBooks(admin, u"Kor1God2024"_s);
        EXPECT_EQ(books.open, QStringList());
        EXPECT_EQ(books.journals, 2);
        EXPECT_EQ(books.unbalanced, 0);
        EXPECT_EQ(books.unaccounted, 0);

        // The payment's journal by hand from the journal list: refused, the
        // calculation still paid; its own command undoes it, and its
        // requests are unpaid again.
        codelists::CreateCodeListDatasets(*w, edition);
        ledger::CreateLedgerDatasets(*w, edition);
        db::Dataset& journals = *w->dataset(u"MyFinDokum"_s);
        journals.open();
        ASSERT_TRUE(journals.locate(u"SifraDokumenta"_s, u"056X3"_s));
        {
            ui::ScriptedPrompter p;
            p.expectMessage();
            EXPECT_THROW(journals.remove(), db::Abort);
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_EQ(p.prompts[0].text, u"Ovaj nalog nije dozvoljeno brisati, zato u sebi ima stavke generisane iz "
                                         "zahteva.\r\nOperacija otkazana."_s);
        }
        // Nor line by line from its lines: a line that pays a request as
        // one of the requests' lines, any other as the payment's.
        db::Dataset& lines = *w->dataset(u"MyFinStavke"_s);
        lines.open();
        const int written = lines.recordCount();
        ASSERT_EQ(written, 16);
        for (int i = 0; i < written; ++i) {
            lines.first();
            for (int at = 0; at < i; ++at)
                lines.next();
            SCOPED_TRACE(lines.field(u"SifraKonta"_s).asString().toStdString());
            ui::ScriptedPrompter p;
            p.expectMessage();
            EXPECT_THROW(lines.remove(), db::Abort);
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_EQ(p.prompts[0].text,
                      lines.field(u"prilog"_s).isNull()
                          ? u"Ovaj nalog nije dozvoljeno brisati, zato što je nastao knjiženjem obračuna ili dokumenta:"
                            " briše se poništavanjem tog knjiženja.\r\nOperacija otkazana."_s
                          : u"Ova stavka je generisana iz zahteva.\r\nOperacija otkazana"_s);
        }
        EXPECT_EQ(closedbooks::ReadYearBooks(admin, u"Kor1God2024"_s).open, QStringList());
        EXPECT_EQ(yearRows(u"select concat(blnKnjPlac, '|', (select count(*) from finglava where SifraDokumenta ="
                           " '056X3'), '|', (select count(*) from finstavke s join finglava g on g.Record = s.RecGla"
                           " where g.SifraDokumenta = '056X3')) from devzar_zagl where Record = 9"_s),
                  QStringList{u"1|1|16"_s});
        payroll::UnpostForeignPay(w->budzet, 9, true);
        EXPECT_EQ(yearRows(u"select distinct concat(Placen, '|', coalesce(DatumPlacanja, '-')) from priloggla"_s),
                  QStringList{u"0|-"_s});
        // The calculation's own journal carries no request: refused as a
        // posting of the calculation.
        journals.refresh();
        ASSERT_TRUE(journals.locate(u"SifraDokumenta"_s, u"055X3"_s));
        {
            ui::ScriptedPrompter p;
            p.expectMessage();
            EXPECT_THROW(journals.remove(), db::Abort);
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_TRUE(p.prompts[0].text.contains(u"knjiženjem obračuna"_s)) << p.prompts[0].text.toStdString();
        }
        payroll::UnpostForeignPay(w->budzet, 9, false);
    }
}

// The calculation's orders spell "no project" and the source as older
// versions did ("0000", "1"); the requests store the year's one form, and
// the payment still finds the request each expense pays, so the budget line
// counts the net and the cost once.
TEST_F(ForeignPayBudget, ThePaymentFindsItsRequestsHoweverTheOrdersSpellTheirCodes)
{
    orders();
    inYear(u"update devzar_izv_nalozi set strSP = '0000', strIzF = '1'"_s);
    inYear(u"update devzar_izv_virmani set strSP = '0000', strIzF = '1'"_s);
    quota(u"411"_s, 200000);
    quota(u"422"_s, 40000);
    refuse(true);
    Workstation& w = station(7);
    {
        ui::ScriptedPrompter p;
        ASSERT_EQ(payroll::GenerateForeignPayRequests(*w, 9, core::Edition::ProgramBudget), 2) << p.problems();
    }
    ASSERT_GT(payroll::PostForeignPayCalculation(w->budzet, 9, QDate(2024, 6, 30)), 0);
    ASSERT_GT(payroll::PostForeignPayPayment(w->budzet, 9, QDate(2024, 7, 15)), 0);
    EXPECT_EQ(yearRows(u"select distinct concat(IzF, '|', SP) from prilogstavke union select distinct concat(IzF, "
                       "'|', SP) from finstavke"_s),
              QStringList{u"01|"_s});
    EXPECT_EQ(yearRows(u"select concat(s.SifraKonta, '|', s.Dug, '|', coalesce(s.prilogBr, '-')) from finstavke s join"
                       " finglava g on g.Record = s.RecGla where g.VrstaDod = 'devzarPl' and s.SifraKonta like '4%'"
                       " order by s.SifraKonta, s.Dug"_s),
              (QStringList{u"411111|999.000|-"_s, u"411115|0.400|000001"_s, u"411115|132023.500|000001"_s,
                           u"422111|0.400|000002"_s, u"422111|29550.000|000002"_s}));
    // 200 000,00 less 132 023,90 requested and 999,00 of tax posted.
    EXPECT_TRUE(oneCentMore(w, u"411115"_s, core::Money::fromCents(6697710)).find(
                    "Iznos na osnovu preuzetih obaveza [132.023,90]") != std::string::npos);
    EXPECT_EQ(closedbooks::ReadYearBooks(admin, u"Kor1God2024"_s).open, QStringList());
}

} // namespace BRENVIK_UNITY_ID
} // namespace
