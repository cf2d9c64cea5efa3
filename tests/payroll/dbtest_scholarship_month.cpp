// A scholarship month: the calculation of every holder of the kind with its
// totals, and the copy of the previous month's amounts.

#include "payroll/PayrollPosting.h"
#include "payroll/ScholarshipMonth.h"
#include "refusal.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using payrolltest::refusalOf;

// Checks the monthly scholarship calculation, the copy of the previous month's amounts, the checks
// beforehand and the deletion, all on one small set of holders. The amounts sit in the holders'
// month columns, and a header's mesec picks the column: header 10 is March, 12 is April and 11 is
// January. A calculation turns the amounts into lines under the header and stores their sums in
// it; from then on the month refuses a second calculation or a copy. Tests that calculate must
// call lineDefaults() first.
class ScholarshipMonth : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // With tax at 10 % and normed costs at 20 %, the taxable net is grossed up by dividing it
        // by 1 - 0.1 * 0.8 = 0.92. For pupils the first 11000 of the net is untaxed.
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, konstante, StipendijePD, StipendijeNT, "
                   "StipendijeNIUc, StipendijeNISt, StipendijeNISp, Konto1, Konto2, Konto3) values "
                   "('Konstante', 'autor', 10, 20, 11000, 9000, 0, '423711', '423712', '423713')"_s);
        // Three pupils and a student; the March amounts are calculated.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Kategorija, Sifra, Ime, Prezime, m2, m3, m4) values "
                   "('stipendista', 'ucenik', '0001', 'Ana', 'Anic', 14000, 15000, 1), "
                   "('stipendista', 'ucenik', '0002', 'Bora', 'Boric', 9500, 9000, 2), "
                   "('stipendista', 'ucenik', '0003', 'Cana', 'Canic', 0, 12345.5, 3), "
                   "('stipendista', 'student', '0004', 'Dara', 'Daric', 20000, 20000, 4)"_s);
        admin.exec(u"insert into Kor1God2024.ugovorigl (Record, BrojObracuna, VrstaUgovora, mesec) values "
                   "(10, 1, 'ucenik', 3), (11, 2, 'ucenik', 1), (12, 3, 'ucenik', 4)"_s);
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
    }

    // Not part of SetUp, because the calculation refuses to run without this row and one test
    // checks that refusal. f1 to f5 end up in PEK, IzF, PIF, SP and KontoPlac of each line.
    void lineDefaults()
    {
        admin.exec(u"insert into konfiguracija.defaultvalues (recgla, vrsta, f1, f2, f3, f4, f5) values "
                   "(1, 'Stavke St', '00', '01', '00', '0001', '791111')"_s);
    }

    int count(const QString& sql) { return admin.scalar(sql).toInt(); }

    podacitest::Workstation* w = nullptr;
};

TEST_F(ScholarshipMonth, EveryHolderOfTheKindGetsAGrossedUpLineAndTheHeaderTheirSums)
{
    lineDefaults();
    ASSERT_EQ(refusalOf([&] { payroll::CalculateScholarshipMonth(**w, 10); }), QString());

    const db::ResultSet lines = admin.query(
        u"select SifraZaposlenog, Iznos, OporPrihodNeto, NeoporPrihodNeto, BrutoDelo, Bruto, IznosNormTroskova, "
        "OporeziviPrihod, PorezDohodak, Neto, Neopor, Konto, VrstaUgovora, PEK, IzF, PIF, SP, KontoPlac "
        "from Kor1God2024.ugovoristavke where RecGla=10 order by SifraZaposlenog"_s);
    QStringList got;
    for (const auto& r : lines.rows) {
        QStringList cells;
        for (const QVariant& v : r)
            cells << v.toString();
        got << cells.join(u' ');
    }
    const QString fixed = u" 423711 ucenik 00 01 00 0001 791111"_s;
    EXPECT_EQ(got, QStringList({u"0001 15000 4000 11000 15348 4348 870 3478 348 15000 0"_s + fixed,
                                u"0002 9000 0 9000 0 0 0 0 0 9000 1"_s + fixed,
                                u"0003 12346 1346 11000 12463 1463 293 1170 117 12346 0"_s + fixed}))
        << "the student is not a pupil";

    // The server compares each total with the sum of its lines and returns 1 or 0; a NULL total
    // reads as 0 and fails as well.
    const db::ResultSet header = admin.query(
        u"select g.Iznos = sum(s.Iznos), g.Bruto = sum(s.Bruto), g.BrutoDelo = sum(s.BrutoDelo), "
        "g.IznosNormTroskova = sum(s.IznosNormTroskova), g.OporeziviPrihod = sum(s.OporeziviPrihod), "
        "g.PorezDohodak = sum(s.PorezDohodak), g.Neto = sum(s.Neto), g.OporPrihodNeto = sum(s.OporPrihodNeto), "
        "g.NeoporPrihodNeto = sum(s.NeoporPrihodNeto), g.PorezDohodak from Kor1God2024.ugovorigl g "
        "join Kor1God2024.ugovoristavke s on s.RecGla=g.Record where g.Record=10 group by g.Record"_s);
    ASSERT_EQ(header.rows.size(), 1u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(header.rows[0][i].toInt(), 1) << "total " << i;
    // Ties the totals to a known figure, since header and lines could agree and both be wrong: 348
    // + 0 + 117 = 465.
    EXPECT_EQ(header.rows[0][9].toInt(), 348 + 117);
}

TEST_F(ScholarshipMonth, AMonthIsCalculatedOnceAndOnlyWithTheLineDefaults)
{
    EXPECT_EQ(refusalOf([&] { payroll::CalculateScholarshipMonth(**w, 10); }),
              payroll::MissingScholarshipLineDefaultsMessage());
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ugovoristavke"_s), 0);

    lineDefaults();
    ASSERT_EQ(refusalOf([&] { payroll::CalculateScholarshipMonth(**w, 10); }), QString());
    // A second workstation (or a second click) finds the month calculated.
    podacitest::Workstation& other = login(1, u"ana"_s, u"Ana Anic"_s);
    // This session has calculated nothing itself, so the refusal must rest on what the first one
    // stored.
    EXPECT_EQ(refusalOf([&] { payroll::CalculateScholarshipMonth(*other, 10); }),
              u"Ovaj obračun je već generisan.\r\nOperacija otkazana."_s);
    // A repeated run would show here as 6 lines, or below as a total other than 36346.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ugovoristavke"_s), 3);
    EXPECT_EQ(count(u"select Iznos from Kor1God2024.ugovorigl where Record=10"_s), 15000 + 9000 + 12346);
}

TEST_F(ScholarshipMonth, TheCopyTakesThePreviousMonthOfTheKindsHoldersOnly)
{
    // Header 11 is January, so the year has no earlier month to copy from.
    EXPECT_EQ(refusalOf([&] { payroll::CopyPreviousScholarshipMonth(**w, 11); }),
              u"Ne postoji prethodni mesec u ovoj godini.\r\noperacija otkazana"_s);

    ASSERT_EQ(refusalOf([&] { payroll::CopyPreviousScholarshipMonth(**w, 12); }), QString());
    const auto april = [&] {
        QStringList out;
        for (const auto& r : admin.query(u"select Sifra, m4 from Kor1God2024.zaposleni where Status='stipendista' "
                                         "order by Sifra"_s)
                                 .rows)
            out << r[0].toString() + u'=' + r[1].toString();
        return out;
    };
    // The copy puts m3 into m4 unrounded, so 12345.5 stays; rounding belongs to the calculation.
    // The fixture's 1 to 4 in m4 tell an overwritten amount from a kept one.
    EXPECT_EQ(april(), QStringList({u"0001=15000"_s, u"0002=9000"_s, u"0003=12345.5"_s, u"0004=4"_s}))
        << "typed amounts are overwritten, the student keeps hers";

    lineDefaults();
    ASSERT_EQ(refusalOf([&] { payroll::CalculateScholarshipMonth(**w, 12); }), QString());
    // Makes March differ from April, so a copy that went through would show as 0001=1.
    admin.exec(u"update Kor1God2024.zaposleni set m3=1 where Sifra='0001'"_s);
    EXPECT_EQ(refusalOf([&] { payroll::CopyPreviousScholarshipMonth(**w, 12); }),
              payroll::MonthAlreadyCalculatedMessage());
    EXPECT_EQ(april().first(), u"0001=15000"_s) << "a calculated month keeps its amounts";
}

TEST_F(ScholarshipMonth, TheChecksBeforeACalculationNameWhatIsMissing)
{
    // setUp is one SQL statement that breaks a single condition, or empty to use the fixture as it
    // stands; an empty refusal means the calculation may run.
    struct Case {
        const char* what;
        const char* setUp;
        qint64 header;
        QString refusal;
    };
    const Case cases[] = {
        {"ready", "", 10, QString()},
        {"no holder of the kind", "update Kor1God2024.zaposleni set Kategorija='student'", 10,
         u"Nije kreiran nijedan stipendista.\r\nOperacija otkazana."_s},
        {"every amount of the month 0", "update Kor1God2024.zaposleni set m3=0", 10,
         u"Nisu unesene vrednosti stipendija.\r\nOperacija otkazana."_s},
        {"a header without its month", "update Kor1God2024.ugovorigl set mesec=NULL where Record=10", 10,
         u"Obračunu stipendija nije izabran mesec.\r\nOperacija otkazana."_s},
        {"calculated already", "insert into Kor1God2024.ugovoristavke (RecGla, VrstaUgovora) values (10, 'ucenik')",
         10, u"Ovaj obračun je već generisan.\r\nOperacija otkazana."_s},
    };
    for (const Case& c : cases) {
        admin.exec(u"start transaction"_s);
        if (*c.setUp)
            admin.exec(QString::fromLatin1(c.setUp));
        admin.exec(u"commit"_s);
        // The check returns its refusal as text, so refusalOf is not needed. The ready case passes
        // without lineDefaults(): missing line defaults are refused only by the calculation
        // itself.
        EXPECT_EQ(payroll::ScholarshipCalculationRefusal(**w, c.header), c.refusal) << c.what;
        // Each case starts from the fixture again.
        admin.exec(u"delete from Kor1God2024.ugovoristavke"_s);
        // Undoes whichever case ran: 0004 alone is a student again and each m3 gets its SetUp
        // value. A new case that changes other columns needs its own reset here.
        admin.exec(u"update Kor1God2024.zaposleni set Kategorija=if(Sifra='0004', 'student', 'ucenik'), "
                   "m3=case Sifra when '0001' then 15000 when '0002' then 9000 when '0003' then 12345.5 "
                   "else 20000 end where Status='stipendista'"_s);
        admin.exec(u"update Kor1God2024.ugovorigl set mesec=3 where Record=10"_s);
    }
}

TEST_F(ScholarshipMonth, DeletingACalculationTakesItsLinesAndTotalsUnlessItsRequestsOrPostingExist)
{
    EXPECT_EQ(refusalOf([&] { payroll::DeleteScholarshipCalculation(**w, 10); }),
              u"Ovaj obračun nije generisan.\r\nOperacija otkazana."_s);
    lineDefaults();
    ASSERT_EQ(refusalOf([&] { payroll::CalculateScholarshipMonth(**w, 10); }), QString());

    // RecFin and RecFin3 are set by hand, one at a time, so each refusal is shown to depend on its
    // own column; after each, the 3 lines must still exist.
    admin.exec(u"update Kor1God2024.ugovorigl set RecFin=1 where Record=10"_s);
    EXPECT_TRUE(refusalOf([&] { payroll::DeleteScholarshipCalculation(**w, 10); })
                    .startsWith(u"Na osnovu ovog obracuna je napravljen zahtev"_s));
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ugovoristavke"_s), 3);

    admin.exec(u"update Kor1God2024.ugovorigl set RecFin=0, RecFin3=1 where Record=10"_s);
    EXPECT_EQ(refusalOf([&] { payroll::DeleteScholarshipCalculation(**w, 10); }),
              u"Na osnovu ove stipendije je napravljen nalog za knjizenje obracuna stipendije.\r\nOperacija otkazana."_s)
        << "a posted calculation keeps its lines";
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ugovoristavke"_s), 3);

    admin.exec(u"update Kor1God2024.ugovorigl set RecFin3=0 where Record=10"_s);
    ASSERT_EQ(refusalOf([&] { payroll::DeleteScholarshipCalculation(**w, 10); }), QString());
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ugovoristavke"_s), 0);
    // None of the totals is negative, so an amount left in one of the nine columns cannot be
    // cancelled by another.
    EXPECT_EQ(count(u"select Iznos + Bruto + BrutoDelo + Neto + PorezDohodak + OporeziviPrihod + IznosNormTroskova "
                    "+ OporPrihodNeto + NeoporPrihodNeto from Kor1God2024.ugovorigl where Record=10"_s),
              0);
    // The month can be calculated again.
    EXPECT_EQ(refusalOf([&] { payroll::CalculateScholarshipMonth(**w, 10); }), QString());
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
