#pragma once

// The final calculation of a foreign per diems' calculation kept as a
// header (`naknadegla` of kind "devizne") with its lines per employee, in
// the older closing view: the per diem above half the state's rate and the
// lodging without receipt are taxed, grossed up at the month's income tax.

#include "platform/core/Money.h"

#include <QtGlobal>

namespace shell {
class TPodaciF;
}

namespace compensations {

/// What a per-diem line holds before its final calculation: the four
/// amounts spent in dinars, the state's per diem in the currency, the rate
/// and the days abroad.
struct PerDiemCosts {
    core::Money perDiem;            ///< `DnevnicaUk`
    core::Money transport;          ///< `PrevozUk`
    core::Money lodgingWithReceipt; ///< `SmestajRacunUk`
    core::Money lodgingWithout;     ///< `SmestajBezRacunaUk`
    double stateRate = 0;           ///< `dnevnicaDrzava`
    double rate = 0;                ///< `Kurs`
    double days = 0;                ///< `Kolicina`
};

/// The results written back into the line.
struct PerDiemClosingResult {
    core::Money totalGross;    ///< `BrutoUk`
    core::Money gross;         ///< `Bruto` and `OporeziviPrihod`
    core::Money taxableNet;    ///< `OporPrihodNeto`
    core::Money nonTaxableNet; ///< `NeoporPrihodNeto`
    core::Money tax;           ///< `PorezDohodak`
    core::Money perDiemTax;    ///< `pdDnevnica`
    core::Money lodgingTax;    ///< `pdSmestaj`
    core::Money net;           ///< `Neto`
    bool untaxed = false;      ///< `Neopor`: nothing of the line is taxed

    bool operator==(const PerDiemClosingResult&) const = default;
};

/// The final calculation of one line at income tax `taxPercent`: the per
/// diem above half the state's rate for the days (valued at the rate, to
/// the cent) and the lodging without receipt are the taxable part, grossed
/// up to whole dinars; the total gross and the tax are whole dinars too
/// (halves to even), the net the total gross less the tax. The tax is split
/// between the per diem and the lodging by their shares of the taxable
/// part, the per diem's to the cent. A taxable part below zero (only a
/// negative amount gives one) is taxed as nothing, the line marked untaxed
/// and its net is the total. Throws
/// std::invalid_argument for a rate outside 0..100 (100 leaves no net).
PerDiemClosingResult CalculatePerDiemClosingLine(const PerDiemCosts& costs, double taxPercent);

/// "Obračunaj" of the older per-diem closing view: every line of
/// calculation `header` calculated at the income tax of the header's month
/// (`StipendijePD` of the compensation constants) and the header marked
/// calculated (`obr` 1) with the sums of its lines (its `Iznos` the sum of
/// what was spent, `IznosUk`), in one closing step (ClosingStep.h) under
/// the header's row lock. Refused, nothing written, the refusal said once
/// the unit is rolled back: calculated already, no line, no or an
/// impossible tax rate in the month's constants, a line's amount below
/// zero or a per diem without its rate or days (naming the employee and the
/// field). Answers true when calculated. Throws db::DbError.
bool CalculatePerDiemClosing(shell::TPodaciF& podaci, qint64 header);

} // namespace compensations
