// The requests of a whole calculation's closing in the standard edition:
// per budget group, a commitment only for an account kept under
// commitments whose amount is strictly above the limit (the gross, or the
// tax when nothing else is owed), the employees' nets and the tax under it
// or without one; a budget refusal, a line on an unknown account or a tax
// without an account to go to writes nothing and leaves the calculation
// without requests.

#include "compensations/ClosingCalculationRequests.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/BudgetChecks.h"
#include "testutil/Meanwhile.h"
#include "testutil/PodaciWorld.h"
#include "testutil/TestDb.h"
#include "testutil/YearTablesEmptied.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

// Fixture for one employee, Z1, and one tax recipient, PR01. SetUp() supplies the accounts, quotas
// and constants, calculation() adds a trip to close, and requests() flattens what the generator
// wrote into one comparable string.
class ClosingCalculationRequests : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        // A fatal assertion inside the base SetUp() only returns from that function, so its
        // failure has to be tested here before anything touches the database.
        ASSERT_FALSE(HasFatalFailure());
        requestingFirm();
        admin.exec(u"insert into Kor1God2024.konta (Konto, SaPO) values ('422111', 1), ('423111', 1), "
                   "('424111', 0)"_s);
        // Accounts 422 and 424 have quotas far above any amount used below, while 423 has only 10,
        // so the 2 000 owed in the budget refusal case cannot fit.
        admin.exec(u"insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP, m4, m4TK) values "
                   "('422', '', '', '', '', 1e6, 1e6), ('424', '', '', '', '', 1e6, 1e6), "
                   "('423', '', '', '', '', 10, 10)"_s);
        // Racun1 names the tax recipient by its code in zaposleni, and the month 4 has to match
        // the mesec that calculation() writes.
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Konstante, Mesec, Racun1) values "
                   "('Konstante', 'naknade', 4, 'PR01')"_s);
        // PR01 is paid on ZiroRacun and Z1 on Tekuciracun; the refusal cases blank one or the
        // other.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, ZiroRacun, strSifraPlac_Sifra, Ime, "
                   "Prezime, Tekuciracun) values ('primaoc', 'PR01', 'Poreska uprava', '840-1', '253', NULL, NULL, "
                   "NULL), ('stalno zaposlen', 'Z1', NULL, NULL, NULL, 'Ana', 'Anic', '160-11')"_s);
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
        requests::SetBudgetEdition(**w, core::Edition::Standard);
    }

    /// A calculated business trip of Ana's on `account`: net `net` against
    /// an advance of `advance`, tax `tax`.
    qint64 calculation(const char* account, double net, double advance, double tax)
    {
        admin.exec(u"insert into Kor1God2024.naknadegla (Vrsta, BrojObracuna, mesec, DatumIsplate, FK, IK, obr) "
                   "values ('put', 9, 4, '2024-04-05', '', '00001', 1)"_s);
        // The new header is found as the highest Record, so nothing else may insert a header
        // between the two statements.
        const qint64 header = count(u"select max(Record) from Kor1God2024.naknadegla"_s);
        // Each arg() fills the lowest-numbered marker left, so the calls must stay in the order
        // header, net, advance, tax, account.
        admin.exec(u"insert into Kor1God2024.naknadestavke (RecGla, vrstaNaknade, SifraZaposlenog, BrojDokumenta, "
                   "Brojugovora, Neto, NetoAkont, PorezDohodak, Konto, PEK, IzF, PIF, SP, KontoPlac) values "
                   "(%1, 'put', 'Z1', 1, 'U-1', %2, %3, %4, '%5', '', '01', '', '', '121')"_s.arg(header)
                       .arg(net)
                       .arg(advance)
                       .arg(tax)
                       .arg(QString::fromLatin1(account)));
        return header;
    }

    /// Per request: its table, payee, amount and commitment line.
    QString requests()
    {
        // The type tag sorts first, so the expected strings list g before g1 before g5, and by
        // Record within each. The join yields one row per request line, and concat_ws skips a NULL
        // entirely, which would shorten the text instead of leaving an empty place.
        return yearRows(u"select concat_ws('|', t, SifraKomitenta, Iznos, l) from (select 'g5' t, '' SifraKomitenta, "
                        "Iznos, '' l, Record from priloggla5 union all select 'g', g.SifraKomitenta, g.Iznos, "
                        "s.PodRB, g.Record from priloggla g join prilogstavke s on s.RecFin=g.Record union all "
                        "select 'g1', SifraKomitenta, Iznos, '-', Record from priloggla1) x order by t, Record"_s)
            .texts.join(u" / "_s);
    }

    podacitest::Workstation* w = nullptr;
};

TEST_F(ClosingCalculationRequests, AGroupIsCommittedOnlyStrictlyAboveTheLimitOnAnAccountKeptUnderCommitments)
{
    struct Case {
        const char* why;
        const char* account;
        double net, advance, tax;
        const char* limit;
        QString requests;
    };
    // The gross is net - advance + tax: 3000 - 1000 + 100 = 2100 only equals the limit, while an
    // advance of 999 gives 2101 and passes it. With 1000 - 2000 + 100 = -900 the employee is owed
    // nothing, so the tax of 100 is compared alone, with 50 and then with 1000.
    const Case cases[] = {
        {"the gross 2 100 equal to the limit", "422111", 3000, 1000, 100, "2100",
         u"g1|Z1|2000.000|- / g1|PR01|100.000|-"_s},
        {"one unit more", "422111", 3000, 999, 100, "2100",
         u"g|Z1|2001.000|01 / g|PR01|100.000|01 / g5||2101.000|"_s},
        {"an account without commitments", "424111", 3000, 999, 100, "0",
         u"g1|Z1|2001.000|- / g1|PR01|100.000|-"_s},
        // The advance was larger than the cost: the tax alone.
        {"a negative gross, its tax above the limit", "422111", 1000, 2000, 100, "50",
         u"g|PR01|100.000|01 / g5||100.000|"_s},
        {"a negative gross, its tax below the limit", "422111", 1000, 2000, 100, "1000", u"g1|PR01|100.000|-"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // requests() and the two counts below read whole tables, so rows left from the previous
        // case would be mixed into this one's result.
        testutil::EmptyYearTables(admin, u"Kor1God2024"_s,
                                  {u"priloggla"_s, u"priloggla1"_s, u"priloggla5"_s, u"prilogstavke"_s, u"prilogstavke1"_s,
                                   u"prilogstavke5"_s, u"naknadegla"_s, u"naknadestavke"_s});
        // The limit lives in the konfiguracija database, which emptying the year's tables does not
        // touch, so each case sets its own.
        admin.exec(u"update konfiguracija.opcije set GranicaObaveza="_s + QString::fromLatin1(c.limit));
        const qint64 header = calculation(c.account, c.net, c.advance, c.tax);
        ui::ScriptedPrompter p;
        EXPECT_EQ(compensations::ClosingCalculationRequestRefusal(**w, header), QString());
        ASSERT_TRUE(compensations::GenerateClosingCalculationRequests(**w, header));
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(requests(), c.requests);
        // There is no where clause because the case has exactly one header; 1 marks it as having
        // its requests, against 0 after a refusal.
        EXPECT_EQ(count(u"select RecFinZatv from Kor1God2024.naknadegla"_s), 1);
        // A request points back by the kind with "Zatv" appended and by the header's BrojObracuna,
        // 9, not by its Record.
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla where vrstaDod<>'putZatv' or RecFinDod<>9"_s), 0);
    }
}

TEST_F(ClosingCalculationRequests, ARefusalWritesNothing)
{
    // The order of the cases matters, as their changes are not undone. The fourth still finds Z1
    // without a current account, yet expects the tax recipient's message, so that one must win
    // when both accounts are missing.
    const struct {
        const char* why;
        const char* account;
        const char* setUp;
        QString message; ///< empty: the budget check's own
    } cases[] = {
        {"the quota of 423 is 10", "423111", "do 0", QString()},
        {"an account the chart does not know", "429999", "do 0",
         u"Konto [429999] zaposlenog [Z1] ne postoji u kontnom planu.\r\nOperacija otkazana."_s},
        {"the employee has no current account", "422111",
         "update Kor1God2024.zaposleni set Tekuciracun=NULL where Sifra='Z1'",
         u"Zahtevi nisu napravljeni:\r\nZaposleni [Z1] nema račun: „Stalno zaposleni”, tekući račun.\r\n"
         "Operacija otkazana."_s},
        {"the tax recipient has no account", "422111", "update Kor1God2024.zaposleni set ZiroRacun=NULL where "
                                                       "Sifra='PR01'",
         u"U konstantama nije popunjen primalac poreza (sa računom) za mesec [4].\r\nOperacija otkazana."_s},
        {"no tax recipient in the month's constants", "422111", "update Kor1God2024.sifrarnici set Racun1=NULL",
         u"U konstantama nije popunjen primalac poreza (sa računom) za mesec [4].\r\nOperacija otkazana."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // "do 0" is a MySQL statement without effect, for the cases that need no change.
        admin.exec(QString::fromLatin1(c.setUp));
        const qint64 header = calculation(c.account, 3000, 1000, 100);
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(compensations::GenerateClosingCalculationRequests(**w, header));
        // Stops the test here if no message came, since back() on an empty list is undefined.
        ASSERT_FALSE(p.prompts.empty());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(p.prompts.back().text, c.message);
        }
        EXPECT_EQ(requests(), QString());
        // Calculations of earlier cases stay in the table, so the header is selected by its key.
        EXPECT_EQ(count(u"select RecFinZatv from Kor1God2024.naknadegla where Record="_s
                        + QString::number(header)),
                  0);
        EXPECT_EQ(p.problems(), "");
    }
}

// Another workstation changes a line of the calculation or deletes the
// calculation while its closing's requests are being generated, just before
// the generator reads the calculation under lock: nothing is written, and
// the clerk is told what happened.
TEST_F(ClosingCalculationRequests, ACalculationChangedOrDeletedMeanwhileWritesNothingAndSaysWhat)
{
    const struct {
        const char* why;
        QString meanwhile; ///< in the firm's year; %1: the calculation
        QString message;
    } cases[] = {
        {"a net changed", u"update naknadestavke set Neto=3500 where RecGla=%1"_s,
         u"Stavke naknade su izmenjene u međuvremenu. Pokrenite generisanje ponovo.\r\nOperacija otkazana."_s},
        {"the calculation deleted",
         u"delete g, s from naknadegla g join naknadestavke s on s.RecGla=g.Record where g.Record=%1"_s,
         u"Naknada je obrisana u međuvremenu.\r\nOperacija otkazana."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const qint64 header = calculation("422111", 3000, 1000, 100);
        // The callback fires on the statement of the budzet connection that contains both
        // fragments, so rewording that query means changing them too. It must run before the rows
        // are locked, or its own write would wait on that lock.
        testutil::Meanwhile inside((*w)->budzet, {"from naknadegla where Record=", "for update"}, [&] {
            db::Connection other;
            testutil::connectAdmin(other);
            // The cases name their tables without a database, so the second connection has to
            // select the year first.
            other.exec(u"use Kor1God2024"_s);
            other.exec(c.meanwhile.arg(header));
        });
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(compensations::GenerateClosingCalculationRequests(**w, header));
        // Proves that the interfering change really took place during the generation.
        EXPECT_TRUE(inside.ran());
        EXPECT_EQ(p.prompts.empty() ? QString() : p.prompts.back().text, c.message);
        EXPECT_EQ(requests(), QString());
        EXPECT_EQ(p.problems(), "");
    }
}

} // namespace BRENVIK_UNITY_ID
} // namespace
