// The final calculation of a foreign per-diem closing line.

#include "payroll/PerDiemClosing.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
namespace BRENVIK_UNITY_ID {

using core::Money;
using payroll::CalculatePerDiemClosingLine;
using payroll::PerDiemClosingResult;
using payroll::PerDiemCosts;

Money m(double amount)
{
    return Money::fromAmount(amount);
}

struct ClosingCase {
    const char* what;
    PerDiemCosts costs;
    double taxPercent;
    PerDiemClosingResult expected;
};

// In the first case half the state rate for four days is 50 / 2 x 4 = 100, which stays untaxed.
// The per diem's other 100 and the lodging's 80 make the taxable net 180, grossed up at 10 % to
// 180 / 0,9 = 200. The tax of 20 is shared in the ratio 100 to 80, giving 11,11 and 8,89.
TEST(PerDiemClosing, TaxesThePerDiemAboveHalfTheStateRateAndTheLodgingWithoutReceipt)
{
    // totalGross, gross, taxableNet, nonTaxableNet, tax, perDiemTax, lodgingTax, net, untaxed
    const ClosingCase cases[] = {
        {"four days, lodging without receipt 80", {200, 0, 0, 80, 50, 1, 4}, 10,
         {m(300), m(200), m(180), m(100), m(20), m(11.11), m(8.89), m(280), false}},
        {"two days, lodging without receipt 30", {100, 0, 0, 30, 40, 1, 2}, 10,
         {m(140), m(100), m(90), m(40), m(10), m(6.67), m(3.33), m(130), false}},
        {"per diem within half the rate, nothing taxed", {40, 15, 25, 0, 40, 1, 2}, 10,
         {m(80), m(0), m(0), m(80), m(0), m(0), m(0), m(80), false}},
        {"only lodging without receipt is taxed", {40, 0, 0, 90, 40, 1, 2}, 10,
         {m(140), m(100), m(90), m(40), m(10), m(0), m(10), m(130), false}},
        {"the rate of exchange counts, 345,5 goes to the even 346", {300, 0, 0, 0, 1, 117.5, 2}, 20,
         {m(346), m(228), m(182.5), m(117.5), m(46), m(46), m(0), m(300), false}},
        {"no tax", {200, 0, 0, 80, 50, 1, 4}, 0,
         {m(280), m(180), m(180), m(100), m(0), m(0), m(0), m(280), false}},
    };
    // In the exchange rate case the untaxed part is 1 x 117,5 / 2 x 2 = 117,5. The taxable 182,5 /
    // 0,8 = 228,125 becomes 228, and the total is 228 + 117,5 before rounding.
    for (const ClosingCase& c : cases) {
        const PerDiemClosingResult r = CalculatePerDiemClosingLine(c.costs, c.taxPercent);
        EXPECT_EQ(r, c.expected) << c.what << ": gross " << r.gross.text().toStdString() << " total "
                                 << r.totalGross.text().toStdString() << " tax " << r.tax.text().toStdString()
                                 << " per diem tax " << r.perDiemTax.text().toStdString();
        // The two shares have to add up to the tax to the cent, as 6,67 + 3,33 = 10 does.
        EXPECT_EQ(r.perDiemTax + r.lodgingTax, r.tax) << c.what;
    }
}

// The costs are those of the first case above, so only the rate can cause the refusal. At 100 %
// the divisor for the gross would be zero. A rate of 0 is accepted, as the last case shows.
TEST(PerDiemClosing, ATaxRateThatLeavesNoNetIsRefused)
{
    const PerDiemCosts costs{200, 0, 0, 80, 50, 1, 4};
    EXPECT_THROW(CalculatePerDiemClosingLine(costs, 100), std::invalid_argument);
    EXPECT_THROW(CalculatePerDiemClosingLine(costs, -5), std::invalid_argument);
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
