#pragma once

#include "platform/core/Money.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

namespace shell {
class TPodaciF;
}

namespace compensations {

/// A refusal of a closing command, with the text shown to the user; nothing
/// was written.
class ClosingRefused : public std::runtime_error {
public:
    explicit ClosingRefused(const QString& message) : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

/// Refuses an income tax rate of the constants, in percent, outside
/// 0..100 (100 leaves no net): throws std::invalid_argument with the text
/// the user is shown.
void CheckIncomeTaxRate(double percent);

/// One cost line of a closing item as the final calculation reads it.
struct ClosingCostLine {
    QString category;  ///< `SifraNaknade`
    double amount = 0; ///< `Iznos`: per day, per kilometre or in the currency
    double quantity = 0; ///< `KolicinaIznos`
    double rate = 1;   ///< `Kurs1Zatv`
    /// The category's non-taxable amount `m1`; empty when the category is
    /// not in the list (the line then takes no part).
    std::optional<double> allowance;
};

/// What the final calculation of one category (or of the whole item) gives.
struct ClosingAmounts {
    core::Money total;      ///< `Iznos` (item only)
    core::Money taxable;    ///< `OporPrihodNeto`
    core::Money nonTaxable; ///< `NeoporPrihodNeto`
    core::Money gross;      ///< `Bruto` and `OporeziviPrihod`
    core::Money tax;        ///< `PorezDohodak` (`pd` of a line)
    core::Money totalGross; ///< `BrutoUk` (item only)
    core::Money net;        ///< `Neto` (item only)
    bool untaxed = false;   ///< `Neopor`

    bool operator==(const ClosingAmounts&) const = default;
};

struct ClosingCategoryAmounts {
    QString category;
    ClosingAmounts amounts;
};

struct ClosingCalculation {
    ClosingAmounts item;
    std::vector<ClosingCategoryAmounts> categories; ///< in the order of the codes
};

/// The final calculation of a closing item of `kind` ("put", "automobil" or
/// "devizne") from its realised cost lines at income tax `taxPercent`:
/// - "put": the amount per day above the category's allowance, times the
///   days, is taxable;
/// - "automobil": amount times kilometres above the allowance (once per line);
/// - "devizne": the amount above the country's per diem (`countryPerDiem`)
///   times the category's percentage, times days and the closing rate; an
///   item without a country calculates to nothing.
/// A line's taxable part is never negative. The total and the taxable part
/// are rounded once to the cent; the taxable part is grossed up by
/// 1 / (1 - tax) and the tax taken from the gross, each to the cent. The
/// categories are calculated the same way from their own sums; their taxes
/// add up to the item's, the category of the largest tax taking what the
/// separate roundings missed. Throws
/// std::invalid_argument for a kind it does not know or a rate outside
/// 0..100 (100 leaves no net to gross up).
ClosingCalculation CalculateCompensationFromCosts(const QString& kind, const std::vector<ClosingCostLine>& lines,
                                                  std::optional<double> countryPerDiem, double taxPercent);

/// An item closed without entered spending is settled at its advance: each
/// line's amount per unit is its advance (`Akont`) spread over the units
/// spent, to the cent. Throws std::invalid_argument naming the category of
/// a line with no units.
struct AdvanceLine {
    QString category;
    double advance = 0;  ///< `Akont`
    double quantity = 0; ///< `KolicinaIznos`
};
std::vector<double> SettleAtAdvance(const std::vector<AdvanceLine>& lines);

/// The text refusing the final calculation of item `record` read from the
/// database ("Ne postoji nijedna naknada.", already calculated, no cost
/// line), empty when it may run.
QString ClosingCalculationRefusal(shell::TPodaciF& podaci, qint64 record);

/// Settles item `record` at its advance (SettleAtAdvance) when nothing spent
/// has been entered (`IznosUk` 0), its lines and total in one unit; nothing
/// to do otherwise. Throws ClosingRefused (a line without units).
void SettleClosingItemAtAdvance(shell::TPodaciF& podaci, qint64 record);

/// The final calculation of closing item `record` of `kind` at the income
/// tax of its calculation month: the item's results and `obr` 1, and each
/// category's share on its cost line, in one unit under the item's row lock
/// (a second workstation waits and is then refused). Throws ClosingRefused
/// (the refusals of ClosingCalculationRefusal, no constants for the month, a
/// rate that leaves no net) and db::DbError; nothing is written then.
ClosingCalculation CalculateClosingItem(shell::TPodaciF& podaci, qint64 record, const QString& kind);
/// The same inside the caller's unit on the firm-year connection.
ClosingCalculation CalculateClosingItemInUnit(shell::TPodaciF& podaci, qint64 record, const QString& kind);

} // namespace compensations
