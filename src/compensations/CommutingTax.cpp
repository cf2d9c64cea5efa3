/*
 * Works out a commuting line's gross, tax and net from its rounded amounts, once the rate check
 * has passed.
 */
#include "compensations/CommutingTax.h"

#include "compensations/FinalCalculation.h"
#include "platform/core/Rounding.h"

namespace compensations {

CommutingTax ComputeCommutingTax(const CommutingTaxInput& in)
{
    CheckIncomeTaxRate(in.ratePercent);
    using core::Money;
    const Money previous = Money::fromAmount(core::RoundToWhole(in.prethodniIznos));
    const Money amount = Money::fromAmount(core::RoundToWhole(in.akontacija));
    const Money base = amount + previous;
    const Money free = Money::fromAmount(in.nonTaxable);
    const Money taxable = base - free;

    CommutingTax t;
    // A sum exactly at the free amount gives zero, not a negative, so it goes on to the gross-up
    // and neopor stays false.
    if (taxable.isNegative()) {
        t.neoporPrihodNeto = base;
        t.neto = base;
        t.neopor = true;
        return t;
    }
    const double rate = in.ratePercent / 100.0;
    t.bruto = Money::fromAmount(taxable.toDouble() / (1.0 - rate));
    t.porezDohodak = Money::fromAmount(rate * t.bruto.toDouble());
    t.brutoUk = free + t.bruto;
    // With 1500 now, 1300 before, 2000 free and 20 percent, 800 grosses up to 1000, tax is 200,
    // and 3000 - 200 - 1300 leaves 1500.
    t.neto = t.brutoUk - t.porezDohodak - previous;
    t.oporPrihodNeto = taxable;
    t.neoporPrihodNeto = free;
    return t;
}

} // namespace compensations
