// The final calculation of one line of a foreign per diems' calculation
// closed as a whole: what is taxed, its gross-up to whole dinars and the
// split of the tax between the per diem and the lodging.

#include "compensations/PerDiemClosing.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
namespace BRENVIK_UNITY_ID {

using compensations::CalculatePerDiemClosingLine;
using compensations::PerDiemClosingResult;
using compensations::PerDiemCosts;
using core::Money;

Money m(double amount)
{
    return Money::fromAmount(amount);
}

/// Per diem, transport, lodging with and without receipt, state's rate,
/// rate, days.
PerDiemCosts costs(double perDiem, double transport, double withReceipt, double without, double state, double rate,
                   double days)
{
    return {m(perDiem), m(transport), m(withReceipt), m(without), state, rate, days};
}

TEST(PerDiemClosingLine, TaxesThePerDiemAboveHalfTheStateRateAndTheLodgingWithoutReceipt)
{
    const struct {
        const char* what;
        PerDiemCosts costs;
        double taxPercent;
        // totalGross, gross, taxableNet, nonTaxableNet, tax, perDiemTax, lodgingTax, net, untaxed
        PerDiemClosingResult expected;
    } cases[] = {
        {"two days at 40, 30 of lodging without receipt", costs(100, 0, 0, 30, 40, 1, 2), 10,
         {m(140), m(100), m(90), m(40), m(10), m(6.67), m(3.33), m(130), false}},
        {"per diem within half the rate, no lodging without receipt: nothing taxed", costs(40, 15, 25, 0, 40, 1, 2), 10,
         {m(80), m(0), m(0), m(80), m(0), m(0), m(0), m(80), false}},
        {"only the lodging without receipt is taxed", costs(40, 0, 0, 90, 40, 1, 2), 10,
         {m(140), m(100), m(90), m(40), m(10), m(0), m(10), m(130), false}},
        {"the rate counts; 345,50 goes to the even 346", costs(300, 0, 0, 0, 1, 117.5, 2), 20,
         {m(346), m(228), m(182.5), m(117.5), m(46), m(46), m(0), m(300), false}},
        {"a negative lodging leaves the taxable part below zero: untaxed, the net is the total",
         costs(40, 10, 0, -20, 40, 1, 2), 10, {m(0), m(0), m(0), m(30), m(0), m(0), m(0), m(30), true}},
        {"no tax", costs(200, 0, 0, 80, 50, 1, 4), 0,
         {m(280), m(180), m(180), m(100), m(0), m(0), m(0), m(280), false}},
    };
    for (const auto& c : cases) {
        const PerDiemClosingResult r = CalculatePerDiemClosingLine(c.costs, c.taxPercent);
        EXPECT_EQ(r, c.expected) << c.what << ": gross " << r.gross.text().toStdString() << ", total "
                                 << r.totalGross.text().toStdString() << ", tax " << r.tax.text().toStdString()
                                 << ", per diem's " << r.perDiemTax.text().toStdString() << ", net "
                                 << r.net.text().toStdString();
        EXPECT_EQ(r.perDiemTax + r.lodgingTax, r.tax) << c.what;
    }
}

TEST(PerDiemClosingLine, ATaxRateThatLeavesNoNetOrIsNegativeIsRefused)
{
    for (double rate : {100.0, 120.0, -5.0})
        EXPECT_THROW(CalculatePerDiemClosingLine(costs(100, 0, 0, 30, 40, 1, 2), rate), std::invalid_argument) << rate;
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
