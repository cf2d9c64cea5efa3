// The posting of a scholarship month's calculation into the subsidiary
// ledger and its undo.

#include "payroll/PayrollPosting.h"
#include "payroll/ScholarshipMonth.h"
#include "payroll/ScholarshipPosting.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/EditGuards.h"
#include "refusal.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using payrolltest::refusalOf;

// Runs a scholarship month through calculating, posting and unposting against a test database and
// reads the resulting journal back with SQL. The seed covers two kinds with one month each,
// because pupils' nets are credited per holder and students' per bank. Posting needs a calculated
// month, so the tests calculate first.
class ScholarshipPosting : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only leaves that function, so it is asked for again
        // before any SQL runs on a half-built world.
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The expected tax of 348 agrees with these constants: 15000 exceeds 11000 by 4000, and
        // 4000 * 0.08 / 0.92 = 347.83, where 0.08 is 10 percent of the 80 percent left after 20. A
        // net of 9000 stays below 11000 and bears no tax.
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, konstante, StipendijePD, StipendijeNT, "
                   "StipendijeNIUc, StipendijeNISt, StipendijeNISp, Konto1, Konto2, Konto3) values "
                   "('Konstante', 'autor', 10, 20, 11000, 11000, 0, '423711', '423712', '423713')"_s);
        admin.exec(u"insert into konfiguracija.defaultvalues (recgla, vrsta, f1, f2, f3, f4, f5) values "
                   "(1, 'Stavke St', '00', '01', '00', '0001', '791111')"_s);
        // Each kind gets one taxed holder (15000) and one untaxed (9000), sharing a municipality
        // and a bank, so grouping per bank shows up as a single sum.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Kategorija, Sifra, Ime, Prezime, SifraOpstine, "
                   "SifraBanke, Naziv, m3) values "
                   "('Opstine', NULL, '070', NULL, NULL, NULL, NULL, 'Zvezdara', 0), "
                   "('banke', NULL, '160ST', NULL, NULL, NULL, NULL, 'Banka', 0), "
                   "('stipendista', 'ucenik', '0001', 'Ana', 'Anic', '070', '160ST', NULL, 15000), "
                   "('stipendista', 'ucenik', '0002', 'Bora', 'Boric', '070', '160ST', NULL, 9000), "
                   "('stipendista', 'student', '0003', 'Cana', 'Canic', '070', '160ST', NULL, 15000), "
                   "('stipendista', 'student', '0004', 'Dara', 'Daric', '070', '160ST', NULL, 9000)"_s);
        admin.exec(u"update Kor1God2024.zaposleni set ZiroRacun='160-1-60' where Status='banke'"_s);
        // Record, calculation number and month differ within each header (10, 4, 3 and 20, 7, 3),
        // so a mix-up of the three shows in the results.
        admin.exec(u"insert into Kor1God2024.ugovorigl (Record, BrojObracuna, VrstaUgovora, mesec) values "
                   "(10, 4, 'ucenik', 3), (20, 7, 'student', 3)"_s);
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
    }

    /// The journal lines of the kind's calculation postings: "account D debit C credit analytic | text".
    QStringList journal(const QString& kind)
    {
        // Calculation postings carry the kind plus "Obr" in VrstaDod, e.g. "ucenikObr". Sorting by
        // Record makes the order of writing part of what the tests check.
        QStringList out;
        for (const auto& r : admin
                                 .query(u"select s.SifraKonta, s.Dug, s.Potrazivanje, s.SifProj, s.Opis "
                                        "from Kor1God2024.finstavke s join Kor1God2024.finglava g on g.Record=s.RecGla "
                                        "where g.VrstaDod="_s
                                        + db::sql::text(kind + u"Obr"_s) + u" order by s.Record"_s)
                                 .rows)
            out << r[0].toString() + u" D "_s + core::Money::fromAmount(r[1].toDouble()).text() + u" C "_s
                    + core::Money::fromAmount(r[2].toDouble()).text() + u' ' + r[3].toString() + u" | "_s
                    + r[4].toString();
        return out;
    }

    int count(const QString& sql) { return admin.scalar(sql).toInt(); }

    // Set at the end of SetUp. In the tests **w goes through the pointer and then through the
    // workstation's own operator*, which yields what the payroll functions take.
    podacitest::Workstation* w = nullptr;
};

TEST_F(ScholarshipPosting, TheGrossIsDebitedAgainstTheNetsPerHolderAndTheTaxPerMunicipality)
{
    ASSERT_EQ(refusalOf([&] { payroll::CalculateScholarshipMonth(**w, 10); }), QString());
    qint64 number = 0;
    ASSERT_EQ(refusalOf([&] { number = payroll::PostScholarshipCalculation(**w, 10, QDate(2024, 3, 20)); }), QString());
    EXPECT_EQ(number, 1);
    // Debit 24348 = 15000 + 9000 + 348, the sum of the credits. The tax line has no analytic,
    // hence the two spaces before its bar.
    EXPECT_EQ(journal(u"ucenik"_s),
              QStringList({u"131211 D 24.348,00 C 0,00 01SK | Učenička stipendija za mesec: 3 | Bruto | Učenička "
                           "stipendija"_s,
                           u"237311 D 0,00 C 15.000,00 0001 | Učenička stipendija za mesec: 3 | Neto | Ana Anic"_s,
                           u"237311 D 0,00 C 9.000,00 0002 | Učenička stipendija za mesec: 3 | Neto | Bora Boric"_s,
                           u"237411 D 0,00 C 348,00  | Učenička stipendija za mesec: 3 | Porez na dohodak | Zvezdara"_s}));
    // Both header totals must equal the lines' sums. RecFinDod holds the calculation number 4, not
    // the header's Record 10.
    EXPECT_EQ(admin.scalar(u"select concat(SifraDokumenta, '/', BrojKnjizenja, '/', dug, '/', potrazuje, '/', "
                           "RecFinDod, '/', Opis) from Kor1God2024.finglava"_s)
                  .toString(),
              u"030X3/1/24348.000/24348.000/4/Knjiženje obračuna generisano na osnovu učeničke stipendije za mesec 4"_s);
    // RecFin3 marks the calculation as posted: it blocks a second posting, and unposting sets it
    // back to 0.
    EXPECT_EQ(count(u"select RecFin3 from Kor1God2024.ugovorigl where Record=10"_s), 1);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.locktable"_s), 0) << "the month's mark is given back";

    // Again: refused by the guard and by the posting itself, nothing more written.
    ui::ScriptedPrompter p;
    // The prompter is not passed to the guard; constructing it is enough to catch the guard's
    // message, so it has to exist before the call.
    p.expectMessage();
    EXPECT_FALSE(payroll::CheckScholarshipOperationAllowed(**w, u"knjizenje"_s, 10));
    EXPECT_EQ(p.prompts.back().text, u"Obracun izabrane stipendije je proknjizen.\r\nOperacija otkazana!"_s);
    // The guard shows a message and returns false, while the posting reports the same text as a
    // refusal. It checks for itself, so skipping the guard cannot post a month twice.
    EXPECT_EQ(refusalOf([&] { payroll::PostScholarshipCalculation(**w, 10, QDate(2024, 3, 20)); }),
              u"Obracun izabrane stipendije je proknjizen.\r\nOperacija otkazana!"_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 1);

    // Unposting takes exactly that journal; posting again writes a new one.
    ASSERT_EQ(refusalOf([&] { payroll::UnpostScholarshipCalculation(**w, 10); }), QString());
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 0);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke"_s), 0);
    EXPECT_EQ(count(u"select RecFin3 from Kor1God2024.ugovorigl where Record=10"_s), 0);
    EXPECT_EQ(refusalOf([&] { payroll::UnpostScholarshipCalculation(**w, 10); }),
              u"Obracun ove stipendije nije proknjizen.\r\nOperacija otkazana"_s);
    EXPECT_EQ(refusalOf([&] { payroll::PostScholarshipCalculation(**w, 10, QDate(2024, 3, 21)); }), QString());
    EXPECT_EQ(journal(u"ucenik"_s).size(), 4);
    EXPECT_EQ(p.problems(), "");
}

// Both students use bank 160ST, so their nets merge into one credit of 15000 + 9000 = 24000 with
// the bank's code as analytic. With the gross and the tax that makes three lines instead of the
// pupils' four.
TEST_F(ScholarshipPosting, StudentsNetsAreCreditedPerBank)
{
    ASSERT_EQ(refusalOf([&] { payroll::CalculateScholarshipMonth(**w, 20); }), QString());
    ASSERT_EQ(refusalOf([&] { payroll::PostScholarshipCalculation(**w, 20, QDate(2024, 3, 20)); }), QString());
    const QStringList lines = journal(u"student"_s);
    // Fatal on purpose: the next check indexes lines[1].
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith(u"237311 D 0,00 C 24.000,00 160ST | "_s)) << lines[1].toStdString();
    EXPECT_EQ(admin.scalar(u"select SifraDokumenta from Kor1God2024.finglava"_s).toString(), u"031X3"_s);
}

TEST_F(ScholarshipPosting, WhatWouldUnbalanceTheJournalOrAnotherUsersMarkStopsItBeforeAnythingIsWritten)
{
    // Both months are calculated while the data is still complete, so the refusals below come from
    // the posting looking at the holders again.
    ASSERT_EQ(refusalOf([&] { payroll::CalculateScholarshipMonth(**w, 10); }), QString());
    ASSERT_EQ(refusalOf([&] { payroll::CalculateScholarshipMonth(**w, 20); }), QString());
    struct Case {
        const char* what;
        const char* change;
        const char* undo;
        qint64 header;
        QString refusal;
    };
    // The missing bank is tried on month 20, as only students are credited per bank. The deleted
    // calculation comes last because it has no undo and leaves month 10 without lines.
    const Case cases[] = {
        {"a taxed holder without a municipality", "update Kor1God2024.zaposleni set SifraOpstine='999' where Sifra='0001'",
         "update Kor1God2024.zaposleni set SifraOpstine='070' where Sifra='0001'", 10,
         u"Stipendista [0001 Ana Anic] nema opštinu stanovanja, pa porez ne može da se proknjiži.\r\nOperacija "
         "otkazana."_s},
        {"a student without a bank", "update Kor1God2024.zaposleni set SifraBanke=NULL where Sifra='0004'",
         "update Kor1God2024.zaposleni set SifraBanke='160ST' where Sifra='0004'", 20,
         u"Stipendista [0004 Dara Daric] nema banku.\r\nOperacija otkazana."_s},
        {"a holder no longer of the kind", "update Kor1God2024.zaposleni set Kategorija='student' where Sifra='0002'",
         "update Kor1God2024.zaposleni set Kategorija='ucenik' where Sifra='0002'", 10,
         u"Stipendista sa šifrom [0002] ne postoji među stipendistima ove vrste.\r\nOperacija otkazana."_s},
        {"a month not calculated", "delete from Kor1God2024.ugovoristavke where RecGla=10", "", 10,
         u"Stipendija nije obračunata.\r\nOperacija otkazana!"_s},
    };
    for (const Case& c : cases) {
        admin.exec(QString::fromLatin1(c.change));
        EXPECT_EQ(refusalOf([&] { payroll::PostScholarshipCalculation(**w, c.header, QDate(2024, 3, 20)); }),
                  c.refusal)
            << c.what;
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 0) << c.what;
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.ugovorigl where RecFin3<>0"_s), 0) << c.what;
        // A refused posting must also give back its mark on the month, or the month would stay
        // blocked.
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.locktable"_s), 0) << c.what;
        if (*c.undo)
            admin.exec(QString::fromLatin1(c.undo));
    }

    // Another workstation working on the month.
    podacitest::Workstation& other = login(2, u"bora"_s, u"Bora Boric"_s);
    // Month 20 still has its calculation, so the mark is the only thing left to stop the posting.
    // The message names its owner by the full name given at login.
    ASSERT_TRUE(shell::MarkTableRecord(*other, u"ugovorigl"_s, 20));
    const QString marked
        = u"U ovom trenutku korisnik <Bora Boric> vrsi promene na ovoj stipendiji. Probajte malo kasnije.\r\n"
          "Operacija obustavljena."_s;
    EXPECT_EQ(refusalOf([&] { payroll::PostScholarshipCalculation(**w, 20, QDate(2024, 3, 20)); }), marked);
    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_FALSE(payroll::CheckScholarshipOperationAllowed(**w, u"knjizenje"_s, 20));
    EXPECT_EQ(p.prompts.back().text, marked);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 0);
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
