// The calculation of a foreign-currency pay line: the month's shares from
// hours worked or sick leave, the amounts in the country's currency, gross
// pay, bases, tax and contributions in dinars, in both editions' tax bases.

#include "payroll/ForeignPayLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {
namespace BRENVIK_UNITY_ID {

using payroll::ForeignPayLineAmounts;
using payroll::ForeignPayLineInput;
using payroll::ForeignPayTaxBase;

// The constants of a new year: 3203.38, 6554, 0.4 and the seven rates.
payroll::ForeignPayConstants seeded()
{
    return {3203.38, 6554, 0.4, {12, 11, 6.15, 0.75, 11, 6.15, 0.75}};
}

// A line of coefficient `K` at 100 a point, dinar coefficient `KD`, the
// country's costs `T` and `family` members, in a month of `hoursFund` hours.
ForeignPayLineInput line(double K, double KD, double T, int family, const QDate& date, double hoursFund)
{
    ForeignPayLineInput in;
    in.constants = seeded();
    in.employee.coefficient = K;
    in.employee.pointValue = 100;
    in.employee.dinarCoefficient = KD;
    in.employee.countryCosts = T;
    in.employee.familyMembers = family;
    in.calculationDate = date;
    in.hoursFund = hoursFund;
    return in;
}

// June 2014: 21 working days; K 8, KD 10, country costs 40, one family
// member, no service years, no hours, no sick leave, no deduction.
ForeignPayLineInput june2014()
{
    ForeignPayLineInput in = line(8, 10, 40, 1, QDate(2014, 6, 30), 168);
    in.employee.exchangeRate = 117.25;
    in.employee.employmentStart = in.calculationDate;
    return in;
}

// A month of 22 working days; K 10, KD 2, five years of service, costs 50,
// climate supplement 100, two family members, a deduction of 100.
ForeignPayLineInput longerService()
{
    ForeignPayLineInput in = line(10, 2, 50, 2, QDate(2025, 1, 31), 176);
    in.employee.climateSupplement = 100;
    in.employee.yearsBefore = 5;
    in.deduction = 100;
    return in;
}

// Amounts of a line against what they must be, named by their columns.
struct Amount {
    const char* column;
    double actual;
    double expected;
};

void expectAmounts(const std::vector<Amount>& amounts)
{
    for (const Amount& a : amounts) EXPECT_DOUBLE_EQ(a.actual, a.expected) << a.column;
}

TEST(ForeignPayLine, AFullMonthGivesTheForeignAndDinarAmountsOfBothEditions)
{
    const ForeignPayLineAmounts a = payroll::CalculateForeignPayLine(june2014());
    expectAmounts({
        {"dblPlataDev", a.dblPlataDev, 800.00},
        {"dblTroskoviDev", a.dblTroskoviDev, 320.00},
        {"dblPorodicaDod_Proc", a.dblPorodicaDod_Proc, 0.15},
        {"dblPorodicaDodDev", a.dblPorodicaDodDev, 6.00},
        {"dblNetoDev", a.dblNetoDev, 1126.00},
        {"dblNetoMinusObustave", a.dblNetoMinusObustave, 1126.00},
        {"dblBrutoDin", a.dblBrutoDin, 32033.80},
        {"dblKorFaktor", a.dblKorFaktor, 1121.94},
        {"dblDoprinosOsnDin", a.dblDoprinosOsnDin, 30911.86},
        {"dblPorezOsnDin", a.dblPorezOsnDin, 24357.86},
        {"dblPorezDin", a.dblPorezDin, 2922.94},
    });
    EXPECT_EQ(a.intBrRSPlata, 168);
    for (double v : {a.dblPIODin_Z, a.dblPIODin_P}) EXPECT_DOUBLE_EQ(v, 3400.30);
    for (double v : {a.dblZODin_Z, a.dblZODin_P}) EXPECT_DOUBLE_EQ(v, 1901.08);
    for (double v : {a.dblNezDin_Z, a.dblNezDin_P}) EXPECT_DOUBLE_EQ(v, 231.84);

    ForeignPayLineInput standard = june2014();
    standard.taxBase = ForeignPayTaxBase::GrossUp;
    const ForeignPayLineAmounts s = payroll::CalculateForeignPayLine(standard);
    EXPECT_DOUBLE_EQ(s.dblPorezOsnDin, 105430.94);
    EXPECT_DOUBLE_EQ(s.dblPorezDin, 12651.71);
    EXPECT_DOUBLE_EQ(s.dblDoprinosOsnDin, a.dblDoprinosOsnDin) << "contributions stay on the contribution base";
    EXPECT_DOUBLE_EQ(s.dblPIODin_Z, a.dblPIODin_Z);

    // Without contributions and a non-taxable amount the gross-up is the pay at
    // the rate over (1 - tax rate).
    standard.constants.rates = {10, 0, 0, 0, 0, 0, 0};
    standard.constants.nonTaxable = 0;
    EXPECT_DOUBLE_EQ(payroll::CalculateForeignPayLine(standard).dblPorezOsnDin, 104222.22); // 800 × 117.25 / 0.9
}

TEST(ForeignPayLine, HoursWorkedOrSickLeaveShareTheMonth)
{
    struct Case {
        const char* what;
        double hours;
        double sick;
        double koefRS, bolovanjeKoef, plata, bolovanje, mr;
        int paidHours;
        double troskovi, klimatski, porodica;
    };
    const Case cases[] = {
        // a full month: five years at 0.4 % on 1000; allowances whole
        {"full month", 0, 0, 1, 0, 1000.00, 0, 20.00, 176, 500.00, 100.00, 12.50},
        // sick leave reduces the work share only; the allowances stay whole
        {"16 sick hours", 0, 16, 0.90909091, 0.09090909, 909.09, 59.09, 19.36, 160, 500.00, 100.00, 12.50},
        // hours worked share the allowances too
        {"88 hours worked", 88, 0, 0.5, 0, 500.00, 0, 10.00, 88, 250.00, 50.00, 6.25},
        {"88 hours and 16 sick", 88, 16, 0.5, 0.09090909, 500.00, 59.09, 11.18, 88, 250.00, 50.00, 6.25},
    };
    for (const Case& c : cases) {
        ForeignPayLineInput in = longerService();
        in.employee.hoursWorked = c.hours;
        in.employee.sickHours = c.sick;
        const ForeignPayLineAmounts a = payroll::CalculateForeignPayLine(in);
        EXPECT_DOUBLE_EQ(a.dblKoefRS, c.koefRS) << c.what;
        EXPECT_DOUBLE_EQ(a.dblBolovanjeKoef, c.bolovanjeKoef) << c.what;
        EXPECT_DOUBLE_EQ(a.dblPlataDev, c.plata) << c.what;
        EXPECT_DOUBLE_EQ(a.dblBolovanjeDev, c.bolovanje) << c.what;
        EXPECT_DOUBLE_EQ(a.dblMRDev, c.mr) << c.what;
        EXPECT_EQ(a.intBrRSPlata, c.paidHours) << c.what;
        EXPECT_DOUBLE_EQ(a.dblTroskoviDev, c.troskovi) << c.what;
        EXPECT_DOUBLE_EQ(a.dblKlimatskiDodDev, c.klimatski) << c.what;
        EXPECT_DOUBLE_EQ(a.dblPorodicaDodDev, c.porodica) << c.what;
        EXPECT_DOUBLE_EQ(a.dblPlataMRDev, a.dblPlataDev + a.dblBolovanjeDev + a.dblMRDev) << c.what;
        EXPECT_DOUBLE_EQ(a.dblNetoMinusObustave, a.dblNetoDev - 100) << c.what;
        EXPECT_EQ(a.intMRGod, 5) << c.what;
    }
    const ForeignPayLineAmounts full = payroll::CalculateForeignPayLine(longerService());
    EXPECT_DOUBLE_EQ(full.dblPorodicaDod_Proc, 0.25);
    EXPECT_DOUBLE_EQ(full.dblDodaciDev, 112.50);
    EXPECT_DOUBLE_EQ(full.dblNetoDev, 1632.50);
    EXPECT_DOUBLE_EQ(full.dblNetoMinusObustave, 1532.50);
    EXPECT_DOUBLE_EQ(full.dblObustaveDev, 100);
}

TEST(ForeignPayLine, ASmallGrossBelowTheNonTaxableAmountGivesNoNegativeTax)
{
    const ForeignPayLineAmounts a = payroll::CalculateForeignPayLine(longerService());
    expectAmounts({
        {"dblMRDin", a.dblMRDin, 128.14},
        {"dblBrutoDin", a.dblBrutoDin, 6534.90},
        {"dblKorFaktor", a.dblKorFaktor, 1121.94},
        {"dblDoprinosOsnDin", a.dblDoprinosOsnDin, 5412.96},
        {"dblPorezOsnDin", a.dblPorezOsnDin, -1141.04},
        {"dblPorezDin", a.dblPorezDin, 0.00},
        {"dblPIODin_Z", a.dblPIODin_Z, 595.43},
        {"dblZODin_Z", a.dblZODin_Z, 332.90},
        {"dblNezDin_Z", a.dblNezDin_Z, 40.60},
        {"dblPIODin_P", a.dblPIODin_P, 595.43},
    });

    ForeignPayLineInput standard = longerService();
    standard.taxBase = ForeignPayTaxBase::GrossUp;
    standard.employee.exchangeRate = 0.01;
    const ForeignPayLineAmounts s = payroll::CalculateForeignPayLine(standard);
    EXPECT_LT(s.dblPorezOsnDin, 0);
    EXPECT_DOUBLE_EQ(s.dblPorezDin, 0.00);
}

TEST(ForeignPayLine, RatesThatLeaveADivisorOfNothingAreRefusedInsteadOfCalculated)
{
    const std::string sum = "Zbir stopa poreza i doprinosa zaposlenog (001KDZ do 004KDZ) ne sme biti 100%.\r\n"
                            "Operacija otkazana.";
    const std::string tax = "Stopa poreza (001KDZ) ne sme biti 100%.\r\nOperacija otkazana.";
    struct Case {
        std::array<double, 4> rates; // 001KDZ to 004KDZ
        std::string programBudget, standard; // the refusal, empty when the line is calculated
    };
    const Case cases[] = {
        {{12, 11, 6.15, 0.75}, {}, {}},
        {{100, 0, 0, 0}, sum, sum},
        // the program budget's base needs the tax rate only as a factor
        {{100, 11, 6.15, 0.75}, {}, tax},
        // 100 % in stored thousandths, though the doubles' sum is not exactly 100
        {{12, 11, 6.15, 70.85}, sum, sum},
    };
    for (const Case& c : cases) {
        for (const bool standardEdition : {false, true}) {
            ForeignPayLineInput in = june2014();
            std::copy(c.rates.begin(), c.rates.end(), in.constants.rates.begin());
            in.taxBase = payroll::ForeignPayTaxBaseOf(standardEdition);
            const std::string& expected = standardEdition ? c.standard : c.programBudget;
            std::string refusal;
            try {
                const ForeignPayLineAmounts a = payroll::CalculateForeignPayLine(in);
                for (double v : {a.dblKorFaktor, a.dblDoprinosOsnDin, a.dblPorezOsnDin, a.dblPorezDin, a.dblPIODin_Z})
                    EXPECT_TRUE(std::isfinite(v)) << c.rates[0] << " " << c.rates[3];
            } catch (const std::runtime_error& e) {
                refusal = e.what();
            }
            EXPECT_EQ(refusal, expected) << c.rates[0] << " " << c.rates[3] << (standardEdition ? " standard" : "");
        }
    }
}

TEST(ForeignPayLine, MonthlyInstalmentsAreRoundedToCents)
{
    EXPECT_DOUBLE_EQ(payroll::ForeignPayMonthlyInstalment(1000, 3), 333.33);
    EXPECT_DOUBLE_EQ(payroll::ForeignPayMonthlyInstalment(1000, 6), 166.67);
    EXPECT_DOUBLE_EQ(payroll::ForeignPayMonthlyInstalment(1000, 0), 0);
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
