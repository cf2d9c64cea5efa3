// The tax of a commuting line: whole-dinar inputs, the non-taxable amount,
// the gross-up by the rate and the refused rates.

#include "compensations/CommutingTax.h"
#include "platform/core/Rounding.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using compensations::CommutingTax;
using compensations::ComputeCommutingTax;
using core::Money;

// Both sides of each comparison are Money, so an expected 1,15 is matched as an amount and not as
// a raw double.
Money dinars(double amount)
{
    return Money::fromAmount(amount);
}

TEST(CommutingTax, TaxesWhatTheMonthsAmountsExceedTheFreeAmountBy)
{
    struct Case {
        const char* why;
        double akontacija, prethodni, rate, free;
        double bruto, porez, brutoUk, neto, oporNeto, neoporNeto;
        bool neopor;
    };
    // The first row traced: 2 800 and 0 exceed 2 000 by 800, which over 1 - 0,20 gives a gross of
    // 1 000, a tax of 200 and a total gross of 2 000 + 1 000 = 3 000. Below the free amount the
    // total gross stays 0 and the net keeps the previous amount in it: 1 000 and 999 give 1 999.
    const Case cases[] = {
        {"800 above 2 000 at 20 %", 2800, 0, 20, 2000, 1000, 200, 3000, 2800, 800, 2000, false},
        {"500 paid before: the same tax, the net less what was paid", 2300, 500, 20, 2000, 1000, 200, 3000, 2300, 800,
         2000, false},
        {"below the free amount: nothing taxed, the net the sum", 1500, 0, 20, 2000, 0, 0, 0, 1500, 0, 1500, true},
        {"with the previous amount still below", 1000, 999, 20, 2000, 0, 0, 0, 1999, 0, 1999, true},
        {"exactly at the free amount: taxable with nothing to tax", 2000, 0, 20, 2000, 0, 0, 2000, 2000, 0, 2000,
         false},
        {"rate 0: the gross is the difference", 2800, 0, 0, 2000, 800, 0, 2800, 2800, 800, 2000, false},
        {"10 %: 900 grosses up to 1 000", 2900, 0, 10, 2000, 1000, 100, 3000, 2900, 900, 2000, false},
        {"inputs rounded to whole dinars, halves to even: 2 800,5 -> 2 800", 2800.5, 0, 20, 2000, 1000, 200, 3000,
         2800, 800, 2000, false},
        {"2 801,5 -> 2 802, previous 0,5 -> 0", 2801.5, 0.5, 20, 2000, 1002.5, 200.5, 3002.5, 2802, 802, 2000,
         false},
        {"a gross that is not whole cents is rounded: 1/0,87", 2001, 0, 13, 2000, 1.15, 0.15, 2001.15, 2001, 1,
         2000, false},
    };
    for (const Case& c : cases) {
        const CommutingTax t = ComputeCommutingTax({c.akontacija, c.prethodni, c.rate, c.free});
        SCOPED_TRACE(c.why);
        EXPECT_EQ(t.bruto, dinars(c.bruto));
        EXPECT_EQ(t.porezDohodak, dinars(c.porez));
        EXPECT_EQ(t.brutoUk, dinars(c.brutoUk));
        EXPECT_EQ(t.neto, dinars(c.neto));
        EXPECT_EQ(t.oporPrihodNeto, dinars(c.oporNeto));
        EXPECT_EQ(t.neoporPrihodNeto, dinars(c.neoporNeto));
        EXPECT_EQ(t.neopor, c.neopor);
        // What the employee gets and the tax make up the gross less what
        // was paid before, to the cent.
        if (!t.neopor) {
            // The previous amount is rounded here as the calculation rounds it: 2 802 + 200,5 + 0
            // = 3 002,5, which a raw 0,5 would miss. Untaxed rows are left out because their total
            // gross is 0 while their net is not.
            EXPECT_EQ(t.neto + t.porezDohodak + dinars(core::RoundToWhole(c.prethodni)), t.brutoUk);
        }
    }
}

TEST(CommutingTax, RefusesARateThatCannotGrossUp)
{
    // A rate of 100 makes the divisor 1 - rate / 100 zero, 150 makes it negative, and -1 would
    // give a gross smaller than the net.
    for (double rate : {100.0, 150.0, -1.0}) {
        try {
            ComputeCommutingTax({2800, 0, rate, 2000});
            // Reached only when the call returns. The exception's text is checked as well, hence
            // the try block instead of a bare check for a throw.
            ADD_FAILURE() << "rate " << rate << " accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("Stopa poreza na dohodak"), std::string::npos) << rate;
        }
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
