// The Treasury requests of a calculated scholarship month: commitments above
// the options' limit, payment requests per bank and per municipality, the
// budget check before anything is written, and their deletion.

#include "payroll/ScholarshipPosting.h"
#include "payroll/ScholarshipRequests.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/BudgetChecks.h"
#include "shell/EditGuards.h"
#include "refusal.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using payrolltest::refusalOf;

// Turns calculated scholarship lines into Treasury requests, posts their payment and takes both
// back, checking the tables with SQL after each step. The lines are inserted directly instead of
// being calculated, so a test can pick net, tax, account and program freely. RecFin on the month's
// header marks existing requests and RecFin2 a posted payment; these two flags decide which
// operation is allowed next.
class ScholarshipRequests : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The municipality and this PIB make up the tax reference, led by a mod 97 check number:
        // 070104567890 leaves 2, 2 * 100 mod 97 = 6, and 98 - 6 = 92 gives 92-070-104567890. For
        // municipality 071 the same steps give 87.
        admin.exec(u"insert into konfiguracija.kor (Broj, SifraDir, SifraOpstine, PIB) values "
                   "(1, '12345', '070', '104567890')"_s);
        admin.exec(u"insert into konfiguracija.opcije (GranicaObaveza) values (0)"_s);
        // The limit of 15000 is only a starting value; tests that depend on it write their own
        // before generating.
        admin.exec(u"update konfiguracija.opcije set GranicaObaveza=15000, POJedinstven=0, AprKvZabrana=1"_s);
        // 472711, with SaPO 1, is the account used where commitments are expected; 472712 has 0.
        admin.exec(u"insert into Kor1God2024.konta (Konto, SaPO) values ('472711', 1), ('472712', 0)"_s);
        // Quotas are kept under the three-digit 472 for the lines' six-digit accounts. Program P2
        // has a row of its own for the test that puts a line under it, and m3 belongs to the
        // month's number 3.
        admin.exec(u"insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP, m3, m3TK) values "
                   "('472', '', '', '', '', 1e6, 1e6), ('472', '', 'P2', '', '', 1e6, 1e6)"_s);
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Konstante, Racun9) values "
                   "('Konstante', 'autor', 'PR09')"_s);
        // The pupils cross banks with municipalities: 0001 and 0002 share a bank but not a
        // municipality, 0001 and 0003 the reverse. Grouping by the wrong one would give other
        // sums.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Kategorija, Sifra, Ime, Prezime, SifraOpstine, "
                   "SifraBanke, Naziv, ZiroRacun) values "
                   "('primaoc', NULL, 'PR09', NULL, NULL, NULL, NULL, 'Poreska uprava', '840-9-99'), "
                   "('Opstine', NULL, '070', NULL, NULL, NULL, NULL, 'Zvezdara', NULL), "
                   "('Opstine', NULL, '071', NULL, NULL, NULL, NULL, 'Vracar', NULL), "
                   "('banke', NULL, '160ST', NULL, NULL, NULL, NULL, 'Banka', '160-1-60'), "
                   "('banke', NULL, '205ST', NULL, NULL, NULL, NULL, 'Druga banka', '205-1-05'), "
                   "('stipendista', 'ucenik', '0001', 'Ana', 'Anic', '070', '160ST', NULL, NULL), "
                   "('stipendista', 'ucenik', '0002', 'Bora', 'Boric', '071', '160ST', NULL, NULL), "
                   "('stipendista', 'ucenik', '0003', 'Cana', 'Canic', '070', '205ST', NULL, NULL)"_s);
        admin.exec(u"insert into Kor1God2024.ugovorigl (Record, BrojObracuna, VrstaUgovora, mesec, DatumIsplate, IK, "
                   "FK, odobrava, overava) values (10, 4, 'ucenik', 3, '2024-03-10', '00001', '', 'O1', 'V1')"_s);
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
        // The edition decides whether lines are grouped by their program codes, so it is fixed
        // here and changed only by tests that compare the two.
        requests::SetBudgetEdition(**w, core::Edition::ProgramBudget);
    }

    // Adds a line to month 10, with the contract number made from the holder's code (0001 gives
    // U-0001). QString::number keeps six significant digits by default, so 6000.4 survives but
    // 15000.25 would be stored as 15000.2.
    void line(const char* holder, double net, double tax, const char* account = "472711", const char* program = "")
    {
        admin.exec(u"insert into Kor1God2024.ugovoristavke (RecGla, BrojObracuna, VrstaUgovora, SifraZaposlenog, "
                   "Brojugovora, Neto, PorezDohodak, Konto, PEK, IzF, PIF, SP, KontoPlac, strProgram_Sifra) values "
                   "(10, 4, 'ucenik', '%1', 'U-%1', %2, %3, '%4', '', '01', '', '', '791111', '%5')"_s.arg(
                       QString::fromLatin1(holder), QString::number(net), QString::number(tax),
                       QString::fromLatin1(account), QString::fromLatin1(program)));
    }

    /// The rows of a query, each as "a|b|c", one a line.
    std::string rows(const QString& sql)
    {
        // A NULL is written as "-" and an empty string as nothing, so "||-|" means an empty cell
        // followed by a NULL one. A query without rows gives an empty string, which equals an
        // empty expected list once joined.
        QStringList out;
        for (const auto& r : admin.query(sql).rows) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? u"-"_s : v.toString());
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
    int count(const QString& sql) { return admin.scalar(sql).toInt(); }

    podacitest::Workstation* w = nullptr;
};

// The same gross of 15000 + 348 = 15348 is tried just above the limit and exactly at it. Only a
// gross strictly greater than the limit is committed: 15348 against 15000 is, 15348 against 15348
// is not.
TEST_F(ScholarshipRequests, AGrossAboveTheLimitOnACommitmentAccountIsCommittedFirst)
{
    line("0001", 15000, 348);
    struct Case {
        const char* limit;
        QStringList commitments, withCommitment, withoutCommitment;
    };
    const QString text = u"Stipendija mes:  mart"_s;
    const Case cases[] = {
        {"15000",
         {u"000001|15348|Stipendija mes:  mart|ucenik|4|1|472711|15348|Stipendija mes:  mart|10.03"_s},
         {u"160ST|15000||-|U-0001|000001|01|472711|15000|Stipendija mes:  mart"_s,
          u"PR09|348|92-070-104567890|97|PP OPJ-8|000001|01|472711|348|Stipendija mes:  mart"_s},
         {}},
        {"15348",
         {},
         {},
         {u"160ST|15000||-|U-0001|472711|15000|Stipendija mes:  mart"_s,
          u"PR09|348|92-070-104567890|97|PP OPJ-8|472711|348|Stipendija mes:  mart"_s}},
    };
    for (const Case& c : cases) {
        admin.exec(u"update konfiguracija.opcije set GranicaObaveza="_s + QString::fromLatin1(c.limit));
        ui::ScriptedPrompter p;
        bool written = false;
        // The result is captured beside the refusal because generating can fail in two ways: by a
        // refusal, or by showing a message and returning false.
        ASSERT_EQ(refusalOf([&] { written = payroll::GenerateScholarshipRequests(**w, 10); }), QString()) << c.limit;
        EXPECT_TRUE(written) << c.limit;
        EXPECT_EQ(rows(u"select g.BrojZahteva, g.Iznos, g.Primalac, g.vrstaDod, g.RecFinDod, s.RedniBroj, s.EK, "
                       "s.Iznos, s.Opis, s.DatumPlacanja from Kor1God2024.priloggla5 g join Kor1God2024.prilogstavke5 "
                       "s on s.RecFin=g.Record"_s),
                  c.commitments.join(u'\n').toStdString())
            << c.limit;
        // Sorting by Record fixes the order of writing: the bank's net request comes before the
        // tax request.
        EXPECT_EQ(rows(u"select g.SifraKomitenta, g.Iznos, g.GenBroj, g.Modul, g.BrojDok, s.BrojZahteva, s.PodRB, "
                       "s.EK, s.Iznos, s.Opis from Kor1God2024.priloggla g join Kor1God2024.prilogstavke s on "
                       "s.RecFin=g.Record order by g.Record"_s),
                  c.withCommitment.join(u'\n').toStdString())
            << c.limit;
        EXPECT_EQ(rows(u"select g.SifraKomitenta, g.Iznos, g.GenBroj, g.Modul, g.BrojDok, s.EK, s.Iznos, s.Opis "
                       "from Kor1God2024.priloggla1 g join Kor1God2024.prilogstavke1 s on s.RecFin=g.Record "
                       "order by g.Record"_s),
                  c.withoutCommitment.join(u'\n').toStdString())
            << c.limit;
        EXPECT_EQ(count(u"select RecFin from Kor1God2024.ugovorigl where Record=10"_s), 1) << c.limit;
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.locktable"_s), 0) << c.limit;
        // No message was announced to the prompter, so one shown during a successful generation
        // would be reported here.
        EXPECT_EQ(p.problems(), "") << c.limit;
        // The next limit can only be tried once these requests are gone, since a month that has
        // requests refuses to generate more. The delete must also set RecFin back to 0.
        ASSERT_TRUE(payroll::DeleteScholarshipRequests(**w, 10)) << c.limit;
        EXPECT_EQ(requestRows(), 0) << c.limit;
        EXPECT_EQ(count(u"select RecFin from Kor1God2024.ugovorigl where Record=10"_s), 0) << c.limit;
    }
}

// Without a program, bank 160ST gets 10000 + 8000 = 18000, bank 205ST gets 6000.4 rounded to 6000,
// and the taxes split into 300 for 070 and 200 for 071. The P2 line makes a separate request of
// 500 for the same bank.
TEST_F(ScholarshipRequests, NetsGoPerBankAndTaxesPerMunicipalityAndAddUpToTheGross)
{
    admin.exec(u"update konfiguracija.opcije set GranicaObaveza=1000000"_s);
    line("0001", 10000, 300, "472712");
    line("0002", 8000, 200, "472712");
    // A fraction in the net shows the rounding to whole amounts, and the zero tax shows that this
    // holder adds nothing to municipality 070.
    line("0003", 6000.4, 0, "472712");
    line("0001", 500, 0, "472712", "P2"); // another program: a group of its own
    ASSERT_EQ(refusalOf([&] { payroll::GenerateScholarshipRequests(**w, 10); }), QString());
    // Each bank at its account.
    EXPECT_EQ(rows(u"select g.SifraKomitenta, g.RacunKomitenta, g.GenBroj, s.Iznos from Kor1God2024.priloggla1 g "
                   "join Kor1God2024.prilogstavke1 s on s.RecFin=g.Record order by g.Record"_s),
              "160ST|160-1-60||18000\n205ST|205-1-05||6000\nPR09|840-9-99|92-070-104567890|300\n"
              "PR09|840-9-99|87-071-104567890|200\n160ST|160-1-60||500");
    // 18000 + 6000 + 300 + 200 + 500 = 25000, which is also the lines' total of 25000.4 once
    // rounded.
    EXPECT_EQ(count(u"select sum(Iznos) from Kor1God2024.priloggla1"_s), 25000);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla5"_s), 0);

    // The standard edition groups without the lines' program codes.
    ASSERT_TRUE(payroll::DeleteScholarshipRequests(**w, 10));
    // The old requests had to be deleted first. Without program codes the P2 line joins the
    // others, so bank 160ST now gets 18000 + 500 = 18500 in one request.
    requests::SetBudgetEdition(**w, core::Edition::Standard);
    ASSERT_EQ(refusalOf([&] { payroll::GenerateScholarshipRequests(**w, 10); }), QString());
    EXPECT_EQ(rows(u"select SifraKomitenta, Iznos from Kor1God2024.priloggla1 order by Record"_s),
              "160ST|18500\n205ST|6000\nPR09|300\nPR09|200");
}

// Each case spoils one piece of data that the generation depends on and expects no request, no
// flag and no mark left behind. The data is then repaired, so that the next case fails for its own
// reason only.
TEST_F(ScholarshipRequests, NothingIsWrittenWhenAHolderWouldDropOutOrTheBudgetRefuses)
{
    line("0001", 15000, 348);
    line("0002", 9000, 0);
    // A case fails through one of two channels: a refusal text, or an empty refusal together with
    // a shown message and a false result.
    struct Case {
        const char* what;
        const char* change;
        const char* undo;
        QString refusal; ///< empty: refused by a message
        QString message = {}; ///< the message shown; empty: the budget check's own
    };
    // Common opening of the messages about a recipient that cannot be paid; the case of a bank
    // without account uses it too.
    const QString noTaxPayee = u"Zahtevi nisu napravljeni:\r\n"_s;
    // Holder 0001 is used for the municipality because only that line bears tax. The quota case
    // must stay last: it has no undo, and the check after the loop needs its quota of 100, far
    // below the gross of 24348.
    const Case cases[] = {
        {"a holder without a bank", "update Kor1God2024.zaposleni set SifraBanke='999' where Sifra='0002'",
         "update Kor1God2024.zaposleni set SifraBanke='160ST' where Sifra='0002'",
         u"Stipendista [0002 Bora Boric] nema banku.\r\nOperacija otkazana."_s},
        {"a taxed holder without a municipality", "update Kor1God2024.zaposleni set SifraOpstine=NULL where Sifra='0001'",
         "update Kor1God2024.zaposleni set SifraOpstine='070' where Sifra='0001'", QString(),
         u"Stipendista [0001 Ana Anic] nema opštinu stanovanja, pa porez ne može da se plati.\r\nOperacija otkazana."_s},
        {"a holder no longer of the kind", "update Kor1God2024.zaposleni set Kategorija='student' where Sifra='0002'",
         "update Kor1God2024.zaposleni set Kategorija='ucenik' where Sifra='0002'",
         u"Stipendista sa šifrom [0002] ne postoji među stipendistima ove vrste.\r\nOperacija otkazana."_s},
        {"no tax recipient in the constants", "update Kor1God2024.sifrarnici set Racun9=NULL",
         "update Kor1God2024.sifrarnici set Racun9='PR09'", QString(),
         noTaxPayee
             + u"Nije unesen primalac poreza na dohodak stipendija: „Konstante potrebne za obracun” – „Porez na "
               "dohodak:”.\r\nOperacija otkazana."_s},
        {"a tax recipient without account", "update Kor1God2024.zaposleni set ZiroRacun=NULL where Sifra='PR09'",
         "update Kor1God2024.zaposleni set ZiroRacun='840-9-99' where Sifra='PR09'", QString(),
         noTaxPayee
             + u"Primalac poreza na dohodak stipendija [PR09] nema račun: „Popis racuna iz javnog sektora”.\r\n"
               "Operacija otkazana."_s},
        // The Treasury takes no request without its recipient's account.
        {"a holder's bank without account", "update Kor1God2024.zaposleni set ZiroRacun='' where Sifra='160ST'",
         "update Kor1God2024.zaposleni set ZiroRacun='160-1-60' where Sifra='160ST'", QString(),
         noTaxPayee + u"Banka stipendista [160ST] nema račun: „Popis banaka”.\r\nOperacija otkazana."_s},
        {"a quota too small", "update Kor1God2024.kvote set m1=0, m1TK=0, m2=0, m2TK=0, m3=100, m3TK=100", "",
         QString()},
    };
    for (const Case& c : cases) {
        admin.exec(QString::fromLatin1(c.change));
        ui::ScriptedPrompter p;
        // A message is announced only for cases that refuse by message; in the others an
        // unexpected one counts as a problem.
        if (c.refusal.isEmpty())
            p.expectMessage();
        bool written = false;
        EXPECT_EQ(refusalOf([&] { written = payroll::GenerateScholarshipRequests(**w, 10); }), c.refusal) << c.what;
        EXPECT_FALSE(written) << c.what;
        // The budget check's own text is not compared, only that a message came and nothing was
        // written.
        if (!c.message.isEmpty()) {
            // Fatal, because the next line reads the first prompt.
            ASSERT_EQ(p.prompts.size(), 1u) << c.what;
            EXPECT_EQ(p.prompts[0].text, c.message) << c.what;
        }
        EXPECT_EQ(requestRows(), 0) << c.what;
        EXPECT_EQ(count(u"select RecFin from Kor1God2024.ugovorigl where Record=10"_s), 0) << c.what;
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.locktable"_s), 0) << c.what;
        EXPECT_EQ(p.problems(), "") << c.what;
        if (*c.undo)
            admin.exec(QString::fromLatin1(c.undo));
    }

    // The standard edition checks its groups with the header's FK: refused the same way.
    requests::SetBudgetEdition(**w, core::Edition::Standard);
    // The quota of 100 from the last case is still in force, so the only change here is the
    // edition.
    ui::ScriptedPrompter p;
    p.expectMessage();
    bool written = false;
    EXPECT_EQ(refusalOf([&] { written = payroll::GenerateScholarshipRequests(**w, 10); }), QString());
    EXPECT_FALSE(written);
    EXPECT_EQ(requestRows(), 0);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.locktable"_s), 0);
    EXPECT_EQ(p.problems(), "");
}

// The guard is driven by the flags alone: they are written straight into the header and no
// requests are made. Generating needs RecFin 0, deleting and paying need RecFin set and RecFin2
// still 0.
TEST_F(ScholarshipRequests, TheGuardFollowsTheMonthsRequestsAndPayment)
{
    // Without a line the guard would refuse to generate because the month is not calculated, and
    // the first step could not pass.
    line("0001", 15000, 348);
    struct Step {
        const char* operation;
        const char* state; ///< the flags before the step
        QString refusal;   ///< empty: allowed
    };
    // With both flags set, deleting and paying are refused with different texts, so the guard has
    // to tell the operations apart and not just the states.
    const Step steps[] = {
        {"generisanje", "RecFin=0, RecFin2=0", QString()},
        {"generisanje", "RecFin=1, RecFin2=0", u"Na osnovu ove stipendije vec su napravljeni zahtevi.\r\nOperacija otkazana!"_s},
        {"brisanje", "RecFin=0, RecFin2=0", u"Na osnovu ove stipendije nisu napravljeni zahtevi.\r\nOperacija otkazana!"_s},
        {"brisanje", "RecFin=1, RecFin2=1",
         u"Izabrana stipendija je proknjizen, nije dozvoljeno brisanje zahteva.\r\nOperacija otkazana!"_s},
        {"brisanje", "RecFin=1, RecFin2=0", QString()},
        {"placanje", "RecFin=1, RecFin2=1", u"Izabrana stipendija je proknjizen.\r\nOperacija otkazana!"_s},
        {"placanje", "RecFin=0, RecFin2=0", u"Na osnovu ove stipendije nisu napravljeni zahtevi.\r\nOperacija otkazana!"_s},
        {"placanje", "RecFin=1, RecFin2=0", QString()},
    };
    for (const Step& s : steps) {
        admin.exec(u"update Kor1God2024.ugovorigl set "_s + QString::fromLatin1(s.state) + u" where Record=10"_s);
        ui::ScriptedPrompter p;
        if (!s.refusal.isEmpty())
            p.expectMessage();
        EXPECT_EQ(payroll::CheckScholarshipOperationAllowed(**w, QString::fromLatin1(s.operation), 10),
                  s.refusal.isEmpty())
            << s.operation << " " << s.state;
        // The check for an empty list keeps back() from being called on nothing if the guard
        // wrongly stays silent; the comparison above has then already failed.
        if (!s.refusal.isEmpty() && !p.prompts.empty()) {
            EXPECT_EQ(p.prompts.back().text, s.refusal) << s.operation << " " << s.state;
        }
        EXPECT_EQ(p.problems(), "") << s.operation << " " << s.state;
    }

    // A month without lines cannot be turned into requests.
    admin.exec(u"update Kor1God2024.ugovorigl set RecFin=0, RecFin2=0 where Record=10"_s);
    admin.exec(u"delete from Kor1God2024.ugovoristavke"_s);
    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_FALSE(payroll::CheckScholarshipOperationAllowed(**w, u"generisanje"_s, 10));
    EXPECT_EQ(p.prompts.back().text, u"Stipendija nije obračunata.\r\nOperacija otkazana!"_s);
}

TEST_F(ScholarshipRequests, DeletingIsRefusedOnceThePaymentIsPostedOrForAnotherUsersRequests)
{
    line("0001", 15000, 348);
    ASSERT_EQ(refusalOf([&] { payroll::GenerateScholarshipRequests(**w, 10); }), QString());
    // Kept as the baseline: after every refused deletion the count must be the same, and
    // generating again must reach it too.
    const qint64 written = requestRows();
    ASSERT_GT(written, 0);

    // Generating again is refused by the generation itself too.
    EXPECT_EQ(refusalOf([&] { payroll::GenerateScholarshipRequests(**w, 10); }),
              u"Na osnovu ove stipendije vec su napravljeni zahtevi.\r\nOperacija otkazana!"_s);

    // The flag is set by hand, so no payment has to be posted just to see the deletion refused. It
    // is cleared again below, or it would hide the later checks.
    admin.exec(u"update Kor1God2024.ugovorigl set RecFin2=1 where Record=10"_s);
    EXPECT_EQ(refusalOf([&] { payroll::DeleteScholarshipRequests(**w, 10); }),
              u"Izabrana stipendija je proknjizen, nije dozvoljeno brisanje zahteva.\r\nOperacija otkazana!"_s);
    admin.exec(u"update Kor1God2024.ugovorigl set RecFin2=0 where Record=10"_s);

    podacitest::Workstation& own = login(2, u"bora"_s, u"Bora Boric"_s);
    // This user is limited to own documents, while the requests were prepared by user 1.
    own.session.OwnDocumentsOnly = true;
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        // Starts as true, so the false expected below can only come from the call. Here the
        // deletion shows a message and returns false instead of refusing.
        bool deleted = true;
        EXPECT_EQ(refusalOf([&] { deleted = payroll::DeleteScholarshipRequests(*own, 10); }), QString());
        EXPECT_FALSE(deleted);
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(requestRows(), written);

    // While another user works on the month nothing is deleted.
    ASSERT_TRUE(shell::MarkTableRecord(*own, u"ugovorigl"_s, 10));
    EXPECT_EQ(refusalOf([&] { payroll::DeleteScholarshipRequests(**w, 10); }),
              u"U ovom trenutku korisnik <Bora Boric> vrsi promene na ovoj stipendiji. Probajte malo kasnije.\r\n"
              "Operacija obustavljena."_s);
    // The mark has to be given back before the first user can delete the requests below.
    shell::UnmarkTableRecord(*own, u"ugovorigl"_s, 10);
    EXPECT_EQ(requestRows(), written);

    // Deleted and generated again.
    ASSERT_TRUE(payroll::DeleteScholarshipRequests(**w, 10));
    EXPECT_EQ(requestRows(), 0);
    ASSERT_EQ(refusalOf([&] { payroll::GenerateScholarshipRequests(**w, 10); }), QString());
    EXPECT_EQ(requestRows(), written);
}

// Each round generates, posts, unposts and deletes, in that order, since every step depends on the
// flags left by the one before. The two limits run the same month once without and once with a
// commitment.
TEST_F(ScholarshipRequests, ThePaymentPostsEveryRequestLineAndMarksTheMonthsRequestsPaid)
{
    line("0001", 15000, 348);
    line("0002", 9000, 0);
    struct Case {
        const char* limit;
        std::string journal; ///< account|debit|credit|sifProj|st|prilogBr|konto4|brZahteva|podRB
    };
    // A pupil's net is owed on the pupil's card: the bank's request pays
    // each of its pupils' cards.
    const Case cases[] = {
        {"1000000",
         "472711|24000|0||1|000001|472711|-|-\n131211|0|24000|01SK|1|000001|472711|-|-\n"
         "237311|15000|0|0001|1|000001|472711|-|-\n"
         "237311|9000|0|0002|1|000001|472711|-|-\n791111|0|24000||1|000001|472711|-|-\n"
         "472711|348|0||1|000002|472711|-|-\n131211|0|348|01SK|1|000002|472711|-|-\n"
         "237411|348|0||1|000002|472711|-|-\n791111|0|348||1|000002|472711|-|-"},
        {"15000",
         "472711|24000|0||2|000001|472711|000001|01\n131211|0|24000|01SK|2|000001|472711|000001|01\n"
         "237311|15000|0|0001|2|000001|472711|000001|01\n"
         "237311|9000|0|0002|2|000001|472711|000001|01\n791111|0|24000||2|000001|472711|000001|01\n"
         "472711|348|0||2|000002|472711|000001|01\n131211|0|348|01SK|2|000002|472711|000001|01\n"
         "237411|348|0||2|000002|472711|000001|01\n791111|0|348||2|000002|472711|000001|01"},
    };
    // Counts requests marked paid on the posting date in the three header tables. Compared with
    // the plain count below, it proves that none was left out, the commitment included.
    const QString paid = u"select (select count(*) from Kor1God2024.priloggla where Placen=1 and "
                         "DatumPlacanja='2024-03-25') + (select count(*) from Kor1God2024.priloggla1 where Placen=1 "
                         "and DatumPlacanja='2024-03-25') + (select count(*) from Kor1God2024.priloggla5 where "
                         "Placen=1 and DatumPlacanja='2024-03-25')"_s;
    const QString requests = u"select (select count(*) from Kor1God2024.priloggla) + (select count(*) from "
                             "Kor1God2024.priloggla1) + (select count(*) from Kor1God2024.priloggla5)"_s;
    for (const Case& c : cases) {
        admin.exec(u"update konfiguracija.opcije set GranicaObaveza="_s + QString::fromLatin1(c.limit));
        ASSERT_EQ(refusalOf([&] { payroll::GenerateScholarshipRequests(**w, 10); }), QString()) << c.limit;
        qint64 number = 0;
        ASSERT_EQ(refusalOf([&] { number = payroll::PostScholarshipPayments(**w, 10, QDate(2024, 3, 25)); }),
                  QString())
            << c.limit;
        // The second round also expects number 1: unposting empties the journal, and the number
        // becomes free again.
        EXPECT_EQ(number, 1) << c.limit;
        EXPECT_EQ(rows(u"select s.SifraKonta, s.Dug, s.Potrazivanje, s.SifProj, s.st, s.prilogBr, s.konto4, "
                       "s.BrZahteva, s.PodRB from Kor1God2024.finstavke s order by s.Record"_s),
                  c.journal)
            << c.limit;
        // Debits are 24000 + 15000 + 9000 + 348 + 348 = 48696, and credits 2 * 24000 + 2 * 348
        // give the same. VrstaDod is the bare kind here, without the "Obr" of calculation
        // postings, which keeps the two journals of a month apart.
        EXPECT_EQ(rows(u"select SifraDokumenta, Datum, dug, potrazuje, VrstaDod, RecFinDod, Opis from "
                       "Kor1God2024.finglava"_s),
                  "033X3|2024-03-25|48696|48696|ucenik|4|Zahtevi generisani na osnovu učeničke stipendije za "
                  "mesec 3")
            << c.limit;
        EXPECT_EQ(count(paid), count(requests)) << c.limit;
        EXPECT_EQ(count(u"select RecFin2 from Kor1God2024.ugovorigl where Record=10"_s), 1) << c.limit;
        EXPECT_EQ(refusalOf([&] { payroll::PostScholarshipPayments(**w, 10, QDate(2024, 3, 25)); }),
                  u"Izabrana stipendija je proknjizen.\r\nOperacija otkazana!"_s)
            << c.limit;

        ASSERT_EQ(refusalOf([&] { payroll::UnpostScholarshipPayments(**w, 10); }), QString()) << c.limit;
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 0) << c.limit;
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke"_s), 0) << c.limit;
        // Looks for either trace of a payment, the flag or the date, so an undo that clears just
        // one of them fails.
        EXPECT_EQ(count(u"select (select count(*) from Kor1God2024.priloggla where Placen=1 or DatumPlacanja is "
                        "not null) + (select count(*) from Kor1God2024.priloggla1 where Placen=1 or DatumPlacanja "
                        "is not null) + (select count(*) from Kor1God2024.priloggla5 where Placen=1 or "
                        "DatumPlacanja is not null)"_s),
                  0)
            << c.limit;
        EXPECT_EQ(refusalOf([&] { payroll::UnpostScholarshipPayments(**w, 10); }),
                  u"Ova stipendija nije proknjizena.\r\nOperacija otkazana"_s)
            << c.limit;
        // Leaves the month without requests for the next limit and, after the last round, for the
        // refusal checked below.
        ASSERT_TRUE(payroll::DeleteScholarshipRequests(**w, 10)) << c.limit;
    }

    // Without requests, or with requests another user prepared, nothing is posted.
    EXPECT_EQ(refusalOf([&] { payroll::PostScholarshipPayments(**w, 10, QDate(2024, 3, 25)); }),
              u"Na osnovu ove stipendije nisu napravljeni zahtevi.\r\nOperacija otkazana!"_s);
    ASSERT_EQ(refusalOf([&] { payroll::GenerateScholarshipRequests(**w, 10); }), QString());
    podacitest::Workstation& own = login(2, u"bora"_s, u"Bora Boric"_s);
    own.session.OwnDocumentsOnly = true;
    // Posting reports requests of another user as a refusal, unlike the deletion, which shows a
    // message and returns false.
    EXPECT_EQ(refusalOf([&] { payroll::PostScholarshipPayments(*own, 10, QDate(2024, 3, 25)); }),
              u"Zahtevi vezani za ovu stipendiju nisu dostupni trenutno ulogovanom korisniku"_s);
    admin.exec(u"update Kor1God2024.priloggla1 set SifraPriprema=2 order by Record limit 1"_s);
    EXPECT_NE(refusalOf([&] { payroll::PostScholarshipPayments(*own, 10, QDate(2024, 3, 25)); }), QString())
        << "the other request is still another user's";
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 0);
    // A refused payment must leave RecFin2 at 0, or the month would count as paid and its requests
    // could no longer be deleted.
    EXPECT_EQ(count(u"select RecFin2 from Kor1God2024.ugovorigl where Record=10"_s), 0);
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
