#pragma once

#include <QtGlobal>

namespace payroll {

/// The scholarship constants a month is calculated with.
struct ScholarshipRates {
    double taxPercent = 0;    ///< `StipendijePD`: income tax, in percent
    double normedPercent = 0; ///< `StipendijeNT`: normed costs, in percent of the gross
    double nonTaxable = 0;    ///< the kind's non-taxable monthly amount (N)
};

/// One holder's line of a month, in whole units.
struct ScholarshipAmounts {
    qint64 amount = 0;          ///< `iznos`: the agreed amount, rounded to whole units
    qint64 taxableNet = 0;      ///< `oporPrihodNeto`
    qint64 nonTaxableNet = 0;   ///< `neoporPrihodNeto`
    qint64 totalGross = 0;      ///< `brutoDelo`
    qint64 gross = 0;           ///< `bruto`: gross of the taxable part
    qint64 normedCosts = 0;     ///< `iznosNormTroskova`
    qint64 taxableIncome = 0;   ///< `oporeziviPrihod`
    qint64 tax = 0;             ///< `porezDohodak`
    qint64 net = 0;             ///< `neto`
    bool belowNonTaxable = false; ///< `neopor`

    bool operator==(const ScholarshipAmounts&) const = default;
};

/// Grosses up a holder's agreed monthly amount: the part above the
/// non-taxable amount becomes the gross whose net, after normed costs and
/// income tax, is that part again (up to the roundings). An amount below the
/// non-taxable amount is paid as it is, untaxed. Every result is rounded to
/// whole units, halves to even. Throws std::invalid_argument for rates that
/// leave no net (tax 100 % without normed costs) or lie outside 0..100.
ScholarshipAmounts GrossUpScholarship(double agreedAmount, const ScholarshipRates& rates);

} // namespace payroll
