#pragma once

#include "platform/core/Money.h"

#include <QtGlobal>

namespace shell {
class TPodaciF;
}

namespace payroll {

/// What a foreign per-diem closing line holds before its final calculation
/// (amounts in dinars).
struct PerDiemCosts {
    double perDiem = 0;            ///< `DnevnicaUk`
    double transport = 0;          ///< `PrevozUk`
    double lodgingWithReceipt = 0; ///< `SmestajRacunUk`
    double lodgingWithout = 0;     ///< `SmestajBezRacunaUk`
    double stateRate = 0;          ///< `dnevnicaDrzava`, in the currency
    double rate = 1;               ///< `Kurs`
    double days = 0;               ///< `Kolicina`
};

/// The results written back into the line.
struct PerDiemClosingResult {
    core::Money totalGross;     ///< `BrutoUk`
    core::Money gross;          ///< `Bruto` and `OporeziviPrihod`
    core::Money taxableNet;     ///< `OporPrihodNeto`
    core::Money nonTaxableNet;  ///< `NeoporPrihodNeto`
    core::Money tax;            ///< `PorezDohodak`
    core::Money perDiemTax;     ///< `pdDnevnica`
    core::Money lodgingTax;     ///< `pdSmestaj`
    core::Money net;            ///< `Neto`
    bool untaxed = false;       ///< `Neopor`

    bool operator==(const PerDiemClosingResult&) const = default;
};

/// The final calculation of one line at income tax `taxPercent`: the per
/// diem above half the state's rate and the lodging without receipt are
/// taxable and grossed up (gross, total gross and tax in whole units, halves
/// to even); the tax is split between per diem and lodging by their shares
/// of the taxable part, to the cent. Throws std::invalid_argument for a tax
/// rate outside 0..100 (100 leaves no net to gross up).
PerDiemClosingResult CalculatePerDiemClosingLine(const PerDiemCosts& costs, double taxPercent);

/// The final calculation of the foreign per-diem closing `header`
/// (`naknadegla`): every line of it calculated as above at the income tax of
/// the header's month (the compensation constants), and the header marked
/// calculated (`obr` 1) with the sums of its lines, in one unit under the
/// header's row lock. Throws PayrollRefused (no constants for the month, a
/// tax rate that leaves no net, a gone header) and db::DbError; nothing is
/// written then.
void CalculatePerDiemClosing(shell::TPodaciF& podaci, qint64 header);

} // namespace payroll
