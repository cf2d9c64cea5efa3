// The final calculation of a closing item from its realised costs: the
// taxable part per kind, the gross-up and tax to the cent, the categories'
// shares, and the settlement at the advance.

#include "compensations/FinalCalculation.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using compensations::CalculateCompensationFromCosts;
using compensations::ClosingAmounts;
using compensations::ClosingCostLine;
using core::Money;

// Checks the closing arithmetic on plain values, with no database or session. Cost lines, the
// country's per diem and the tax rate go into CalculateCompensationFromCosts, which gives the
// amounts of the whole item and a share for each category; SettleAtAdvance instead spreads an
// advance over its units. Expected amounts are built as Money through the two helpers here, so
// they are compared exactly and not within a tolerance.
Money dinars(double amount)
{
    return Money::fromAmount(amount);
}

// The values fill ClosingAmounts by position, so two swapped arguments still compile and just
// expect the wrong amounts.
ClosingAmounts itemAmounts(double t, double x, double n, double b, double p, double u, double v, bool untaxed = false)
{
    return {dinars(t), dinars(x), dinars(n), dinars(b), dinars(p), dinars(u), dinars(v), untaxed};
}

TEST(ClosingCalculation, TaxesWhatEachKindSpentAboveItsAllowance)
{
    struct Case {
        const char* why;
        const char* kind;
        std::vector<ClosingCostLine> lines;
        // The country's per diem, with no value when the document has no country; the foreign kind
        // then yields nothing but zeros.
        std::optional<double> country;
        double rate;
        ClosingAmounts expected;
    };
    // The gross is the taxable part divided by (1 - rate/100). First case: 30 x 300 = 9000, less
    // 5000 free, leaves 4000; 4000 / 0.8 = 5000, so the tax is 1000. A car's allowance counts once
    // per line, a trip's per unit: 2 x 2500 = 5000. The foreign kind ignores the line's own 50 and
    // frees half the country's 60: 30 x 2 x 117.5 = 7050.
    const Case cases[] = {
        {"private car: 30,00 per km for 300 km, 5 000 free once per line",
         "automobil", {{"05NK", 30, 300, 1, 5000.0}}, std::nullopt, 20,
         itemAmounts(9000, 4000, 5000, 5000, 1000, 10000, 9000)},
        {"rate 0: the gross is the taxable part, no tax", "automobil", {{"05NK", 30, 300, 1, 5000.0}}, std::nullopt, 0,
         itemAmounts(9000, 4000, 5000, 4000, 0, 9000, 9000)},
        {"a car line below its allowance: nothing taxable", "automobil", {{"05NK", 10, 300, 1, 5000.0}}, std::nullopt,
         20, itemAmounts(3000, 0, 3000, 0, 0, 3000, 3000)},
        {"business trip: 3 000 a day for 2 days, 2 500 a day free; 1 000 grosses up to 1 111,11", "put",
         {{"02NK", 3000, 2, 1, 2500.0}}, std::nullopt, 10, itemAmounts(6000, 1000, 5000, 1111.11, 111.11, 6111.11, 6000)},
        {"a trip line below its allowance adds nothing taxable and takes nothing off another", "put",
         {{"02NK", 3000, 2, 1, 2500.0}, {"03NK", 1000, 3, 1, 1500.0}}, std::nullopt, 10,
         itemAmounts(9000, 1000, 8000, 1111.11, 111.11, 9111.11, 9000)},
        {"a line whose category is not in the list takes no part", "put",
         {{"02NK", 3000, 2, 1, 2500.0}, {"99NK", 700, 1, 1, std::nullopt}}, std::nullopt, 10,
         itemAmounts(6000, 1000, 5000, 1111.11, 111.11, 6111.11, 6000)},
        {"foreign per diems: 60 a day for 2 days at 117,5, half the country's 60 free", "devizne",
         {{"06NK", 60, 2, 117.5, 50.0}}, 60.0, 10, itemAmounts(14100, 7050, 7050, 7833.33, 783.33, 14883.33, 14100)},
        {"foreign per diems without a country: all nothing", "devizne", {{"06NK", 60, 2, 117.5, 50.0}}, std::nullopt,
         10, itemAmounts(0, 0, 0, 0, 0, 0, 0)},
        {"no lines at all", "put", {}, std::nullopt, 10, itemAmounts(0, 0, 0, 0, 0, 0, 0)},
        {"the total is rounded once, not per line: 3 x 0,333 per day", "put",
         {{"01NK", 0.335, 1, 1, 0.0}, {"02NK", 0.335, 1, 1, 0.0}}, std::nullopt, 0,
         itemAmounts(0.67, 0.67, 0, 0.67, 0, 0.67, 0.67)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto r = CalculateCompensationFromCosts(QString::fromLatin1(c.kind), c.lines, c.country, c.rate);
        // Compares all amounts at once; the two sums below also guard the expected rows, since a
        // mistyped row that matched would still have to add up.
        EXPECT_EQ(r.item, c.expected);
        // Net and tax make up the gross, the parts the total, to the cent.
        EXPECT_EQ(r.item.net + r.item.tax, r.item.totalGross);
        EXPECT_EQ(r.item.taxable + r.item.nonTaxable, r.item.total);
    }
}

TEST(ClosingCalculation, EachCategoryGetsItsOwnShare)
{
    // The lines are given with 03NK first, while the shares are expected in category order.
    const auto r = CalculateCompensationFromCosts(
        QStringLiteral("put"), {{"03NK", 1000, 3, 1, 1500.0}, {"02NK", 3000, 2, 1, 2500.0}}, std::nullopt, 10);
    ASSERT_EQ(r.categories.size(), 2u);
    EXPECT_EQ(r.categories[0].category, QStringLiteral("02NK"));
    EXPECT_EQ(r.categories[0].amounts.taxable, dinars(1000));
    EXPECT_EQ(r.categories[0].amounts.nonTaxable, dinars(5000));
    // The gross-up applies to the taxable part alone: 1000 / 0.9 = 1111.11, of which 111.11 is
    // tax.
    EXPECT_EQ(r.categories[0].amounts.gross, dinars(1111.11));
    EXPECT_EQ(r.categories[0].amounts.tax, dinars(111.11));
    EXPECT_EQ(r.categories[1].category, QStringLiteral("03NK"));
    EXPECT_EQ(r.categories[1].amounts.taxable, Money());
    // 03NK spent 1000 x 3 = 3000 against an allowance of 4500, so all of it is free. The unused
    // 1500 is not set against the excess of 02NK.
    EXPECT_EQ(r.categories[1].amounts.nonTaxable, dinars(3000));
    EXPECT_EQ(r.categories[1].amounts.tax, Money());
}

TEST(ClosingCalculation, RefusesAKindOrARateItCannotCalculate)
{
    // The same line is calculated without trouble in the first table, so a refusal here can come
    // only from the kind or the rate.
    const std::vector<ClosingCostLine> car{{"05NK", 30, 300, 1, 5000.0}};
    // A rate of 100 would divide by zero in the gross-up, and a negative one is refused too.
    // Commuting and an empty kind have no rule here.
    for (const auto& [kind, rate] : {std::pair{"automobil", 100.0}, std::pair{"automobil", -1.0},
                                     std::pair{"prevoz", 10.0}, std::pair{"", 10.0}}) {
        EXPECT_THROW(CalculateCompensationFromCosts(QString::fromLatin1(kind), car, std::nullopt, rate),
                     std::invalid_argument)
            << kind << " " << rate;
    }
}

TEST(ClosingCalculation, SettlesAtTheAdvanceSpreadOverTheUnitsAndRefusesNoUnits)
{
    using compensations::AdvanceLine;
    using compensations::SettleAtAdvance;
    // Each advance is divided by its units and rounded to the cent: 4000 / 2 = 2000, 1000 / 3 =
    // 333.33. An advance of 0 is accepted and gives 0.
    EXPECT_EQ(SettleAtAdvance({{"02NK", 4000, 2}, {"03NK", 1000, 3}, {"04NK", 0, 5}}),
              (std::vector<double>{2000, 333.33, 0}));
    // Written as try and catch because the text matters too: it must name 05NK, the line with 0
    // units, although 02NK before it is in order.
    try {
        SettleAtAdvance({{"02NK", 4000, 2}, {"05NK", 1000, 0}});
        ADD_FAILURE() << "a line without units settled";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("05NK"), std::string::npos) << e.what();
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
