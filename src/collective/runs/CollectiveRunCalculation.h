#pragma once

// The amounts of one person of a collective run on the salary principle or
// of one employee's bonus: the gross that pays the agreed net after the
// income tax and the employee's contributions, the employer's
// contributions, the reduction of net pay and the amount paid out. Pure
// functions; every rounding is core::RoundTo2 (through core::Money).
//
// @code
//   collective::CollectiveRates rates{10, 14, 5.15, 0.75, 11, 5.15, 0.75};
//   const collective::CollectiveLineAmounts a =
//       collective::SalaryPrincipleAmounts(core::Money::fromAmount(40000), false, rates,
//                                          200000.0, false, core::Money());
//   // a.gross 57 061,34, a.tax 5 706,13, a.net 40 000,00
// @endcode

#include "platform/core/Money.h"

#include <optional>

namespace collective {

/// The seven rates of a salary configuration or a bonus kind, in percent.
struct CollectiveRates {
    double tax = 0;                  ///< `dblStopaPorez`
    double pensionEmployee = 0;      ///< `dblStopaPIOZap`
    double healthEmployee = 0;       ///< `dblStopaZdrZap`
    double unemploymentEmployee = 0; ///< `dblStopaNezapZap`
    double pensionEmployer = 0;      ///< `dblStopaPIOPosl`
    double healthEmployer = 0;       ///< `dblStopaZdrPosl`
    double unemploymentEmployer = 0; ///< `dblStopaNezapPosl`
};

/// One line's amounts as the line stores them.
struct CollectiveLineAmounts {
    core::Money gross;                ///< G: `Iznos`, `BrutoDelo`, `Bruto`, `OporeziviPrihod`
    core::Money tax;                  ///< T: `PorezDohodak`
    core::Money pensionEmployee;      ///< PZ: `DoprinosPIO`
    core::Money healthEmployee;       ///< ZZ: `ZdrPrimaoc`
    core::Money unemploymentEmployee; ///< NZ: `dblPlateNezapZap`
    core::Money pensionEmployer;      ///< PP: `dblPlatePIOPosl`
    core::Money healthEmployer;       ///< ZP: `dblPlateZdrPosl`
    core::Money unemploymentEmployer; ///< NP: `dblPlateNezapPosl`
    core::Money net;                  ///< N': `Neto`
    core::Money reduction;            ///< R: `dblOdbitak`
    core::Money deduction;            ///< D: `dblOdbitak2`
    core::Money toPay;                ///< P: `dblPlateNetoSaOdbitkom`
};

/// A person on the salary principle. `highestBase`: the configuration's
/// highest contribution base (`dblNajvisaOsn`); a gross at or above it
/// takes the contributions on the base only and is grossed up again (the
/// standard edition passes nothing: contributions on the full gross). A
/// pensioner pays neither health nor unemployment contributions.
/// `reduction`: the configuration's `blnPlateMereVlade`. A computed net
/// within 0,10 of the agreed one is the agreed one.
CollectiveLineAmounts SalaryPrincipleAmounts(core::Money agreedNet, bool pensioner, const CollectiveRates& rates,
                                             std::optional<double> highestBase, bool reduction,
                                             core::Money deduction);

/// An employee's bonus: grossed up by the tax alone, every contribution on
/// the gross, no reduction.
CollectiveLineAmounts BonusAmounts(core::Money agreedNet, const CollectiveRates& rates, core::Money deduction);

} // namespace collective
