/*
 * Computes the gross, tax and net of a scholarship from the agreed net amount, in whole units. The
 * part above the non-taxable limit is grossed up, normed costs are taken off the gross, and the
 * tax is charged on the rest.
 */
#include "payroll/ScholarshipGrossUp.h"

#include "platform/core/Rounding.h"

#include <stdexcept>

namespace payroll {

ScholarshipAmounts GrossUpScholarship(double agreedAmount, const ScholarshipRates& rates)
{
    const double t = rates.taxPercent;
    const double n = rates.normedPercent;
    if (t < 0 || t > 100 || n < 0 || n > 100)
        throw std::invalid_argument("Stopa poreza i normirani troskovi u konstantama stipendija moraju biti od 0 do "
                                    "100.\r\nOperacija otkazana.");
    // The share of a gross that remains net, in percent of percent.
    const double netShare = (100 - t) * 100 + t * n;
    // Within the allowed ranges this happens only for tax 100 with normed costs 0. With tax 20 and
    // normed costs 50, netShare is 80 * 100 + 20 * 50 = 9000, so 90 percent of the gross remains.
    if (netShare <= 0)
        throw std::invalid_argument(
            "Uz ovu stopu poreza i normirane troskove ne ostaje neto iznos.\r\nOperacija otkazana.");

    ScholarshipAmounts a;
    a.amount = static_cast<qint64>(core::RoundToWhole(agreedAmount));
    const double nonTaxable = rates.nonTaxable;
    const double above = static_cast<double>(a.amount) - nonTaxable;
    // An amount equal to the limit is not below it and continues with a gross of 0.
    if (above < 0) {
        a.nonTaxableNet = a.amount;
        a.net = a.amount;
        a.belowNonTaxable = true;
        return a;
    }
    // Percentages stay in the numerators, so that an exact half (348,5) is
    // a half and goes to the even neighbour.
    a.gross = static_cast<qint64>(core::RoundToWhole(above * 10000 / netShare));
    a.normedCosts = static_cast<qint64>(core::RoundToWhole(n * static_cast<double>(a.gross) / 100));
    a.taxableIncome = a.gross - a.normedCosts;
    a.tax = static_cast<qint64>(core::RoundToWhole(t * static_cast<double>(a.taxableIncome) / 100));
    a.totalGross = static_cast<qint64>(core::RoundToWhole(nonTaxable + static_cast<double>(a.gross)));
    a.net = a.totalGross - a.tax;
    a.taxableNet = static_cast<qint64>(core::RoundToWhole(above));
    a.nonTaxableNet = static_cast<qint64>(core::RoundToWhole(nonTaxable));
    return a;
}

} // namespace payroll
