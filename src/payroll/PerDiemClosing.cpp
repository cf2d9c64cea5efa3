#include "payroll/PerDiemClosing.h"

#include "platform/core/Rounding.h"

#include <stdexcept>

namespace payroll {

namespace {

core::Money wholeUnits(double amount)
{
    return core::Money::fromAmount(core::RoundToWhole(amount));
}

} // namespace

PerDiemClosingResult CalculatePerDiemClosingLine(const PerDiemCosts& c, double taxPercent)
{
    if (taxPercent < 0 || taxPercent >= 100)
        throw std::invalid_argument(
            "Stopa poreza na dohodak u konstantama mora biti najmanje 0 i manja od 100.\r\nOperacija otkazana.");
    using core::Money;
    const Money perDiem = Money::fromAmount(c.perDiem);
    const Money lodgingWithout = Money::fromAmount(c.lodgingWithout);
    // The per diem above half the state's rate for the days abroad.
    Money excess = perDiem - Money::fromAmount(c.stateRate / 2 * c.rate * c.days);
    if (excess.isNegative())
        excess = Money();
    const Money total = Money::fromAmount(c.transport) + perDiem + Money::fromAmount(c.lodgingWithReceipt)
                        + lodgingWithout;
    const Money nonTaxable = perDiem - excess + Money::fromAmount(c.lodgingWithReceipt) + Money::fromAmount(c.transport);
    const Money taxable = total - nonTaxable;

    PerDiemClosingResult r;
    if (taxable.isNegative()) {
        r.net = total;
        r.nonTaxableNet = total;
        r.untaxed = true;
        return r;
    }
    const double taxableUnits = static_cast<double>(taxable.cents()) / 100;
    r.gross = wholeUnits(taxableUnits * 100 / (100 - taxPercent));
    r.totalGross = wholeUnits(static_cast<double>((nonTaxable + r.gross).cents()) / 100);
    r.tax = wholeUnits(taxPercent * static_cast<double>(r.gross.cents()) / 10000);
    r.net = r.totalGross - r.tax;
    r.taxableNet = taxable;
    r.nonTaxableNet = nonTaxable;
    // The per diem's share of what is taxed: excess / (lodging without receipt + excess).
    const Money shareBase = lodgingWithout + excess;
    if (shareBase > Money())
        r.perDiemTax = Money::fromAmount(static_cast<double>(r.tax.cents()) * static_cast<double>(excess.cents())
                                         / static_cast<double>(shareBase.cents()) / 100);
    r.lodgingTax = r.tax - r.perDiemTax;
    return r;
}

} // namespace payroll
