// What the foreign-pay line calculation reads (constants, the employee, the
// country's costs, the family) and the instalments it takes of the
// employee's deductions in force.

#include "payroll/ForeignPayLine.h"
#include "ForeignPayYear.h"
#include "platform/db/Transaction.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

// Reads the inputs of the line calculation from hand-made rows, then takes deduction instalments
// month by month and follows the remaining counts. The first test mixes in rows that must be
// passed over: a repeated code, another kind of constant, people who are not permanent staff. The
// second needs its steps in date order, since each commits the counts the next one starts from,
// and ends with a transaction left uncommitted to show that the instalment returns.
const QString kDb = u"brenvik_test_devzar_line"_s;

class ForeignPayLineData : public foreignpaytest::ForeignPayYear {
protected:
    ForeignPayLineData() : ForeignPayYear(kDb) {}
};

TEST_F(ForeignPayLineData, ConstantsEmployeeCountryAndFamilyAreReadAsTheCalculationUsesThem)
{
    // Code 002KDZ stands twice, with 11 before 99, and 003KDZ stands only under another kind;
    // these two decide the expected rates below.
    budzet.exec(u"insert into devplate_konst (strVrsta, Sifra, dblProcenat, dblBrutoCenaRada, dblNeoporeziviIznos,"
                " dblMRProcenat) values ('DevZarKonst', null, null, 3203.38, 6554, 0.4),"
                " ('DevZarPorIDopr', '001KDZ', 12, null, null, null), ('DevZarPorIDopr', '002KDZ', 11, null, null, null),"
                " ('DevZarPorIDopr', '002KDZ', 99, null, null, null), ('DevZarPorIDopr', '006KDZ', 6.15, null, null, null),"
                " ('Druga', '003KDZ', 50, null, null, null)"_s);
    const payroll::ForeignPayConstants c = payroll::ReadForeignPayConstants(budzet);
    EXPECT_DOUBLE_EQ(c.grossPointPrice, 3203.38);
    EXPECT_DOUBLE_EQ(c.nonTaxable, 6554);
    EXPECT_DOUBLE_EQ(c.seniorityPercent, 0.4);
    // the first row of a code counts; a missing rate, or one of another kind, is 0
    EXPECT_EQ(c.rates, (std::array<double, 7>{12, 11, 0, 0, 0, 6.15, 0}));

    // One table holds staff, clients and countries, told apart by Status. Employee 41 points
    // through the country code AT to row 43, and the doubled quote in O''Brien is SQL's way of
    // storing a single one.
    budzet.exec(u"insert into zaposleni (Record, Status, Sifra, strSifra_Drzave, dblKoef, dblKoefDev2, dblKoefDin,"
                " dblBRSatiKojeJeRadio, dblBolovanje, dblKlimatskiDodatak, dblRatniDodatak, dblKurs, intRSGod_Preth,"
                " intRSMes_Preth, intRSDan_Preth, PocetakRadnogOdnosa) values"
                " (41, 'stalno zaposlen', 'Z1', 'AT', 8, 100, 10, 88, 16, 120, 30, 117.25, 3, 2, 1, '2020-02-01'),"
                " (42, 'komitent', 'Z2', 'AT', 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, null),"
                " (43, 'drzave', 'AT', null, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, null),"
                " (44, 'stalno zaposlen', 'O''Brien', '', 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, null)"_s);
    // The costs are put on the country's row, not on the employee's, so a value of 40 for Z1
    // proves that the country was looked up.
    budzet.exec(u"update zaposleni set dblDrzavaTroskovi = 40 where Record = 43"_s);
    // Family rows hang on the employee's Record; two belong to 41, and the one of 42 must not be
    // counted.
    budzet.exec(u"insert into zap_porodica (RecGla, strPrezimeIIme) values (41, 'Ana'), (41, 'Ivan'), (42, 'Eva')"_s);

    const auto e = payroll::ReadForeignPayEmployee(budzet, u"Z1"_s);
    // ASSERT, because the lines below read through the optional.
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->record, 41);
    EXPECT_EQ(e->countryCode, u"AT"_s);
    EXPECT_DOUBLE_EQ(e->coefficient, 8);
    EXPECT_DOUBLE_EQ(e->pointValue, 100);
    EXPECT_DOUBLE_EQ(e->dinarCoefficient, 10);
    EXPECT_DOUBLE_EQ(e->hoursWorked, 88);
    EXPECT_DOUBLE_EQ(e->sickHours, 16);
    EXPECT_DOUBLE_EQ(e->climateSupplement, 120);
    EXPECT_DOUBLE_EQ(e->warSupplement, 30);
    EXPECT_DOUBLE_EQ(e->exchangeRate, 117.25);
    EXPECT_EQ(e->yearsBefore, 3);
    EXPECT_EQ(e->monthsBefore, 2);
    EXPECT_EQ(e->daysBefore, 1);
    EXPECT_EQ(e->employmentStart, QDate(2020, 2, 1));
    EXPECT_DOUBLE_EQ(e->countryCosts, 40);
    EXPECT_EQ(e->familyMembers, 2);

    EXPECT_FALSE(payroll::ReadForeignPayEmployee(budzet, u"Z2"_s).has_value()) << "not permanent staff";
    EXPECT_FALSE(payroll::ReadForeignPayEmployee(budzet, u"Z9"_s).has_value());
    const auto quoted = payroll::ReadForeignPayEmployee(budzet, u"O'Brien"_s);
    ASSERT_TRUE(quoted.has_value()) << "a code with a quote is a value, not SQL";
    EXPECT_EQ(quoted->record, 44);
    EXPECT_DOUBLE_EQ(quoted->countryCosts, 0) << "no country reads as 0";
}

TEST_F(ForeignPayLineData, EachDeductionInForceGivesOneInstalmentAndTheLastEndsOnTheCalculationDate)
{
    // Each row stands for one reason to take or skip a deduction. The steps run for employee 41,
    // so deduction 5 has to keep its three instalments.
    budzet.exec(u"insert into zap_devzar_obustave (Record, RecGla, dblUkupanDug, inBrojRata, inBrojRataOstalo,"
                " dblMesecnaRata, datPocetakObustave) values"
                " (1, 41, 1000, 3, 3, 333.33, '2025-01-01'),"   // in force
                " (2, 41, 100, 2, 1, 50, '2024-12-01'),"        // its last instalment
                " (3, 41, 500, 5, 5, 100, '2025-04-01'),"       // starts after the date
                " (4, 41, 300, 3, 0, 100, '2024-01-01'),"       // repaid
                " (5, 42, 900, 3, 3, 300, '2025-01-01')"_s);    // another employee

    struct Step {
        QDate date;
        double taken;
    };
    // January takes 333.33 + 50 = 383.33 and finishes deduction 2. February and March take 333.33
    // each, March finishing deduction 1, so a second call for the same date finds nothing in force
    // and gives 0. Deduction 3 starts only on 1 April.
    const Step steps[] = {{QDate(2025, 1, 31), 383.33}, {QDate(2025, 2, 28), 333.33}, {QDate(2025, 3, 31), 333.33},
                          {QDate(2025, 3, 31), 0}};
    for (const Step& s : steps) {
        db::Transaction t(budzet);
        EXPECT_DOUBLE_EQ(payroll::TakeForeignPayInstalment(budzet, 41, s.date), s.taken) << s.date.toString().toStdString();
        // Without the commit the instalment would be rolled back at the end of the block and the
        // next step would start from the old counts.
        t.commit();
    }
    const db::ResultSet rows = budzet.query(
        u"select Record, inBrojRataOstalo, datKrajObustave from zap_devzar_obustave order by Record"_s);
    // The end date is the date of the step that took the last instalment. Deduction 4 was already
    // at 0, so it is passed over and its date stays empty.
    const std::vector<std::vector<QVariant>> expected{
        {1, 0, QDate(2025, 3, 31)}, {2, 0, QDate(2025, 1, 31)}, {3, 5, QVariant()}, {4, 0, QVariant()}, {5, 3, QVariant()}};
    ASSERT_EQ(rows.rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rows.rows[i][1].toInt(), expected[i][1].toInt()) << "deduction " << i + 1;
        // A null column and an empty QVariant both turn into an invalid QDate, so an unset end
        // date compares equal.
        EXPECT_EQ(rows.rows[i][2].toDate(), expected[i][2].toDate()) << "deduction " << i + 1;
    }

    // A line's save that fails gives its instalment back with the rollback.
    {
        db::Transaction t(budzet);
        // Leaves one instalment, so that taking it would change both the count and the end date.
        // It is committed on its own; otherwise the rollback below would undo this preparation
        // too.
        budzet.exec(u"update zap_devzar_obustave set inBrojRataOstalo = 1 where Record = 5"_s);
        t.commit();
    }
    {
        db::Transaction t(budzet);
        // No commit follows, so the transaction rolls back when it goes out of scope, after the
        // amount of 300 has been given.
        EXPECT_DOUBLE_EQ(payroll::TakeForeignPayInstalment(budzet, 42, QDate(2025, 1, 31)), 300);
    }
    EXPECT_EQ(budzet.scalar(u"select inBrojRataOstalo from zap_devzar_obustave where Record = 5"_s).toInt(), 1);
    EXPECT_TRUE(budzet.scalar(u"select datKrajObustave from zap_devzar_obustave where Record = 5"_s).isNull());
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
