#pragma once

#include "platform/core/Money.h"

#include <QString>

namespace compensations {

/// What a commuting line's amounts and the month's constants give.
struct CommutingTaxInput {
    double akontacija = 0;     ///< the line's amount (`Akontacija`)
    double prethodniIznos = 0; ///< the amount already paid in the month (`PrethodniIznos`)
    double ratePercent = 0;    ///< income-tax rate in percent (`StipendijePD`)
    double nonTaxable = 0;     ///< non-taxable monthly amount (`StipendijeNIUc`)
};

/// The tax columns of a commuting line.
struct CommutingTax {
    core::Money bruto;            ///< `Bruto` and `OporeziviPrihod`
    core::Money porezDohodak;     ///< `PorezDohodak`
    core::Money brutoUk;          ///< `BrutoUk`
    core::Money neto;             ///< `Neto`
    core::Money oporPrihodNeto;   ///< `OporPrihodNeto`
    core::Money neoporPrihodNeto; ///< `NeoporPrihodNeto`
    bool neopor = false;          ///< `Neopor`: nothing of the line is taxable
};

/// Taxes a commuting line. The amount and the previous amount are first
/// rounded to whole dinars; what their sum exceeds the non-taxable amount
/// by (exactly at it: 0, still taxable) is grossed up by the rate; below it
/// nothing is taxed and the net is the sum. Everything is exact in cents.
///
/// @code
///   // 2 800 with 2 000 free at 20 %: gross 1 000,00, tax 200,00, net 2 800,00
///   CommutingTax t = ComputeCommutingTax({2800, 0, 20, 2000});
/// @endcode
///
/// Throws std::invalid_argument with a Serbian message when the rate is not
/// below 100 percent or is negative (the gross-up would divide by zero or
/// turn negative).
CommutingTax ComputeCommutingTax(const CommutingTaxInput& in);

} // namespace compensations
