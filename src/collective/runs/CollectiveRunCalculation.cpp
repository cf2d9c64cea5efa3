/*
 * Computes the gross from an agreed net, then derives tax, contributions, net and payout from that
 * gross. Both public functions follow one path: gross up, take each share rounded on its own,
 * settle the net against the agreed one, then subtract what is withheld after it. They differ in
 * the gross-up, where the salary principle counts in the employee's contributions and the bonus
 * does not.
 */
#include "collective/runs/CollectiveRunCalculation.h"

#include "contracts/LineCalculation.h"
#include "platform/core/Rounding.h"

#include <cstdlib>

namespace collective {

namespace {

core::Money share(double amount, double percent)
{
    return core::Money::fromAmount(amount * (percent / 100.0));
}

/// N' = G - T - PZ - ZZ - NZ, the agreed net when they differ by less
/// than 0,10.
core::Money settledNet(const CollectiveLineAmounts& a, core::Money agreed)
{
    core::Money net = a.gross;
    net -= a.tax;
    net -= a.pensionEmployee;
    net -= a.healthEmployee;
    net -= a.unemploymentEmployee;
    core::Money difference = net;
    difference -= agreed;
    // Shares are rounded one by one, so the net can miss the agreed one slightly: 39 999,99
    // against 40 000,00 differs by 1 cent and becomes 40 000,00, while a difference of 10 cents
    // stays.
    return std::llabs(difference.cents()) < 10 ? agreed : net;
}

} // namespace

CollectiveLineAmounts SalaryPrincipleAmounts(core::Money agreedNet, bool pensioner, const CollectiveRates& r,
                                             std::optional<double> highestBase, bool reduction,
                                             core::Money deduction)
{
    const double t = r.tax / 100.0;
    const double employee = r.pensionEmployee / 100.0
                            + (pensioner ? 0.0 : (r.healthEmployee + r.unemploymentEmployee) / 100.0);
    const double factor = 1.0 / (1.0 - (t + employee));
    const double net = agreedNet.toDouble();

    CollectiveLineAmounts a;
    a.gross = core::Money::fromAmount(net * factor);
    double base = a.gross.toDouble();
    // From the ceiling on, contributions are fixed sums and the tax alone grows with the gross. At
    // rates 10, 14, 5,15 and 0,75 an agreed 200 000 first gives 285 306,70; with a ceiling of 200
    // 000 the gross becomes (200 000 + 39 800) / 0,9 = 266 444,44. A ceiling of 0 would count as
    // reached, so "no ceiling" must be nullopt.
    if (highestBase && !(*highestBase > a.gross.toDouble())) {
        base = *highestBase;
        a.gross = core::Money::fromAmount((net + base * employee) / (1.0 - t));
    }
    a.tax = share(a.gross.toDouble(), r.tax);
    a.pensionEmployee = share(base, r.pensionEmployee);
    a.pensionEmployer = share(base, r.pensionEmployer);
    if (!pensioner) {
        a.healthEmployee = share(base, r.healthEmployee);
        a.unemploymentEmployee = share(base, r.unemploymentEmployee);
        a.healthEmployer = share(base, r.healthEmployer);
        a.unemploymentEmployer = share(base, r.unemploymentEmployer);
    }
    a.net = settledNet(a, agreedNet);
    if (reduction)
        a.reduction = contracts::GovernmentMeasuresDeduction(a.net);
    a.deduction = deduction;
    a.toPay = a.net;
    a.toPay -= a.reduction;
    a.toPay -= a.deduction;
    return a;
}

CollectiveLineAmounts BonusAmounts(core::Money agreedNet, const CollectiveRates& r, core::Money deduction)
{
    CollectiveLineAmounts a;
    // An agreed 9 000 at 10 % tax gives a gross of 10 000; a 14 % employee contribution would then
    // leave a net of 7 600. CollectiveRunAllowed refuses bonus kinds with contribution rates.
    a.gross = core::Money::fromAmount(agreedNet.toDouble() / (1.0 - r.tax / 100.0));
    const double g = a.gross.toDouble();
    a.tax = share(g, r.tax);
    a.pensionEmployee = share(g, r.pensionEmployee);
    a.healthEmployee = share(g, r.healthEmployee);
    a.unemploymentEmployee = share(g, r.unemploymentEmployee);
    a.pensionEmployer = share(g, r.pensionEmployer);
    a.healthEmployer = share(g, r.healthEmployer);
    a.unemploymentEmployer = share(g, r.unemploymentEmployer);
    a.net = settledNet(a, agreedNet);
    a.deduction = deduction;
    a.toPay = a.net;
    a.toPay -= a.deduction;
    return a;
}

} // namespace collective
