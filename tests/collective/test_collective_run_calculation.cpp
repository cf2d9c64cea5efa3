// The amounts of a person of a collective run on the salary principle (with
// and without the highest contribution base, pensioners, the reduction of
// net pay) and of an employee's bonus, each a row of figures to the cent.

#include "collective/runs/CollectiveRunCalculation.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {
namespace BRENVIK_UNITY_ID {

using collective::CollectiveLineAmounts;
using collective::CollectiveRates;
using core::Money;

namespace {

// Percentages of the gross in the order tax, employee pension, health and unemployment, then
// employer pension, health and unemployment. On a gross of 10000 they give 1000, 1400, 515, 75,
// 1100, 515 and 75, as in the second bonus row below.
const CollectiveRates kRates{10, 14, 5.15, 0.75, 11, 5.15, 0.75};
const CollectiveRates kTaxOnly{10, 0, 0, 0, 0, 0, 0};

Money m(double amount)
{
    return Money::fromAmount(amount);
}

/// The figures of a line in the order: G, T, PZ, ZZ, NZ, PP, ZP, NP,
/// N', R, D, P.
std::vector<double> figures(const CollectiveLineAmounts& a)
{
    return {a.gross.toDouble(),           a.tax.toDouble(),          a.pensionEmployee.toDouble(),
            a.healthEmployee.toDouble(),  a.unemploymentEmployee.toDouble(), a.pensionEmployer.toDouble(),
            a.healthEmployer.toDouble(),  a.unemploymentEmployer.toDouble(), a.net.toDouble(),
            a.reduction.toDouble(),       a.deduction.toDouble(),    a.toPay.toDouble()};
}

struct SalaryCase {
    const char* name;
    double net;
    bool pensioner;
    // An empty value means no cap on the contribution base, while 0 is a cap that leaves nothing
    // to charge contributions on.
    std::optional<double> highestBase;
    bool reduction;
    double deduction;
    std::vector<double> expected;
};

} // namespace

TEST(CollectiveRunCalculation, SalaryPrincipleFiguresToTheCent)
{
    // Each gross is worked back from the net. Below the cap it is net / (1 - 0.10 - 0.199), so
    // 40000 / 0.701 = 57061.34; a pensioner bears only tax and pension, so 40000 / 0.76 =
    // 52631.58. Above the cap the employee's contributions stay at 19.9 percent of it: (90000 +
    // 19900) / 0.90 = 122111.11. The reduction takes 20 percent between 60000 and 100000 and 25
    // percent beyond, so 130000 gives 8000 + 7500 = 15500.
    const std::vector<SalaryCase> cases = {
        {"below the highest base", 40000, false, 200000.0, false, 0,
         {57061.34, 5706.13, 7988.59, 2938.66, 427.96, 6276.75, 2938.66, 427.96, 40000, 0, 0, 40000}},
        {"a pensioner pays no health or unemployment", 40000, true, 200000.0, false, 0,
         {52631.58, 5263.16, 7368.42, 0, 0, 5789.47, 0, 0, 40000, 0, 0, 40000}},
        {"above the highest base, with the reduction and a deduction", 90000, false, 100000.0, true, 1000,
         {122111.11, 12211.11, 14000, 5150, 750, 11000, 5150, 750, 90000, 6000, 1000, 83000}},
        {"a reduction above 100 000 takes a quarter of the rest", 130000, false, 100000.0, true, 0,
         {166555.56, 16655.56, 14000, 5150, 750, 11000, 5150, 750, 130000, 15500, 0, 114500}},
        {"a highest base of 0 leaves no contributions", 9000, false, 0.0, false, 0,
         {10000, 1000, 0, 0, 0, 0, 0, 0, 9000, 0, 0, 9000}},
        {"the standard edition has no highest base; 30 000,01 is stored 30 000", 30000, false, std::nullopt,
         false, 0, {42796.01, 4279.60, 5991.44, 2203.99, 320.97, 4707.56, 2203.99, 320.97, 30000, 0, 0, 30000}},
        {"a pensioner's 29 999,99 is stored 30 000", 30000, true, std::nullopt, false, 0,
         {39473.68, 3947.37, 5526.32, 0, 0, 4342.10, 0, 0, 30000, 0, 0, 30000}},
        {"the reduction stops at 60 000", 60000, false, std::nullopt, true, 0,
         {85592.01, 8559.20, 11982.88, 4407.99, 641.94, 9415.12, 4407.99, 641.94, 60000, 0, 0, 60000}},
        {"no reduction when the configuration has it off", 80000, false, std::nullopt, false, 0,
         {114122.68, 11412.27, 15977.18, 5877.32, 855.92, 12553.49, 5877.32, 855.92, 80000, 0, 0, 80000}},
        {"a fifth of what lies above 60 000", 80000, false, std::nullopt, true, 0,
         {114122.68, 11412.27, 15977.18, 5877.32, 855.92, 12553.49, 5877.32, 855.92, 80000, 4000, 0, 76000}},
    };
    for (const SalaryCase& c : cases) {
        // The reduction and the deduction lower only the last figure, the amount to pay: 90000 -
        // 6000 - 1000 = 83000, with the net still shown as 90000.
        const CollectiveLineAmounts a =
            collective::SalaryPrincipleAmounts(m(c.net), c.pensioner, kRates, c.highestBase, c.reduction,
                                               m(c.deduction));
        const std::vector<double> got = figures(a);
        ASSERT_EQ(got.size(), c.expected.size());
        // Both sides pass through Money again, so whole cents are compared and not binary
        // fractions.
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(m(got[i]).cents(), m(c.expected[i]).cents()) << c.name << ", figure " << i;
    }
}

// A bonus is grossed up for tax alone, 9000 / 0.90 = 10000, even when the rates hold
// contributions. Those then come off the net: 10000 - 1000 - 1400 - 515 - 75 = 7010, less than the
// 9000 put in.
TEST(CollectiveRunCalculation, BonusFigures)
{
    struct BonusCase {
        const char* name;
        CollectiveRates rates;
        double net, deduction;
        // Twelve figures in the order figures() returns them, since the loop below indexes this
        // row by that length.
        std::vector<double> expected;
    };
    const std::vector<BonusCase> cases = {
        {"tax alone, a deduction kept back", kTaxOnly, 18000, 500,
         {20000, 2000, 0, 0, 0, 0, 0, 0, 18000, 0, 500, 17500}},
        {"every contribution on the gross, no pensioner rule", kRates, 9000, 0,
         {10000, 1000, 1400, 515, 75, 1100, 515, 75, 7010, 0, 0, 7010}},
    };
    for (const BonusCase& c : cases) {
        const std::vector<double> got = figures(collective::BonusAmounts(m(c.net), c.rates, m(c.deduction)));
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(m(got[i]).cents(), m(c.expected[i]).cents()) << c.name << ", figure " << i;
    }
}

} // namespace BRENVIK_UNITY_ID
} // namespace
