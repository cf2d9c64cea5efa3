#include "contracts/LineCalculation.h"

#include <algorithm>

using core::Money;

namespace contracts {

namespace {

using Ext = long double;

/// An amount as the double a field holds, at extended precision.
Ext ext(Money m)
{
    return static_cast<Ext>(m.toDouble());
}

/// The one rounding: the extended product becomes a double and is rounded
/// to cents.
Money R(Ext x)
{
    return Money::fromAmount(static_cast<double>(x));
}

enum class Kind { Author, Work, Engagement };

/// The sum of rates (percent) a net amount is grossed up by.
Ext grossUpRates(Kind kind, bool withoutPension, const LineAmounts& l, const ContractRates& r)
{
    Ext s = r.PD;
    if (withoutPension && (kind == Kind::Author || l.PIOFond))
        s += r.PIO;
    if (l.Zdravstveno)
        s += r.ZD;
    return s;
}

/// The gross of a net amount: R(base × k), or nullopt when the factor's
/// denominator is not positive.
std::optional<Money> grossUp(Kind kind, bool withoutPension, const LineAmounts& l, const LineHeader& h,
                             const ContractRates& r, Money entered)
{
    const Ext s = grossUpRates(kind, withoutPension, l, r);
    Ext k = 0;
    Money base = entered;
    if (h.normedCosts) {
        const Ext denominator = (1 - s / 100) + h.normedPercent * (s / 100) / 100;
        if (denominator <= 0)
            return std::nullopt;
        k = 1 / denominator;
    } else {
        // With actual costs the net with pension contribution is grossed up
        // together with the costs.
        if (!withoutPension)
            base = entered + l.Troskovi;
        const Ext v = ext(base);
        const Ext denominator = v - s * v / 100;
        if (denominator <= 0)
            return std::nullopt;
        k = (v - ext(l.Troskovi) * s / 100) / denominator;
    }
    if (kind == Kind::Work)
        k = k + k * (static_cast<Ext>(r.KF) / 100);
    return R(ext(base) * k);
}

/// Income tax, pension and health contribution of the taxable income; the
/// health contribution is returned for the caller to store.
Money commonSteps(LineAmounts& l, const ContractRates& r, Money op)
{
    l.PorezDohodak = R(ext(op) * (static_cast<Ext>(r.PD) / 100));
    l.DoprinosPIO = l.PIOFond ? R(ext(op) * (static_cast<Ext>(r.PIO) / 100)) : Money();
    return l.Zdravstveno ? R(ext(op) * (static_cast<Ext>(r.ZD) / 100)) : Money();
}

void plainNet(LineAmounts& l, Money health)
{
    l.Neto = l.Bruto - l.PorezDohodak - l.DoprinosPIO - health;
}

/// The net equals the amount entered; what is left over goes to the tax.
void fixNet(LineAmounts& l, Money health, Money entered)
{
    const Money x = l.Bruto - l.PorezDohodak - l.DoprinosPIO - health;
    l.PorezDohodak = l.PorezDohodak - (entered - x);
    l.Neto = entered;
}

/// The last step of every kind once the amounts are computed. Without the
/// measures an earlier deduction no longer applies. The further deduction of
/// a work or engagement contract is paid to its own recipient whatever the
/// measures say, so it always leaves the person's net.
void deduction(Kind kind, LineAmounts& l, const ContractRates& r)
{
    if (r.MV) {
        l.dblOdbitak = GovernmentMeasuresDeduction(l.Neto);
        l.Neto = l.Neto - l.dblOdbitak;
    } else {
        l.dblOdbitak = Money();
    }
    if (kind != Kind::Author)
        l.Neto = l.Neto - l.dblOdbitak2;
}

bool knownPayment(const QString& v)
{
    return v == kGross || v == kNetWithoutPension || v == kNetWithPension;
}

std::optional<QString> calculate(Kind kind, LineAmounts& line, const LineHeader& h, const ContractRates& r)
{
    // An author fee has no further deduction: nothing would withhold,
    // request or post it, so it is not taken at all.
    if (kind == Kind::Author && !line.dblOdbitak2.isZero())
        return AuthorDeductionRefusal();
    // A line whose amounts are not computed (an unknown way of payment, an
    // engagement with actual costs) keeps them as they are, its deduction
    // included: taking it again would lower the net at every save.
    if (!knownPayment(line.Vrstaisplate) || (kind == Kind::Engagement && !h.normedCosts))
        return std::nullopt;

    LineAmounts l = line;
    const Money entered = Money::fromAmount(l.Iznos);
    l.Iznos = entered.toDouble();
    const bool gross = l.Vrstaisplate == kGross;
    const bool withoutPension = l.Vrstaisplate == kNetWithoutPension;

    Money start = entered; // the gross, services tax included for work contracts
    if (!gross) {
        const std::optional<Money> g = grossUp(kind, withoutPension, l, h, r, entered);
        if (!g)
            return GrossUpRefusal();
        start = *g;
    }
    if (kind == Kind::Work) {
        l.BrutoDelo = start;
        l.PorezUsluge = l.Usluge ? R(ext(l.BrutoDelo) * (static_cast<Ext>(r.KF) / 120)) : Money();
        l.Bruto = l.BrutoDelo - l.PorezUsluge;
    } else {
        l.Bruto = start;
    }
    Money op;
    if (h.normedCosts) {
        l.IznosNormTroskova = R(ext(l.Bruto) * (static_cast<Ext>(h.normedPercent) / 100));
        op = l.Bruto - l.IznosNormTroskova;
    } else {
        l.IznosNormTroskova = Money();
        op = l.Bruto - l.Troskovi;
    }
    l.OporeziviPrihod = op;
    const Money health = commonSteps(l, r, op);
    if (kind == Kind::Author)
        l.PorezFondZarada = health;
    else
        l.ZdrPrimaoc = health;

    const bool fixes = withoutPension && (kind != Kind::Author || l.PIOFond);
    if (fixes)
        fixNet(l, health, entered);
    else
        plainNet(l, health);
    deduction(kind, l, r);
    line = l;
    return std::nullopt;
}

} // namespace

QString GrossUpRefusal()
{
    return QStringLiteral("Neto iznos se ne moze preracunati u bruto: zbir stopa poreza i doprinosa (sa normiranim "
                          "troskovima) obuhvata ceo iznos ili vise, ili je osnovica nula.\r\nOperacija otkazana.");
}

QString AuthorDeductionRefusal()
{
    return QStringLiteral("Odbitak se ne obračunava za autorske honorare: polje [Odbitak:] ostavite prazno.\r\n"
                          "Operacija otkazana.");
}

core::Money GovernmentMeasuresDeduction(core::Money net)
{
    const Money lower = Money::fromCents(6000000), upper = Money::fromCents(10000000);
    Money d;
    if (net > lower)
        d = R(ext(std::min(net, upper) - lower) * 0.2L);
    if (net > upper)
        d += R(ext(net - upper) * 0.25L);
    return d;
}

std::optional<QString> CalculateAuthorFeeLine(LineAmounts& line, const LineHeader& header, const ContractRates& rates)
{
    return calculate(Kind::Author, line, header, rates);
}

std::optional<QString> CalculateWorkContractLine(LineAmounts& line, const LineHeader& header,
                                                 const ContractRates& rates)
{
    return calculate(Kind::Work, line, header, rates);
}

std::optional<QString> CalculateEngagementLine(LineAmounts& line, const LineHeader& header,
                                               const ContractRates& rates)
{
    return calculate(Kind::Engagement, line, header, rates);
}

bool IsCalculatedKind(const QString& contractKind)
{
    return contractKind == u"autor" || contractKind == u"delo" || contractKind == u"angazovanje";
}

std::optional<QString> CalculateLine(const QString& contractKind, LineAmounts& line, const LineHeader& header,
                                     const ContractRates& rates)
{
    if (contractKind == u"autor")
        return CalculateAuthorFeeLine(line, header, rates);
    if (contractKind == u"delo")
        return CalculateWorkContractLine(line, header, rates);
    if (contractKind == u"angazovanje")
        return CalculateEngagementLine(line, header, rates);
    return std::nullopt;
}

} // namespace contracts
