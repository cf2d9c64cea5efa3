// The Treasury requests of compensation advances: a commuting calculation's
// tax per municipality and nets per employee, a document's advance and
// exchange difference, commitments above the options' limit, the budget
// check of everything before anything is written, and their deletion.

#include "../requests/at_once.h"

#include "compensations/CompensationRequests.h"
#include "contracts/ContractCalculationData.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/GuardedCommand.h"
#include "requests/data/BudgetChecks.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>
#include <mutex>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

// Builds a small accounting world in the database, lets the request generators run against it and
// compares the rows they leave behind as text. SetUp lays down what each test relies on: options,
// chart, quotas, one month's constants and three employees. A test then adds a calculation or
// document through the helpers, sets the limit, calls the generator with the logged-in workstation
// `w`, and reads the commitment and request tables back. These tables, the options and the
// constants are shared within a test, so loops over cases delete or undo what they changed before
// the next case. Expected messages are scripted before the call that shows them.
class CompensationRequests : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        // A fatal assertion inside the base SetUp ends just that function, not this one. The check
        // on the next line stops here when the base failed, so that the inserts do not run against
        // a half-built world.
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"insert into konfiguracija.kor (Broj, SifraDir, SifraOpstine, PIB) values "
                   "(1, '12345', '070', '104567890')"_s);
        // The insert supplies a row, and the update without a `where` then brings whatever rows
        // the table holds to the same values. Tests that do not call `limit` therefore run with a
        // limit of 0, where every positive amount is above it.
        admin.exec(u"insert into konfiguracija.opcije (GranicaObaveza) values (0)"_s);
        admin.exec(u"update konfiguracija.opcije set GranicaObaveza=0, POJedinstven=0, AprKvZabrana=1"_s);
        // These are the two accounts the compensation lines book to. An account outside this pair,
        // such as the 999999 of a later refusal case, is what the generator reports as missing
        // from the chart.
        admin.exec(u"insert into Kor1God2024.konta (Konto, SaPO) values ('422111', 1), ('423111', 1)"_s);
        // Quotas are kept per three-digit account and FK. The rows with an empty FK serve the
        // commuting lines, which carry none, and the F2 rows serve the documents. There is no F1
        // row, although the commuting header has F1, so the Standard edition test has to add its
        // own.
        admin.exec(u"insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP, m4, m4TK) values "
                   "('422', '', '', '', '', 1e6, 1e6), ('423', '', '', '', '', 1e6, 1e6), "
                   "('422', 'F2', '', '', '', 1e6, 1e6), ('423', 'F2', '', '', '', 1e6, 1e6)"_s);
        // The row is for month 4, the month of both the calculation and the documents. PR01
        // receives the tax. B5 and B6 are the banks through which a foreign advance and its
        // exchange difference are paid, and REF2 and REF3 come back as the references of those two
        // requests.
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Konstante, Mesec, Racun1, Racun2, Racun3, "
                   "Racun5, Racun6, curKRDod) values ('Konstante', 'naknade', 4, 'PR01', 'REF2', 'REF3', 'B5', 'B6', 0)"_s);
        // The employees are chosen for the grouping: E1 and E2 share municipality 070, while E3
        // lives in 071 and has no bank. PR01 carries the payment code 253 that the tax requests
        // under a commitment show. E1's father's name and bank name turn up in the recipient's
        // name of a document's request.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Ime, Imeoca, Prezime, SifraOpstine, SifraBanke, "
                   "Naziv, ZiroRacun, PIB, Tekuciracun, Partija, strSifraPlac_Sifra) values "
                   "('primaoc', 'PR01', NULL, NULL, NULL, NULL, NULL, 'Poreska uprava', '840-1-11', NULL, NULL, NULL, '253'), "
                   "('Opstine', '070', NULL, NULL, NULL, NULL, NULL, 'Zvezdara', NULL, NULL, NULL, NULL, NULL), "
                   "('Opstine', '071', NULL, NULL, NULL, NULL, NULL, 'Vracar', NULL, NULL, NULL, NULL, NULL), "
                   "('Banke', 'B1', NULL, NULL, NULL, NULL, NULL, 'Banka', '160-1', NULL, NULL, NULL, NULL), "
                   "('Banke', 'B5', NULL, NULL, NULL, NULL, NULL, 'Devizna', '160-5', '100200300', NULL, NULL, NULL), "
                   "('Banke', 'B6', NULL, NULL, NULL, NULL, NULL, 'Kursna', '160-6', NULL, NULL, NULL, NULL), "
                   "('stalno zaposlen', 'E1', 'Ana', 'Jovan', 'Anic', '070', 'B1', NULL, NULL, NULL, '160-11', 'P-11', NULL), "
                   "('stalno zaposlen', 'E2', 'Bora', 'Ilija', 'Boric', '070', 'B1', NULL, NULL, NULL, '160-22', 'P-22', NULL), "
                   "('stalno zaposlen', 'E3', 'Cana', 'Luka', 'Canic', '071', NULL, NULL, NULL, NULL, '205-33', 'P-33', NULL)"_s);
        // The category the documents' advances are given on, with the
        // account their payment books.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, konto1) values ('NaknadeKategorije', '02NK', "
                   "'422111')"_s);
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
        // The edition decides which classification, dates and payment codes the generators write.
        // Tests of the Standard edition switch it after this, and a second workstation needs the
        // same call for itself.
        requests::SetBudgetEdition(**w, core::Edition::ProgramBudget);
    }

    // Sets the amount up to which a request goes without a commitment. The comparison is strict:
    // with "2800" a net of 2800 stays without one. The text goes into the statement as it is, so
    // pass a plain SQL number.
    void limit(const char* amount)
    {
        admin.exec(u"update konfiguracija.opcije set GranicaObaveza="_s + QString::fromLatin1(amount));
    }

    /// A commuting calculation number 7 of April (key 10).
    void commutingHeader()
    {
        // The header has FK F1 while the lines from `commutingLine` have an empty one. The
        // difference lets a test see which of the two a generator used. Record 10 is fixed because
        // the lines refer to it by that number, so call this once per test.
        admin.exec(u"insert into Kor1God2024.naknadegla (Record, BrojObracuna, Vrsta, DatumIsplate, mesec, IK, FK, "
                   "Overava, Odobrava) values (10, 7, 'prevoz', '2024-04-09', 4, '00001', 'F1', 'V1', 'O1')"_s);
    }

    // Adds one employee's line to calculation 10. What is still to be paid as tax is `tax` less
    // `previousTax`: 200 with 100 already paid leaves a request of 100.
    void commutingLine(const char* employee, double net, double tax, double previousTax = 0,
                       const char* account = "422111")
    {
        // All five values are filled in by one `arg` call, which replaces both uses of %1, so the
        // contract number U-E1 follows from the employee E1 and later shows up as the reference of
        // the net's request. The default number format keeps six significant digits, enough for
        // 1500.5 but not for larger amounts with decimals.
        admin.exec(u"insert into Kor1God2024.naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, "
                   "BrojObracuna, Brojugovora, Konto, PEK, IzF, PIF, SP, KontoPlac, strProgram_Sifra, FK, strPASifra, "
                   "Neto, PorezDohodak, PrethodniIznosPD) values (10, '%1', 'prevoz', 1, 7, 'U-%1', '%2', '', '01', '', "
                   "'', '121', '', '', '', %3, %4, %5)"_s.arg(QString::fromLatin1(employee), QString::fromLatin1(account),
                                                           QString::number(net), QString::number(tax),
                                                           QString::number(previousTax)));
    }

    using Generators = std::vector<std::pair<const char*, std::function<bool()>>>;
    /// Employee E1's commuting calculation 10 and business trip document,
    /// each with its request generator.
    Generators bothGenerators()
    {
        // The data are inserted here, once, while the returned functions can be run repeatedly on
        // them. That is how a test gets a refusal from both generators and afterwards a success on
        // the very same records. The document's number is captured by value because the local
        // variable is gone by then.
        commutingHeader();
        commutingLine("E1", 2800, 200);
        const qint64 trip = document("put", 9000, 0);
        return {{"commuting", [this] { return compensations::GenerateCommutingRequests(**w, 10); }},
                {"document", [this, trip] { return compensations::GenerateDocumentRequests(**w, trip); }}};
    }

    /// A document of `kind` number 12, employee E1, advance and difference.
    qint64 document(const char* kind, double advance, double difference, const char* paid = "2024-04-09")
    {
        // Unlike a calculation, a document is a single row that carries its own dates, FK and
        // signatories. The FK is F2, which has its quotas from SetUp. Amounts are written with two
        // decimals, so that a case of 7500.01 against a limit of 7500 keeps its cent.
        admin.exec(u"insert into Kor1God2024.naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, "
                   "BrojObracuna, Brojugovora, DatumIsplate, DatumDokumenta, mesec, IK, FK, Overava, Odobrava, Konto, "
                   "IzF, KontoPlac, strPlacanje_Sifra, Akontacija, KursnaRazlikaAkont) values (1, 'E1', '%1', 1, 12, "
                   "'D-12', '%2', '2024-04-02', 4, '00001', 'F2', 'V1', 'O1', '422111', '01', '121', '244', %3, %4)"_s
                       .arg(QString::fromLatin1(kind), QString::fromLatin1(paid), QString::number(advance, 'f', 2),
                            QString::number(difference, 'f', 2)));
        // The database numbers the row, so the newest document is found by the highest Record. The
        // cost row inserted next needs that number, and its category 02NK leads to account 422111,
        // on which the advance is booked.
        const qint64 record = admin.scalar(u"select max(Record) from Kor1God2024.naknadestavke"_s).toLongLong();
        admin.exec(u"insert into Kor1God2024.naknadetroskovi (RecGla, SifraNaknade, Akont) values (%1, '02NK', %2)"_s
                       .arg(record)
                       .arg(advance));
        return record;
    }

    // Reads the commitments with their lines in the order they were written, so the expected texts
    // also fix that order. The inner join drops a header without a line, which would then be
    // missing from the text and fail the comparison.
    std::string commitments()
    {
        return joinedRows(u"select g.BrojZahteva, g.Iznos, g.Primalac, g.vrstaDod, g.RecFinDod, g.strDocType, g.SifraKomitenta, "
                    "s.EK, s.FK, s.Iznos, s.Opis, s.DatumPlacanja, s.DatPl, s.EK2 from Kor1God2024.priloggla5 g join "
                    "Kor1God2024.prilogstavke5 s on s.RecFin=g.Record order by g.Record"_s);
    }
    // Reads the requests made under a commitment. `strBrojZahtevaPO` is the link to it: it holds
    // the number of the commitment in `priloggla5`, which the expected texts show next to the
    // request's own number.
    std::string withCommitment()
    {
        return joinedRows(u"select g.BrojZahteva, g.SifraKomitenta, g.RacunKomitenta, g.Iznos, g.GenBroj, g.Modul, g.BrojDok, "
                    "g.SifraPlacanja, g.vrstaUpl, g.strBrojZahtevaPO, g.strSvrha, g.nazivPrimaoca, s.BrojZahteva, "
                    "s.PodRB, s.FK, s.Iznos, s.Opis from Kor1God2024.priloggla g join Kor1God2024.prilogstavke s on "
                    "s.RecFin=g.Record order by g.Record"_s);
    }
    // Reads the requests made without a commitment. They live in tables of their own and are
    // numbered separately, so a run that writes both kinds starts each at 000001.
    std::string withoutCommitment()
    {
        return joinedRows(u"select g.BrojZahteva, g.SifraKomitenta, g.RacunKomitenta, g.Iznos, g.GenBroj, g.Modul, g.BrojDok, "
                    "g.vrstaUpl, g.nazivPrimaoca, g.strDocType, s.BrojZahteva, s.FK, s.Iznos, s.Opis from "
                    "Kor1God2024.priloggla1 g join Kor1God2024.prilogstavke1 s on s.RecFin=g.Record order by g.Record"_s);
    }

    // Points to the workstation that SetUp logged in. The generators take what it holds, written
    // `**w`, while settings such as the active year, the number prefix or the clock are changed
    // through `w->`.
    podacitest::Workstation* w = nullptr;
};

// The three lines give five groups. Tax is summed per municipality: 200 + 0 for 070, and 200 - 100
// for 071. Nets stay per employee: 2800, 1500 and 2300. Tax groups are written before the nets,
// and each group is compared with the limit by itself. E2 has no tax, yet is paid under code 240
// like the others, since the calculation as a whole has some.
TEST_F(CompensationRequests, ACommutingCalculationPaysTaxPerMunicipalityAndNetPerEmployee)
{
    commutingHeader();
    commutingLine("E1", 2800, 200);
    commutingLine("E2", 1500, 0);
    commutingLine("E3", 2300, 200, 100); // 100 of its tax was paid with an earlier document
    // Each case gives the limit and the full content expected in the three places. The texts hold
    // %P where the long purpose belongs, and `withPurpose` puts it in before comparing.
    struct Case {
        const char* what;
        const char* limit;
        std::string commitments, withCommitment, withoutCommitment;
    };
    const char* purpose = "Naknada troskova javnog prevoza br: 7";
    // The tax reference is two check digits, the municipality and the PIB of the organisation. For
    // 070 and 104567890 the number 70104567890 leaves 2 when divided by 97; 2 * 100 leaves 6, and
    // 98 - 6 = 92. For 071 the same steps give 36, then 11, then 87. The limits 0, 2800 and 2300
    // put all, none and one of the groups above, the last leaving E3's 2300 exactly at the limit.
    const Case cases[] = {
        {"every positive group above a limit of 0", "0",
         "000001|200|%P|prevoz|7|05|PR01|422111||200|Nakn.jav.prev. br: 7|09.04|2024-04-09|232211\n"
         "000002|100|%P|prevoz|7|05|PR01|422111||100|Nakn.jav.prev. br: 7|09.04|2024-04-09|232211\n"
         "000003|2800|%P|prevoz|7|05|E1|422111||2800|Nakn.jav.prev. br: 7|09.04|2024-04-09|232111\n"
         "000004|1500|%P|prevoz|7|05|E2|422111||1500|Nakn.jav.prev. br: 7|09.04|2024-04-09|232111\n"
         "000005|2300|%P|prevoz|7|05|E3|422111||2300|Nakn.jav.prev. br: 7|09.04|2024-04-09|232111",
         "000001|PR01|840-1-11|200|92-070-104567890|97|PPP PD|253|NetoNaknada|000001|%P|-|000001|01||200|Nakn.jav.prev. br: 7\n"
         "000002|PR01|840-1-11|100|87-071-104567890|97|PPP PD|253|NetoNaknada|000002|%P|-|000002|01||100|Nakn.jav.prev. br: 7\n"
         "000003|E1|160-11|2800|P-11|-|U-E1|240|NetoNaknada|000003|%P|-|000003|01||2800|Nakn.jav.prev. br: 7\n"
         "000004|E2|160-22|1500|P-22|-|U-E2|240|NetoNaknada|000004|%P|-|000004|01||1500|Nakn.jav.prev. br: 7\n"
         "000005|E3|205-33|2300|P-33|-|U-E3|240|NetoNaknada|000005|%P|-|000005|01||2300|Nakn.jav.prev. br: 7",
         ""},
        {"every group up to the limit", "2800", "", "",
         "000001|PR01|840-1-11|200|92-070-104567890|97|PP OPJ-8|PorezNaknada|-|-|-||200|Nakn.jav.prev. br: 7\n"
         "000002|PR01|840-1-11|100|87-071-104567890|97|PP OPJ-8|PorezNaknada|-|-|-||100|Nakn.jav.prev. br: 7\n"
         "000003|E1|160-11|2800|P-11|-|U-E1|NetoNaknada|-|-|-||2800|Nakn.jav.prev. br: 7\n"
         "000004|E2|160-22|1500|P-22|-|U-E2|NetoNaknada|-|-|-||1500|Nakn.jav.prev. br: 7\n"
         "000005|E3|205-33|2300|P-33|-|U-E3|NetoNaknada|-|-|-||2300|Nakn.jav.prev. br: 7"},
        {"one group above, one at the limit", "2300",
         "000001|2800|%P|prevoz|7|05|E1|422111||2800|Nakn.jav.prev. br: 7|09.04|2024-04-09|232111",
         "000001|E1|160-11|2800|P-11|-|U-E1|240|NetoNaknada|000001|%P|-|000001|01||2800|Nakn.jav.prev. br: 7",
         "000001|PR01|840-1-11|200|92-070-104567890|97|PP OPJ-8|PorezNaknada|-|-|-||200|Nakn.jav.prev. br: 7\n"
         "000002|PR01|840-1-11|100|87-071-104567890|97|PP OPJ-8|PorezNaknada|-|-|-||100|Nakn.jav.prev. br: 7\n"
         "000003|E2|160-22|1500|P-22|-|U-E2|NetoNaknada|-|-|-||1500|Nakn.jav.prev. br: 7\n"
         "000004|E3|205-33|2300|P-33|-|U-E3|NetoNaknada|-|-|-||2300|Nakn.jav.prev. br: 7"},
    };
    // Works on a copy, so the case keeps its placeholders. The loop searches from the start after
    // each replacement and ends because the purpose contains no %P itself.
    const auto withPurpose = [purpose](std::string s) {
        for (size_t at; (at = s.find("%P")) != std::string::npos;)
            s.replace(at, 2, purpose);
        return s;
    };
    // Each round goes through the whole life of the requests: generated, refused a second time,
    // kept when the deletion is declined, then deleted. The deletion at the end frees calculation
    // 10 and lets the next case number from 000001 again.
    for (const Case& c : cases) {
        limit(c.limit);
        ui::ScriptedPrompter p;
        EXPECT_TRUE(compensations::GenerateCommutingRequests(**w, 10)) << c.what;
        EXPECT_EQ(commitments(), withPurpose(c.commitments)) << c.what;
        EXPECT_EQ(withCommitment(), withPurpose(c.withCommitment)) << c.what;
        EXPECT_EQ(withoutCommitment(), withPurpose(c.withoutCommitment)) << c.what;
        // What is requested is what the calculation pays: nothing twice, nothing left out.
        EXPECT_EQ(count(u"select (select coalesce(sum(Iznos), 0) from Kor1God2024.priloggla) + (select "
                        "coalesce(sum(Iznos), 0) from Kor1God2024.priloggla1)"_s),
                  2800 + 1500 + 2300 + 200 + 100)
            << c.what;
        // `RecFin` is the mark that requests exist: 1 after generating, 0 again after deleting.
        // The empty lock table on the next line shows that the run gave back the locks it took.
        EXPECT_EQ(count(u"select RecFin from Kor1God2024.naknadegla where Record=10"_s), 1) << c.what;
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.locktable"_s), 0) << c.what;
        EXPECT_EQ(p.problems(), "") << c.what;

        // Generated once: a second run is refused.
        p.expectMessage();
        // The first run showed no message, so the refusal must be the first prompt in the list.
        // The size is asserted fatally because the next check reads element 0.
        EXPECT_FALSE(compensations::GenerateCommutingRequests(**w, 10)) << c.what;
        ASSERT_EQ(p.prompts.size(), 1u) << c.what;
        EXPECT_EQ(p.prompts[0].text, u"Na osnovu ove naknade već su napravljeni zahtevi.\r\nOperacija otkazana!"_s);

        // Passing the confirmation function makes the deletion ask first, and the answer No leaves
        // the rows in place. The later call without it deletes with no answer scripted.
        p.expectMessage(ui::Button::No);
        EXPECT_FALSE(compensations::DeleteCommutingRequests(**w, 10, &contracts::ConfirmDeletion)) << c.what;
        EXPECT_NE(requestRows(), 0) << c.what;
        ASSERT_TRUE(compensations::DeleteCommutingRequests(**w, 10)) << c.what;
        EXPECT_EQ(requestRows(), 0) << c.what;
        EXPECT_EQ(count(u"select RecFin from Kor1God2024.naknadegla where Record=10"_s), 0) << c.what;
    }
}

// No line has tax, so both municipality groups come to 0 and get no request, and the nets use 241
// instead of 240. E1's 1500.5 is above 1500 by its half dinar alone: an amount rounded down before
// the comparison would land among the requests without a commitment.
TEST_F(CompensationRequests, ACommutingCalculationWithoutTaxRequestsNetsUnderPaymentCode241)
{
    commutingHeader();
    commutingLine("E1", 1500.5, 0);
    commutingLine("E3", 900, 0);
    // Above the limit by half a dinar: committed, requested and decided on one amount.
    limit("1500");
    ui::ScriptedPrompter p;
    ASSERT_TRUE(compensations::GenerateCommutingRequests(**w, 10));
    // The request header, its line and the commitment are joined through the commitment's number
    // to show one amount three times. E3's 900 is not in the result, because it has no commitment.
    EXPECT_EQ(joinedRows(u"select g.SifraKomitenta, g.SifraPlacanja, g.Iznos, s.Iznos, p.Iznos from Kor1God2024.priloggla g "
                   "join Kor1God2024.prilogstavke s on s.RecFin=g.Record join Kor1God2024.priloggla5 p on "
                   "p.BrojZahteva=g.strBrojZahtevaPO order by g.Record"_s),
              "E1|241|1500.5|1500.5|1500.5");
    EXPECT_EQ(joinedRows(u"select SifraKomitenta, Iznos from Kor1God2024.priloggla1"_s), "E3|900")
        << "no tax request";
}

// Both lines could be paid at first. Each case breaks one thing, expects a single message and no
// trace in the tables, and repairs it. E1 books to 422111 and E3 to 423111, so the failing line
// can be the second one, after the first has already passed.
TEST_F(CompensationRequests, NothingIsWrittenWhenABudgetLineOrALineOfTheCalculationRefuses)
{
    commutingHeader();
    commutingLine("E1", 2800, 200);
    commutingLine("E3", 2300, 100, 0, "423111");
    struct Case {
        const char* what;
        const char* change;
        const char* undo;
        QString refusal; ///< empty: the budget check's own message
    };
    // In the budget case E3 needs 2300 net plus 100 tax, 2400 in all, from account 423. A quota of
    // 2350 covers either amount alone, so the refusal proves that they are added up before the
    // check. A missing tax recipient and a recipient without an account give the same message,
    // since both leave the tax with nowhere to go.
    const Case cases[] = {
        // The last budget line fits its net or its tax alone, not both.
        {"the last budget line's quota below its tax plus net",
         "update Kor1God2024.kvote set m4=2350, m4TK=2350 where Konto='423'",
         "update Kor1God2024.kvote set m4=1e6, m4TK=1e6", QString()},
        {"an account not in the chart", "update Kor1God2024.naknadestavke set Konto='999999' where SifraZaposlenog='E3'",
         "update Kor1God2024.naknadestavke set Konto='423111' where SifraZaposlenog='E3'",
         u"Konto [999999] zaposlenog [E3] ne postoji u kontnom planu.\r\nOperacija otkazana."_s},
        {"an employee no longer employed", "update Kor1God2024.zaposleni set Status='otisao' where Sifra='E3'",
         "update Kor1God2024.zaposleni set Status='stalno zaposlen' where Sifra='E3'",
         u"Zaposleni sa šifrom [E3] ne postoji među stalno zaposlenima.\r\nOperacija otkazana."_s},
        {"a taxed employee without a municipality", "update Kor1God2024.zaposleni set SifraOpstine=NULL where Sifra='E1'",
         "update Kor1God2024.zaposleni set SifraOpstine='070' where Sifra='E1'",
         u"Zaposleni [E1] nema opštinu stanovanja, pa porez ne može da se plati.\r\nOperacija otkazana."_s},
        {"no tax recipient in the month's constants", "update Kor1God2024.sifrarnici set Racun1=NULL",
         "update Kor1God2024.sifrarnici set Racun1='PR01'",
         u"U konstantama nije popunjen primalac poreza (sa računom) za mesec [4].\r\nOperacija otkazana."_s},
        {"a tax recipient without account", "update Kor1God2024.zaposleni set ZiroRacun=NULL where Sifra='PR01'",
         "update Kor1God2024.zaposleni set ZiroRacun='840-1-11' where Sifra='PR01'",
         u"U konstantama nije popunjen primalac poreza (sa računom) za mesec [4].\r\nOperacija otkazana."_s},
        {"no line at all", "update Kor1God2024.naknadestavke set RecGla=11",
         "update Kor1God2024.naknadestavke set RecGla=10",
         u"Naknada nema nijednu stavku.\r\nOperacija otkazana!"_s},
    };
    // The undo at the end of the round is what keeps the cases independent. The checks in between
    // cover the request tables, the calculation's mark and the locks, because a refusal must leave
    // all three as they were.
    for (const Case& c : cases) {
        admin.exec(QString::fromLatin1(c.change));
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(compensations::GenerateCommutingRequests(**w, 10)) << c.what;
        ASSERT_EQ(p.prompts.size(), 1u) << c.what;
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(p.prompts[0].text, c.refusal) << c.what;
        }
        EXPECT_EQ(requestRows(), 0) << c.what;
        EXPECT_EQ(count(u"select RecFin from Kor1God2024.naknadegla where Record=10"_s), 0) << c.what;
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.locktable"_s), 0) << c.what;
        admin.exec(QString::fromLatin1(c.undo));
    }
    // The same calculation goes through once everything is restored. This shows that the refusals
    // came from the changes and not from something else wrong with the data.
    ui::ScriptedPrompter p;
    EXPECT_TRUE(compensations::GenerateCommutingRequests(**w, 10));
}

// Here each line's own FK and activity are ignored in favour of the header's F1. The limit of 250
// lies between the tax per budget line, 200 and 100, and their sum of 300, so it also shows that
// the two are not put together before the comparison.
TEST_F(CompensationRequests, TheStandardEditionRequestsTheTaxOfEveryBudgetLineUnderTheHeadersClassification)
{
    requests::SetBudgetEdition(**w, core::Edition::Standard);
    // The amounts are booked under F1 in this edition, and SetUp has no quota for it. These rows
    // give the budget check something to count against.
    admin.exec(u"insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP, m4, m4TK) values "
               "('422', 'F1', '', '', '', 1e6, 1e6), ('423', 'F1', '', '', '', 1e6, 1e6)"_s);
    commutingHeader();
    commutingLine("E1", 2800, 200);
    commutingLine("E3", 2300, 100, 0, "423111");
    // F9 and PA9 have no quota and occur nowhere else. If a generator took the classification from
    // the lines, these values would show up in the rows below or the budget check would refuse.
    admin.exec(u"update Kor1God2024.naknadestavke set FK='F9', strPASifra='PA9'"_s);
    limit("250");
    ui::ScriptedPrompter p;
    ASSERT_TRUE(compensations::GenerateCommutingRequests(**w, 10));
    EXPECT_EQ(joinedRows(u"select g.SifraKomitenta, g.strDocType, s.EK, s.FK, s.Iznos, s.PASifra, s.EK2 from "
                   "Kor1God2024.priloggla5 g join Kor1God2024.prilogstavke5 s on s.RecFin=g.Record order by g.Record"_s),
              "E1|05|422111|F1|2800||-\nE3|05|423111|F1|2300||-"); // no activity is ''
    EXPECT_EQ(joinedRows(u"select g.SifraKomitenta, s.EK, s.FK, s.Iznos, s.PASifra from Kor1God2024.priloggla g join "
                   "Kor1God2024.prilogstavke s on s.RecFin=g.Record order by g.Record"_s),
              "E1|422111|F1|2800|\nE3|423111|F1|2300|");
    // Both budget lines' tax, up to the limit, without a commitment.
    EXPECT_EQ(joinedRows(u"select g.SifraKomitenta, g.strDocType, s.EK, s.FK, s.Iznos from Kor1God2024.priloggla1 g join "
                   "Kor1God2024.prilogstavke1 s on s.RecFin=g.Record order by g.Record"_s),
              "PR01|-|422111|F1|200\nPR01|-|423111|F1|100");
}

// Covers the choice between the two kinds of request for a document, and when its exchange
// difference gets a request of its own. The same steps run for a domestic trip and for foreign per
// diems, which are paid through the banks of the constants instead of the employee's own.
TEST_F(CompensationRequests, ADocumentsAdvanceIsRequestedOnceWithOrWithoutACommitment)
{
    admin.exec(u"update Kor1God2024.sifrarnici set curKRDod=5"_s);
    // `marks` is what the document itself remembers afterwards: that it was processed, the number
    // and ordinal of its request, and the number of the difference's request.
    struct Case {
        const char* what;
        const char* kind;
        double advance, difference;
        const char* limit;
        const char* addition; ///< the month's `curKRDod`
        std::string commitments, withCommitment, withoutCommitment, marks;
    };
    // An advance of 250 with a difference of -250 comes to 0: the call succeeds and marks the
    // document, but writes no request. The difference of 80 follows its advance: with 23200 above
    // the limit of 1000 it gets a commitment too, although 80 alone is below. Without a
    // commitment, `curKRDod` decides: at 5 no request is made for the difference, at 0 a second
    // one is, through bank B6.
    const Case cases[] = {
        {"a trip advance at the limit", "put", 7500, 0, "7500", "0", "", "",
         "000001|E1|160-11|7500|P-11|-|D-12|NetoNaknada|Banka - Anic (Jovan) Ana|-|-|F2|7500|Nakn.sl.put br: 12",
         "1|000001|01|"},
        {"a trip advance a cent above the limit", "put", 7500.01, 0, "7500", "0",
         "000001|7500.01|Naknada troskova za sluzbeni put br: 12|put|12|05|E1|422111|F2|7500.01|Nakn.sl.put br: "
         "12|09.04|2024-04-09|291221",
         "000001|E1|160-11|7500.01|P-11|-|D-12|241|NetoNaknada|000001|Naknada troskova za sluzbeni put br: "
         "12|Banka - Anic (Jovan) Ana|000001|01|F2|7500.01|Nakn.sl.put br: 12",
         "", "1|000001|01|"},
        {"an advance taken back by its difference", "put", 250, -250, "0", "0", "", "", "", "1|||"},
        {"foreign per diems with a difference above the limit", "devizne", 23200, 80, "1000", "5",
         "000001|23200|Naknada troskova (devizne dnevnice) br: 12|devizne|12|05|E1|422111|F2|23200|Dev. dnevnice br: "
         "12|09.04|2024-04-09|291221\n"
         "000002|80|Naknada troskova (devizne dnevnice) br: 12|devizne|12|05|E1|422111|F2|80|Dev. dnevnice br: "
         "12|09.04|2024-04-09|291221",
         "000001|E1|160-5|23200|REF2|-|D-12|286|NetoNaknada|000001|Naknada troskova (devizne dnevnice) br: 12|Devizna - "
         "Anic (Jovan) Ana|000001|01|F2|23200|Dev. dnevnice br: 12\n"
         "000002|E1|160-6|80|REF3|-|D-12|244|NetoNaknada|000002|Naknada troskova (devizne dnevnice) br: "
         "12|Kursna - Anic (Jovan) Ana|000002|01|F2|80|Dev. dnevnice(kurs razl.) br: 12",
         "", "1|000001|01|000002"},
        {"foreign per diems below the limit, a difference added otherwise", "devizne", 23200, 80, "100000", "5", "",
         "", "000001|E1|160-5|23200|REF2|-||NetoNaknada|Devizna - Anic (Jovan) Ana|-|-|F2|23200|Dev. dnevnice br: 12",
         "1|000001|01|"},
        {"foreign per diems below the limit, the difference requested", "devizne", 23200, 80, "100000", "0", "", "",
         "000001|E1|160-5|23200|REF2|-||NetoNaknada|Devizna - Anic (Jovan) Ana|-|-|F2|23200|Dev. dnevnice br: 12\n"
         "000002|E1|160-6|80|REF3|-||NetoNaknada|Kursna - Anic (Jovan) Ana|-|-|F2|80|Dev. dnevnice(kurs razl.) br: 12",
         "1|000001|01|000002"},
    };
    // The limit and the month's constant are set before the document is generated, since the
    // generator reads both. Every round makes a new document, and its requests are removed at the
    // end so that numbers start at 000001 again.
    for (const Case& c : cases) {
        limit(c.limit);
        admin.exec(u"update Kor1God2024.sifrarnici set curKRDod="_s + QString::fromLatin1(c.addition));
        const qint64 record = document(c.kind, c.advance, c.difference);
        ui::ScriptedPrompter p;
        EXPECT_TRUE(compensations::GenerateDocumentRequests(**w, record)) << c.what;
        EXPECT_EQ(p.problems(), "") << c.what;
        EXPECT_EQ(commitments(), c.commitments) << c.what;
        EXPECT_EQ(withCommitment(), c.withCommitment) << c.what;
        EXPECT_EQ(withoutCommitment(), c.withoutCommitment) << c.what;
        EXPECT_EQ(joinedRows(u"select RecFin, BrojZahteva, RBZahtev, BrojZahtevaKRAkont from Kor1God2024.naknadestavke "
                       "where Record="_s
                       + QString::number(record)),
                  c.marks)
            << c.what;
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.locktable"_s), 0) << c.what;
        EXPECT_EQ(p.problems(), "") << c.what;

        // The case whose amounts cancel out has no requests, and a deletion would be refused for
        // it. The other cases delete theirs here, which also checks the deletion of both kinds of
        // request.
        if (requestRows() > 0) {
            ASSERT_TRUE(compensations::DeleteDocumentRequests(**w, record)) << c.what;
            EXPECT_EQ(requestRows(), 0) << c.what;
        }
        admin.exec(u"delete from Kor1God2024.naknadetroskovi"_s);
        admin.exec(u"delete from Kor1God2024.naknadestavke"_s);
    }
}

// The highest existing number is 56, so the new commitment is 57, written as 000057 with the
// suffix 26 of the active year. The payment day 2025-04-09 keeps its day and month but moves to
// 2026, the business year. The document date beside it stays 2025-04-09, and the creation date is
// that of the compensation document, 2024-04-02.
TEST_F(CompensationRequests, ACommitmentTakesTheNextNumberAndItsPaymentDayInTheBusinessYear)
{
    w->session.ActiveYear = 2026;
    admin.exec(u"insert into Kor1God2024.priloggla5 (BrojZahteva, BrojNaloga) values ('000056', 56)"_s);
    const qint64 record = document("put", 9000, 0, "2025-04-09");
    ui::ScriptedPrompter p;
    ASSERT_TRUE(compensations::GenerateDocumentRequests(**w, record));
    EXPECT_EQ(joinedRows(u"select g.BrojNaloga, g.BrojZahteva, g.strBrojZahtevaSuf, s.DatumPlacanja, s.DatPl, "
                   "date(g.dattimCreated), date(g.dattimDokument) from Kor1God2024.priloggla5 g join Kor1God2024.prilogstavke5 s "
                   "on s.RecFin=g.Record where g.BrojNaloga=57"_s),
              "57|000057|26|09.04|2026-04-09|2024-04-02|2025-04-09");
}

// With the prefix 3 the numbers run up to 399999, and the inserted row has used the last one. Both
// generators must give the same message, because a number from the next series would not be found
// again when looking for the highest one with this prefix.
TEST_F(CompensationRequests, AFullSeriesOfThePrefixIsRefusedForEveryGeneratorAndNothingIsWritten)
{
    // After 399999 the next number of prefix 3 would be 400000, outside the
    // series: every generation would write it again.
    w->session.RequestPrefix = u"3"_s;
    admin.exec(u"insert into Kor1God2024.priloggla5 (BrojZahteva, BrojNaloga) values ('399999', 399999)"_s);
    const Generators generators = bothGenerators();
    for (const auto& [what, generate] : generators) {
        ui::ScriptedPrompter p;
        p.expectMessage();
        // The result starts as false and is set from inside the guarded call. If the generator
        // leaves before returning, the assignment does not happen and the value stays false, while
        // the message is still checked through the prompter.
        bool written = false;
        ui::runGuarded([&] { written = generate(); });
        EXPECT_FALSE(written) << what;
        EXPECT_EQ(p.problems(), "") << what;
        EXPECT_EQ(p.prompts.empty() ? QString() : p.prompts.back().text,
                  u"Brojevi zahteva sa prefiksom 3 su iscrpljeni (najveći broj je 399999).\r\nOperacija otkazana."_s)
            << what;
        // The one row is the commitment inserted above as the end of the series. Anything beyond 1
        // would have been written by the refused generator.
        EXPECT_EQ(requestRows(), 1) << what;
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.locktable"_s), 0) << what;
    }
    EXPECT_EQ(count(u"select sum(RecFin) from Kor1God2024.naknadegla"_s), 0);
}

// Without the employee's own account neither a net nor an advance can be paid. Both generators
// must find this before writing, and word it alike, so that the user is sent to the same field
// from either place.
TEST_F(CompensationRequests, EveryGeneratorRefusesAnEmployeeWithoutCurrentAccountTheSameWayAndWritesNothing)
{
    const Generators generators = bothGenerators();
    // A missing value, an empty text and blanks alone count as no account. The generators are
    // reused on the same records in each round, which works because a refusal changes nothing in
    // them.
    for (const char* blank : {"NULL", "''", "'  '"}) {
        admin.exec(u"update Kor1God2024.zaposleni set Tekuciracun="_s + QString::fromLatin1(blank)
                   + u" where Sifra='E1'"_s);
        for (const auto& [what, generate] : generators) {
            SCOPED_TRACE(what);
            ui::ScriptedPrompter p;
            p.expectMessage();
            EXPECT_FALSE(generate()) << blank;
            EXPECT_EQ(p.problems(), "");
            EXPECT_EQ(p.prompts.empty() ? QString() : p.prompts.back().text,
                      u"Zahtevi nisu napravljeni:\r\nZaposleni [E1] nema račun: „Stalno zaposleni”, tekući račun.\r\n"
                      "Operacija otkazana."_s);
            EXPECT_EQ(requestRows(), 0);
            EXPECT_EQ(count(u"select count(*) from Kor1God2024.locktable"_s), 0);
        }
    }
    // The two marks are added up after all six refusals, so one wrongly marked calculation or
    // document in any round makes the sum differ from 0.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.naknadegla where RecFin<>0"_s)
                  + count(u"select count(*) from Kor1God2024.naknadestavke where RecFin<>0"_s),
              0);
    // With the account back, both generators succeed on the records they refused before. Nothing
    // but the account stood in the way, and no leftover from the refusals blocks them.
    admin.exec(u"update Kor1God2024.zaposleni set Tekuciracun='160-11' where Sifra='E1'"_s);
    for (const auto& [what, generate] : generators) {
        ui::ScriptedPrompter p;
        EXPECT_TRUE(generate()) << what;
    }
}

// The Treasury takes no request without its recipient's account: foreign
// per diems paid through a bank of the constants that lacks one, or through
// no bank, are refused before anything is written.
TEST_F(CompensationRequests, ForeignPerDiemsThroughABankWithoutAccountAreRefusedAndNothingIsWritten)
{
    // The advance of 23200 is above this limit, so the refused requests would have needed
    // commitments as well. The check that nothing was written therefore covers the commitments
    // too.
    limit("1000");
    const QString refused = u"Zahtevi nisu napravljeni:\r\n%1\r\nOperacija otkazana."_s;
    // The messages differ in where the gap is: a bank that is named but has no account is to be
    // completed in the list of banks, while a bank not named at all is to be entered in the
    // constants. The second case shows that a fault in the small difference also holds back the
    // advance.
    const struct {
        const char* what;
        const char* change;
        const char* undo;
        QString refusal;
    } cases[] = {
        {"the advance's bank without account", "update Kor1God2024.zaposleni set ZiroRacun='' where Sifra='B5'",
         "update Kor1God2024.zaposleni set ZiroRacun='160-5' where Sifra='B5'",
         refused.arg(u"Primalac (banka) [B5] nema račun: „Popis banaka”."_s)},
        {"the difference's bank without account", "update Kor1God2024.zaposleni set ZiroRacun=NULL where Sifra='B6'",
         "update Kor1God2024.zaposleni set ZiroRacun='160-6' where Sifra='B6'",
         refused.arg(u"Primalac (banka) [B6] nema račun: „Popis banaka”."_s)},
        {"no bank for the advance", "update Kor1God2024.sifrarnici set Racun5=''",
         "update Kor1God2024.sifrarnici set Racun5='B5'",
         refused.arg(u"Nije unesen primalac (banka): „Konstante za naknade troskova” – „Banka (Neto) - "
                     "akontacija:”."_s)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        admin.exec(QString::fromLatin1(c.change));
        // The document is made anew in each round and stays in the table, since a refused one
        // needs no clean-up. The count of marked rows below thus covers the documents of the
        // earlier rounds as well.
        const qint64 record = document("devizne", 23200, 80);
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(compensations::GenerateDocumentRequests(**w, record));
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(p.prompts.empty() ? QString() : p.prompts.back().text, c.refusal);
        EXPECT_EQ(requestRows(), 0);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.naknadestavke where RecFin<>0"_s), 0);
        admin.exec(QString::fromLatin1(c.undo));
    }
}

// Categories with `blnUplVrsta` set are requested item by item, each on its own account and under
// its own commitment, even though the amounts are far below the limit of 1000000. The money goes
// to the employee's own account 160-11 and not to bank B5.
TEST_F(CompensationRequests, ItemsPaidByCategoryEachGetACommitmentOnTheCategorysAccount)
{
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, konto1, blnUplVrsta) values "
               "('NaknadeKategorije', '07NK', '423111', 1), ('NaknadeKategorije', '08NK', '422111', 1)"_s);
    limit("1000000");
    const qint64 record = document("devizne", 100, 4);
    admin.exec(u"delete from Kor1God2024.naknadetroskovi"_s);
    // The item's amount is its advance times its rate: 40 * 117.5 = 4700 and 60 * 1 = 60. The
    // third item belongs to 02NK, which does not have the flag, and gets no request here. Neither
    // does the document's difference of 4.
    admin.exec(u"insert into Kor1God2024.naknadetroskovi (RecGla, SifraNaknade, Akont, Kurs1Akont) values "
               "(%1, '07NK', 40, 117.5), (%1, '08NK', 60, 1), (%1, '02NK', 5, 1)"_s.arg(record));
    ui::ScriptedPrompter p;
    ASSERT_TRUE(compensations::GenerateDocumentRequests(**w, record));
    EXPECT_EQ(joinedRows(u"select s.EK, s.Iznos, s.EK2 from Kor1God2024.priloggla5 g join Kor1God2024.prilogstavke5 s on "
                   "s.RecFin=g.Record order by g.Record"_s),
              "423111|4700|\n422111|60|");
    EXPECT_EQ(joinedRows(u"select g.SifraKomitenta, g.RacunKomitenta, g.SifraPlacanja, s.EK, s.Iznos from "
                   "Kor1God2024.priloggla g join Kor1God2024.prilogstavke s on s.RecFin=g.Record order by g.Record"_s),
              "E1|160-11|286|423111|4700\nE1|160-11|286|422111|60");
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1"_s), 0);
    // Two requests were written but the document has room for one number, and it keeps that of the
    // last, 000002. The number for the difference stays empty.
    EXPECT_EQ(joinedRows(u"select BrojZahteva, RBZahtev, BrojZahtevaKRAkont from Kor1God2024.naknadestavke"_s),
              "000002|01|");
}

// Deletion has two separate obstacles: the payment is already posted, or the request was prepared
// by someone else. Either one must leave all rows and the document's mark in place, and once it is
// lifted the same deletion works.
TEST_F(CompensationRequests, RequestsOfAPostedPaymentOrOfAnotherUserStay)
{
    const qint64 record = document("put", 900, 0);
    ui::ScriptedPrompter p;
    ASSERT_TRUE(compensations::GenerateDocumentRequests(**w, record));
    const int written = requestRows();
    struct Case {
        const char* what;
        const char* change;
        const char* undo;
        QString refusal;
    };
    const Case cases[] = {
        {"the payment posted", "update Kor1God2024.naknadestavke set RecFin2=1",
         "update Kor1God2024.naknadestavke set RecFin2=0",
         u"Izabrana naknada je proknjižena, nije dozvoljeno brisanje zahteva.\r\nOperacija otkazana!"_s},
        {"another user's request", "update Kor1God2024.priloggla set SifraPriprema=99",
         "update Kor1God2024.priloggla set SifraPriprema=1", QString()},
    };
    // This setting is what makes the preparer matter. The user logged in is number 1, so a request
    // prepared by 99 is refused. It stays on for the final deletion, which passes because the
    // request is back under the user's own number.
    w->session.OwnDocumentsOnly = true;
    for (const Case& c : cases) {
        admin.exec(QString::fromLatin1(c.change));
        p.expectMessage();
        EXPECT_FALSE(compensations::DeleteDocumentRequests(**w, record)) << c.what;
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(p.prompts.back().text, c.refusal) << c.what;
        }
        EXPECT_EQ(requestRows(), written) << c.what;
        EXPECT_EQ(count(u"select RecFin from Kor1God2024.naknadestavke"_s), 1) << c.what;
        admin.exec(QString::fromLatin1(c.undo));
    }
    // The first call removes the requests, so the second finds none and must say so instead of
    // reporting success. One prompter serves the whole test, hence the latest message is read from
    // the end of its list.
    ASSERT_TRUE(compensations::DeleteDocumentRequests(**w, record));
    p.expectMessage();
    EXPECT_FALSE(compensations::DeleteDocumentRequests(**w, record));
    EXPECT_EQ(p.prompts.back().text, u"Na osnovu ove naknade nisu generisani zahtevi.\r\nOperacija otkazana"_s);
}

// Two sessions press the same command at the same moment. For one calculation or one document, one
// of them must win and the other be refused. For two different documents both must succeed, and
// their requests must not share a number.
TEST_F(CompensationRequests, TwoWorkstationsAtOnceWriteEachCompensationsRequestsOnce)
{
    podacitest::Workstation* bora = &login(2, u"bora"_s, u"Bora Boric"_s);
    requests::SetBudgetEdition(**bora, core::Edition::ProgramBudget);
    const std::array<podacitest::Workstation*, 2> both{w, bora};
    commutingHeader();
    commutingLine("E1", 2800, 200);
    commutingLine("E3", 2300, 100);
    const qint64 trip = document("put", 900, 0);
    // The inner call runs first and inserts a second document, whose number is then used to turn
    // it into document 13 of employee E2. The next line takes its Record to be one above the
    // first, which holds because the two rows are inserted directly after each other.
    admin.exec(u"update Kor1God2024.naknadestavke set BrojObracuna=13, SifraZaposlenog='E2' where Record="_s
               + QString::number(document("put", 700, 0)));
    const qint64 secondTrip = trip + 1;
    attest::CountingPrompter answers;
    std::mutex errorsMutex;
    QStringList errors;
    // `stored` is how many of the two calls may succeed. The calculation gives 4 commitments: tax
    // for municipalities 070 and 071, and nets for E1 and E3. With the limit at 0 everything goes
    // under a commitment, which is why the clean-up below leaves the tables without commitments
    // alone.
    struct Case {
        const char* what;
        std::function<bool(shell::TPodaciF&, int)> run;
        int stored;
        qint64 commitments; ///< each with one request under it
    };
    const Case cases[] = {
        {"one calculation twice", [](shell::TPodaciF& p, int) { return compensations::GenerateCommutingRequests(p, 10); },
         1, 4},
        {"one document twice", [&](shell::TPodaciF& p, int) { return compensations::GenerateDocumentRequests(p, trip); },
         1, 1},
        {"two documents",
         [&](shell::TPodaciF& p, int s) { return compensations::GenerateDocumentRequests(p, s == 0 ? trip : secondTrip); },
         2, 2},
    };
    for (const Case& c : cases) {
        // A clash depends on timing, so each case is repeated five times. Between rounds the
        // written rows are deleted and `RecFin` is set back to 0, because a record still marked
        // would refuse both calls.
        for (int round = 0; round < 5; ++round) {
            for (const char* table : {"priloggla", "prilogstavke", "priloggla5", "prilogstavke5"})
                admin.exec(u"delete from Kor1God2024."_s + QString::fromLatin1(table));
            admin.exec(u"update Kor1God2024.naknadegla set RecFin=0"_s);
            admin.exec(u"update Kor1God2024.naknadestavke set RecFin=0"_s);
            // The function runs for both workstations at once, with `s` choosing the session. An
            // exception becomes the outcome Failed, kept apart from an ordinary refusal. Its text
            // is collected under the mutex, since both calls may append to the same list, and is
            // shown if the count below is wrong.
            const auto result = attest::atOnce([&](int s) {
                try {
                    return c.run(**both[static_cast<size_t>(s)], s) ? attest::Outcome::Stored
                                                                    : attest::Outcome::Refused;
                } catch (const std::exception& e) {
                    const std::lock_guard<std::mutex> hold(errorsMutex);
                    errors << QString::fromUtf8(e.what());
                    return attest::Outcome::Failed;
                }
            });
            EXPECT_EQ(attest::stored(result), c.stored) << c.what << ", round " << round << ": "
                                                        << errors.join(u"; "_s).toStdString();
            // The row count catches a commitment written twice or left out. The distinct counts
            // after it catch two rows that took the same number, which would lower the count below
            // the expected one.
            EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla5"_s), c.commitments) << c.what;
            EXPECT_EQ(count(u"select count(distinct BrojZahteva) from Kor1God2024.priloggla"_s), c.commitments)
                << c.what;
            EXPECT_EQ(count(u"select count(distinct BrojZahteva) from Kor1God2024.priloggla5"_s), c.commitments)
                << c.what;
        }
    }
}

// Sets the clock to 20 April, a day that occurs in neither the document date, 2 April, nor the
// payment date, 9 April. Both dates of the request must then come from the clock. In the program
// budget edition the same advance goes under code 286, here under 241, while the difference keeps
// 244, the code stored with the document.
TEST_F(CompensationRequests, TheStandardEditionsDocumentRequestsAreMadeTodayUnderPaymentCode241)
{
    requests::SetBudgetEdition(**w, core::Edition::Standard);
    w->now = QDateTime(QDate(2024, 4, 20), QTime(10, 0));
    limit("1000");
    const qint64 record = document("devizne", 23200, 80);
    ui::ScriptedPrompter p;
    ASSERT_TRUE(compensations::GenerateDocumentRequests(**w, record));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(joinedRows(u"select g.SifraPlacanja, g.strDocType, date(g.dattimCreated), date(g.dattimDokument), "
                         "s.Iznos, s.PASifra from Kor1God2024.priloggla g join Kor1God2024.prilogstavke s on "
                         "s.RecFin=g.Record order by g.Record"_s),
              "241|05|2024-04-20|2024-04-20|23200|\n244|05|2024-04-20|2024-04-20|80|");
    EXPECT_EQ(joinedRows(u"select g.strDocType, date(g.dattimCreated), s.FK, s.EK2 from Kor1God2024.priloggla5 g "
                         "join Kor1God2024.prilogstavke5 s on s.RecFin=g.Record order by g.Record"_s),
              "05|2024-04-20|F2|-\n05|2024-04-20|F2|-");
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
