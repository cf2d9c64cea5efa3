// The amounts of a contract line computed from the one amount entered: the
// three kinds, the gross and the two net readings, normed and actual costs,
// the government-measures deduction and the refusal of a gross-up that
// cannot be made.

#include "contracts/LineCalculation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using contracts::ContractRates;
using contracts::LineAmounts;
using contracts::LineHeader;
using core::Money;

namespace {

// Percentages. PD, PIO and ZD are taken of the taxable part, KF of the gross: with these rates and
// 20 % normed costs, a gross of 5000 leaves 4000 taxable, which gives 400, 1000 and 400.
const ContractRates kLow{10, 25, 10, 0, false};     // PD 10, PIO 25, ZD 10
const ContractRates kHigh{20, 26, 10.3, 20, false}; // PD 20, PIO 26, ZD 10.3, KF 20
// Takes the rates by value, so the shared constant stays without the measures for the other tests.
ContractRates withMeasures(ContractRates r)
{
    r.MV = true;
    return r;
}

const LineHeader kNormed20{true, 20};
// The 20 has no effect on this header: with actual costs the line's own Troskovi is subtracted
// instead, as in 5000 - 1500 = 3500 taxable.
const LineHeader kActual{false, 20};

struct Case {
    const char* name;
    QString kind;
    ContractRates rates;
    LineHeader header;
    double iznos;
    QString way;
    bool pio, zdr, usluge;
    double troskovi, odbitak2;
    /// BrutoDelo PorezUsluge Bruto IznosNormTroskova OporeziviPrihod
    /// PorezDohodak DoprinosPIO PorezFondZarada ZdrPrimaoc Neto dblOdbitak
    const char* expected;
};

// Joins the amounts in the order documented at Case::expected. The two orders must change
// together, or correct amounts would be compared with the wrong figures.
QString amounts(const LineAmounts& l)
{
    QStringList out;
    for (Money m : {l.BrutoDelo, l.PorezUsluge, l.Bruto, l.IznosNormTroskova, l.OporeziviPrihod, l.PorezDohodak,
                    l.DoprinosPIO, l.PorezFondZarada, l.ZdrPrimaoc, l.Neto, l.dblOdbitak})
        out << m.plainText();
    return out.join(u' ');
}

// Fills in only what a user enters. The computed amounts keep their initial zeros, which is why a
// refused line can be expected to read 0.00 afterwards.
LineAmounts lineOf(const Case& c)
{
    LineAmounts l;
    l.Iznos = c.iznos;
    l.Vrstaisplate = c.way;
    l.PIOFond = c.pio;
    l.Zdravstveno = c.zdr;
    l.Usluge = c.usluge;
    l.Troskovi = Money::fromAmount(c.troskovi);
    l.dblOdbitak2 = Money::fromAmount(c.odbitak2);
    return l;
}

// In these figures the net is Bruto less income tax, pension and health contribution; costs lower
// the taxable part but are not taken from the net. The health amount lands in PorezFondZarada for
// an author fee and in ZdrPrimaoc for the other two kinds.
TEST(LineCalculation, AmountsOfEveryKindAndReading)
{
    using contracts::kGross;
    using contracts::kNetWithoutPension;
    using contracts::kNetWithPension;
    // A net reading divides the entered amount by the share of the gross that the rates leave.
    // Without pension, kLow and 20 % costs leave 1 - 0.8 * (0.10 + 0.25 + 0.10) = 0.64, so 30000
    // becomes 46875. With pension, only the tax counts: kHigh leaves 1 - 0.8 * 0.20 = 0.84, so
    // 10000 becomes 11904.76, and the work contract adds 20 % services tax of 2380.95 to reach
    // 14285.71.
    const std::vector<Case> cases = {
        {"author fee, normed, gross", u"autor"_s, kLow, kNormed20, 5000, kGross, true, true, true, 0, 0,
         "0.00 0.00 5000.00 1000.00 4000.00 400.00 1000.00 400.00 0.00 3200.00 0.00"},
        {"engagement, gross, no pension", u"angazovanje"_s, kLow, kNormed20, 20000, kGross, false, true, true, 0, 0,
         "0.00 0.00 20000.00 4000.00 16000.00 1600.00 0.00 0.00 1600.00 16800.00 0.00"},
        {"work contract, net without pension keeps the net", u"delo"_s, kLow, kNormed20, 30000, kNetWithoutPension,
         true, true, true, 0, 0, "46875.00 0.00 46875.00 9375.00 37500.00 3750.00 9375.00 0.00 3750.00 30000.00 0.00"},
        {"author fee, normed, gross, higher rates", u"autor"_s, kHigh, kNormed20, 10000, kGross, true, true, true, 0, 0,
         "0.00 0.00 10000.00 2000.00 8000.00 1600.00 2080.00 824.00 0.00 5496.00 0.00"},
        {"author fee, net without pension", u"autor"_s, kHigh, kNormed20, 10000, kNetWithoutPension, true, false, true,
         0, 0, "0.00 0.00 15822.78 3164.56 12658.22 2531.64 3291.14 0.00 0.00 10000.00 0.00"},
        {"author fee without pension fund: grossed up with it, no fixing", u"autor"_s, kHigh, kNormed20, 10000,
         kNetWithoutPension, false, false, true, 0, 0,
         "0.00 0.00 15822.78 3164.56 12658.22 2531.64 0.00 0.00 0.00 13291.14 0.00"},
        {"work contract, net with pension: only the tax grossed up", u"delo"_s, kHigh, kNormed20, 10000,
         kNetWithPension, true, false, true, 0, 0,
         "14285.71 2380.95 11904.76 2380.95 9523.81 1904.76 2476.19 0.00 0.00 7523.81 0.00"},
        {"work contract without services tax still grossed up by it", u"delo"_s, kHigh, kNormed20, 10000,
         kNetWithoutPension, true, false, false, 0, 0,
         "18987.34 0.00 18987.34 3797.47 15189.87 5037.97 3949.37 0.00 0.00 10000.00 0.00"},
        {"author fee, actual costs, gross", u"autor"_s, kLow, kActual, 5000, kGross, true, false, true, 1500, 0,
         "0.00 0.00 5000.00 0.00 3500.00 350.00 875.00 0.00 0.00 3775.00 0.00"},
        {"author fee, actual costs, net with pension: costs grossed up too", u"autor"_s, kLow, kActual, 9000,
         kNetWithPension, true, false, true, 1000, 0,
         "0.00 0.00 11000.00 0.00 10000.00 1000.00 2500.00 0.00 0.00 7500.00 0.00"},
    };
    for (const Case& c : cases) {
        LineAmounts l = lineOf(c);
        // An empty optional means the line was not refused; a refusal comes back as the returned
        // value, not as an exception.
        EXPECT_EQ(contracts::CalculateLine(c.kind, l, c.header, c.rates), std::nullopt) << c.name;
        EXPECT_EQ(amounts(l), QString::fromLatin1(c.expected)) << c.name;
    }
}

// The expected figures follow two steps on the net: 20 % of the part from 60000 to 100000 and 25 %
// of the part above. For 120000 that is 8000 + 5000 = 13000, leaving 107000.
TEST(LineCalculation, GovernmentMeasuresDeduction)
{
    using contracts::kNetWithoutPension;
    // Net readings that keep the net at the amount entered, so the deduction
    // works on exactly that net.
    const ContractRates mv = withMeasures(kLow);
    // Case::expected stays null because the results stand in the list below, matched by position:
    // a case added or moved here must be added or moved there too.
    const std::vector<Case> cases = {
        {"70 000", u"angazovanje"_s, mv, kNormed20, 70000, kNetWithoutPension, true, true, true, 0, 0, nullptr},
        {"120 000", u"angazovanje"_s, mv, kNormed20, 120000, kNetWithoutPension, true, true, true, 0, 0, nullptr},
        {"60 000,01", u"angazovanje"_s, mv, kNormed20, 60000.01, kNetWithoutPension, true, true, true, 0, 0, nullptr},
        {"exactly 60 000", u"angazovanje"_s, mv, kNormed20, 60000, kNetWithoutPension, true, true, true, 0, 0, nullptr},
        {"exactly 100 000", u"angazovanje"_s, mv, kNormed20, 100000, kNetWithoutPension, true, true, true, 0, 0, nullptr},
        {"work contract with a further deduction", u"delo"_s, mv, kNormed20, 107000, kNetWithoutPension, true, true,
         true, 0, 300, nullptr},
        {"an author fee's further deduction is refused, the line left as it was", u"autor"_s, mv, kNormed20, 80000,
         kNetWithoutPension, true, true, true, 0, 500, nullptr},
        {"an author fee without one", u"autor"_s, mv, kNormed20, 80000, kNetWithoutPension, true, true, true, 0, 0,
         nullptr},
    };
    // Each pair is the deduction, then the net. At 60000.01 the deduction is a fifth of 0.01 and
    // rounds to 0.00. The further 300 comes off after the measures and does not lower their base:
    // 107000 - 9750 - 300 = 96950.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"2000.00", "68000.00"}, {"13000.00", "107000.00"}, {"0.00", "60000.01"}, {"0.00", "60000.00"},
        {"8000.00", "92000.00"}, {"9750.00", "96950.00"},   {"0.00", "0.00"},     {"4000.00", "76000.00"}};
    for (size_t i = 0; i < cases.size(); ++i) {
        LineAmounts l = lineOf(cases[i]);
        const bool refused = cases[i].kind == u"autor"_s && cases[i].odbitak2 != 0;
        EXPECT_EQ(contracts::CalculateLine(cases[i].kind, l, cases[i].header, cases[i].rates),
                  refused ? std::optional(contracts::AuthorDeductionRefusal()) : std::nullopt)
            << cases[i].name;
        EXPECT_EQ(l.dblOdbitak.plainText(), QString::fromLatin1(expected[i].first)) << cases[i].name;
        EXPECT_EQ(l.Neto.plainText(), QString::fromLatin1(expected[i].second)) << cases[i].name;
    }
}

TEST(LineCalculation, RecalculationWithoutMeasuresClearsTheEarlierDeduction)
{
    // One line goes through all three calculations. Each starts again from Iznos, which stays
    // 80000, and not from the net the previous one left at 76000; otherwise deductions would pile
    // up with every save.
    LineAmounts l;
    l.Iznos = 80000;
    l.Vrstaisplate = contracts::kNetWithoutPension;
    ASSERT_EQ(contracts::CalculateWorkContractLine(l, kNormed20, withMeasures(kLow)), std::nullopt);
    ASSERT_EQ(l.dblOdbitak.plainText(), u"4000.00"_s);
    ASSERT_EQ(contracts::CalculateWorkContractLine(l, kNormed20, kLow), std::nullopt);
    EXPECT_EQ(l.dblOdbitak.plainText(), u"0.00"_s);
    EXPECT_EQ(l.Neto.plainText(), u"80000.00"_s);
    // The further deduction leaves the net with or without the measures.
    l.dblOdbitak2 = Money::fromCents(50000);
    ASSERT_EQ(contracts::CalculateWorkContractLine(l, kNormed20, kLow), std::nullopt);
    EXPECT_EQ(l.Neto.plainText(), u"79500.00"_s);
}

// The return value is the same empty optional as for a computed line, so a caller cannot tell from
// it that nothing was calculated.
TEST(LineCalculation, LinesThatAreNotComputedKeepTheirAmounts)
{
    // An engagement with actual costs, an unknown way of payment and a kind
    // that is never calculated: nothing moves, not even by the deduction on
    // a second save.
    struct NotComputed {
        QString kind;
        LineHeader header;
        QString way;
    };
    for (const NotComputed& n : {NotComputed{u"angazovanje"_s, kActual, contracts::kGross},
                                 NotComputed{u"autor"_s, kNormed20, u"gotovinom"_s},
                                 NotComputed{u"plate"_s, kNormed20, contracts::kGross}}) {
        LineAmounts l;
        // Three decimals on purpose: even the rounding of the entered amount would show, as
        // 1234.57.
        l.Iznos = 1234.567;
        l.Vrstaisplate = n.way;
        // Well above 60000, so a deduction that ran anyway would take 6000 from this net on the
        // first save and more on the second.
        l.Neto = Money::fromCents(9000000);
        l.dblOdbitak = Money::fromCents(100);
        for (int save = 0; save < 2; ++save)
            ASSERT_EQ(contracts::CalculateLine(n.kind, l, n.header, withMeasures(kLow)), std::nullopt);
        EXPECT_EQ(l.Iznos, 1234.567) << n.kind.toStdString();
        EXPECT_EQ(l.Neto.plainText(), u"90000.00"_s) << n.kind.toStdString();
        EXPECT_EQ(l.dblOdbitak.plainText(), u"1.00"_s) << n.kind.toStdString();
    }
}

TEST(LineCalculation, GrossUpWithoutAPositiveDenominatorIsRefused)
{
    // With no normed costs the whole gross is taxable, so 60 % and 40 % leave a denominator of 1 -
    // 1.00 = 0.
    const ContractRates whole{60, 40, 0, 0, false}; // the rates take the whole amount
    struct Refused {
        QString kind;
        ContractRates rates;
        LineHeader header;
        double iznos;
    };
    // The work contract's 90 % and 30 % make the denominator negative, -0.20, which must be
    // refused just like zero. The last line has ordinary rates, but an entered amount of 0 under
    // actual costs.
    for (const Refused& r : {Refused{u"autor"_s, whole, LineHeader{true, 0}, 1000},
                             Refused{u"delo"_s, ContractRates{90, 30, 0, 20, false}, LineHeader{true, 0}, 1000},
                             Refused{u"angazovanje"_s, whole, LineHeader{true, 0}, 1000},
                             Refused{u"autor"_s, kLow, kActual, 0}}) {
        LineAmounts l;
        l.Iznos = r.iznos;
        l.Vrstaisplate = contracts::kNetWithoutPension;
        // A recognisable value set beforehand, so that a calculation which wrote its result before
        // refusing would be noticed.
        l.Neto = Money::fromCents(777);
        EXPECT_EQ(contracts::CalculateLine(r.kind, l, r.header, r.rates), contracts::GrossUpRefusal())
            << r.kind.toStdString();
        EXPECT_EQ(l.Neto.plainText(), u"7.77"_s) << "a refused line is left as it was";
    }
}

TEST(LineCalculation, EnteredAmountIsRoundedHalvesToEvenOnTheDouble)
{
    // Neither amount is an exact half once held as a double: 1234.565 lies slightly above it and
    // 2.675 slightly below. Rounding the decimal text halves to even would give 1234.56 and 2.68
    // instead.
    for (const auto& [entered, stored] : {std::pair{1234.565, 1234.57}, std::pair{2.675, 2.67}}) {
        LineAmounts l;
        l.Iznos = entered;
        l.Vrstaisplate = contracts::kGross;
        ASSERT_EQ(contracts::CalculateAuthorFeeLine(l, kNormed20, kLow), std::nullopt);
        // The rounded amount is written back to Iznos, and the gross is taken from that rounded
        // value.
        EXPECT_EQ(l.Iznos, stored);
        EXPECT_EQ(l.Bruto, Money::fromAmount(stored));
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
