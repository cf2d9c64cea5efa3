// Grossing up a scholarship holder's agreed monthly amount.

#include "payroll/ScholarshipGrossUp.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
namespace BRENVIK_UNITY_ID {

using payroll::GrossUpScholarship;
using payroll::ScholarshipAmounts;
using payroll::ScholarshipRates;

// Tax percent, normed costs percent and the non-taxable amount, in that order.
const ScholarshipRates kRates{10, 20, 11000};

// Nine whole amounts of the same type stand side by side, so a swapped pair would still compile;
// keep the order of the parameters.
ScholarshipAmounts line(qint64 amount, qint64 taxableNet, qint64 nonTaxableNet, qint64 totalGross, qint64 gross,
                        qint64 normed, qint64 taxable, qint64 tax, qint64 net, bool below)
{
    return {amount, taxableNet, nonTaxableNet, totalGross, gross, normed, taxable, tax, net, below};
}

struct GrossUpCase {
    const char* what;
    double agreed;
    ScholarshipAmounts expected;
};

// For 15 000 the part above 11 000 is 4000. Tax is 10 % of the 80 % left after normed costs, or 8
// % of the gross, so the gross is 4000 / 0,92 = 4348 rounded. Costs are 870, the taxable income
// 3478 and the tax 348. An amount of exactly 11 000 does not count as below.
TEST(ScholarshipGrossUp, GrossesUpThePartAboveTheNonTaxableAmountInWholeUnits)
{
    const GrossUpCase cases[] = {
        {"15 000", 15000, line(15000, 4000, 11000, 15348, 4348, 870, 3478, 348, 15000, false)},
        {"20 000", 20000, line(20000, 9000, 11000, 20783, 9783, 1957, 7826, 783, 20000, false)},
        {"exactly the non-taxable amount", 11000, line(11000, 0, 11000, 11000, 0, 0, 0, 0, 11000, false)},
        {"below it", 9000, line(9000, 0, 9000, 0, 0, 0, 0, 0, 9000, true)},
        {"nothing this month", 0, line(0, 0, 0, 0, 0, 0, 0, 0, 0, true)},
        {"a half upwards to even", 12345.5, GrossUpScholarship(12346, kRates)},
        {"a half downwards to even", 12344.5, GrossUpScholarship(12344, kRates)},
    };
    for (const GrossUpCase& c : cases) {
        const ScholarshipAmounts a = GrossUpScholarship(c.agreed, kRates);
        EXPECT_EQ(a, c.expected) << c.what;
        // Below the non-taxable amount the total gross is 0 while the net part is not, so the sum
        // holds only for the other lines.
        if (!a.belowNonTaxable) {
            EXPECT_EQ(a.totalGross, a.nonTaxableNet + a.gross) << c.what;
        }
    }
    // The two half cases above compare with another call of the same function, so the rounded
    // amount is pinned here as a number.
    EXPECT_EQ(GrossUpScholarship(12345.5, kRates).amount, 12346);
    EXPECT_EQ(GrossUpScholarship(12344.5, kRates).amount, 12344);
}

TEST(ScholarshipGrossUp, TheNetIsTheAgreedAmountWithinOneUnitAndAnExactHalfTaxGoesToEven)
{
    // Gross, costs and tax are each whole numbers, so the net may miss the agreed amount by one.
    for (qint64 agreed = 11000; agreed <= 60000; agreed += 37) {
        const ScholarshipAmounts a = GrossUpScholarship(static_cast<double>(agreed), kRates);
        EXPECT_LE(std::abs(a.net - agreed), 1) << agreed;
        EXPECT_EQ(a.taxableIncome, a.gross - a.normedCosts) << agreed;
    }
    // At 10 % tax and 30 % normed costs a taxable income ending in 5 is taxed
    // an exact half (1,5 for 15): the even neighbour.
    int halves = 0;
    for (qint64 agreed = 1000; agreed <= 3000; ++agreed) {
        const ScholarshipAmounts a = GrossUpScholarship(static_cast<double>(agreed), {10, 30, 1000});
        if (a.taxableIncome % 10 != 5)
            continue;
        ++halves;
        // Integer division drops the half: 15 gives 1, which is odd, so the tax is 2; 25 gives 2,
        // which is even and stays.
        const qint64 down = a.taxableIncome / 10;
        EXPECT_EQ(a.tax, down % 2 == 0 ? down : down + 1) << agreed;
    }
    // Without this the loop could skip every amount and pass with no tie checked.
    EXPECT_GT(halves, 0);
}

// Tax is taken from the gross less normed costs. At 100 % tax and no costs nothing is left, but
// with 20 % costs a fifth of the gross remains, so the last call is accepted.
TEST(ScholarshipGrossUp, RatesThatLeaveNoNetAreRefused)
{
    EXPECT_THROW(GrossUpScholarship(15000, {100, 0, 0}), std::invalid_argument);
    EXPECT_THROW(GrossUpScholarship(15000, {-1, 20, 0}), std::invalid_argument);
    EXPECT_THROW(GrossUpScholarship(15000, {10, 120, 0}), std::invalid_argument);
    EXPECT_NO_THROW(GrossUpScholarship(15000, {100, 20, 0}));
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
