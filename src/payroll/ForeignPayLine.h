#pragma once

// The calculation of one line of a foreign-currency pay calculation: the
// salary of an employee of a mission abroad for one month in the currency of
// the country, and gross pay, bases, income tax and contributions in dinars.
// The calculation itself is a pure function of what it reads; the reads and
// the deduction's instalment are separate so that the line's save runs them
// in its own transaction.

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace db {
class Connection;
}

namespace payroll {

/// The constants of foreign-currency pay (devplate_konst).
struct ForeignPayConstants {
    double grossPointPrice = 0; ///< dblBrutoCenaRada: dinar value of a coefficient point
    double nonTaxable = 0;      ///< dblNeoporeziviIznos: monthly non-taxable amount
    double seniorityPercent = 0; ///< dblMRProcenat: per year of service
    /// Rates in percent of "001KDZ" to "007KDZ": income tax, the employee's
    /// pension, health and unemployment contributions, the employer's three.
    std::array<double, 7> rates{};
};

/// What the calculation reads of the employee (zaposleni and its rows).
struct ForeignPayEmployee {
    qint64 record = 0;           ///< the Record of the zaposleni row
    QString name;                ///< Sifra, Ime and Prezime, as messages name the employee
    QString countryCode;         ///< strSifra_Drzave
    double coefficient = 0;      ///< dblKoef
    double pointValue = 0;       ///< dblKoefDev2, in the country's currency
    double dinarCoefficient = 0; ///< dblKoefDin
    double hoursWorked = 0;      ///< dblBRSatiKojeJeRadio; 0 is a full month
    double sickHours = 0;        ///< dblBolovanje
    double climateSupplement = 0; ///< dblKlimatskiDodatak
    double warSupplement = 0;    ///< dblRatniDodatak
    double exchangeRate = 0;     ///< dblKurs
    int yearsBefore = 0;         ///< intRSGod_Preth
    int monthsBefore = 0;        ///< intRSMes_Preth
    int daysBefore = 0;          ///< intRSDan_Preth
    QDate employmentStart;       ///< PocetakRadnogOdnosa; empty adds no days
    double countryCosts = 0;     ///< dblDrzavaTroskovi of the country, per point
    int familyMembers = 0;       ///< rows of zap_porodica
};

/// How the income-tax base is found: the program-budget edition takes the
/// contribution base less the non-taxable amount; the standard edition grosses
/// up the foreign-currency pay at the employee's rate.
enum class ForeignPayTaxBase { ContributionBase, GrossUp };

/// The tax base of an edition's lines.
ForeignPayTaxBase ForeignPayTaxBaseOf(bool standardEdition);

struct ForeignPayLineInput {
    ForeignPayConstants constants;
    ForeignPayEmployee employee;
    QDate calculationDate;  ///< the header's datDatum
    double hoursFund = 0;   ///< working days of the month (Monday to Friday) × 8
    double deduction = 0;   ///< the instalment taken for this line, 0 when none
    ForeignPayTaxBase taxBase = ForeignPayTaxBase::ContributionBase;
};

/// Every amount the calculation writes into the line (devzar_stavke), under
/// the column's name.
struct ForeignPayLineAmounts {
    double dblKoefDev = 0, dblKoefDev2 = 0, dblKoefDin = 0;
    double dblBrRS = 0, dblKoefRS = 0;
    int intBrRSPlata = 0;
    double dblBolovanjeBrSati = 0, dblBolovanjeKoef = 0, dblBolovanjeKoefKonst = 0.65;
    double dblPlataDev = 0, dblBolovanjeDev = 0;
    int intMRGod = 0;
    double dblMR_Proc = 0, dblMRKoef = 0, dblMRDev = 0, dblPlataMRDev = 0;
    double dblTroskZivotaDrzavaDev = 0, dblTroskoviDev = 0;
    double dblKlimatskiDodDev = 0, dblRatniDodDev = 0;
    double dblPorodicaDod_Proc = 0, dblPorodicaDodDev = 0, dblDodaciDev = 0;
    double dblNetoDev = 0, dblObustaveDev = 0, dblNetoMinusObustave = 0;
    double dblKurs = 0, dblCenaRadaDin = 0;
    double dblMRDin = 0, dblBrutoDin = 0, dblKorFaktor = 0, dblDoprinosOsnDin = 0;
    double dblPorezOslob = 0, dblPorezOsnDin = 0, dblPorezDin = 0;
    double dblPIODin_Z = 0, dblZODin_Z = 0, dblNezDin_Z = 0;
    double dblPIODin_P = 0, dblZODin_P = 0, dblNezDin_P = 0;
};

/// Refuses (std::runtime_error with the message to show) rates with which a
/// line has no amounts: the correction factor divides by 100 % less the
/// employee's tax and contributions (001KDZ to 004KDZ), and the standard
/// edition's gross-up by 100 % less the tax rate; neither may come to 0.
/// Rates are compared in thousandths of a percent, as they are stored.
void CheckForeignPayRates(const ForeignPayConstants& constants, ForeignPayTaxBase taxBase);

/// The line's amounts. Amounts are rounded to two decimals and shares of the
/// month to eight by the helpers of platform/core. Income tax is never
/// negative: a tax base below zero (a small gross against the non-taxable
/// amount) gives a tax of 0. Rates that CheckForeignPayRates refuses throw.
ForeignPayLineAmounts CalculateForeignPayLine(const ForeignPayLineInput& input);

/// Why a line of `employee` (the code and name the message shows) cannot be
/// calculated from these values of the employee, every reason at once: the
/// foreign coefficient (dblKoef), the point value (dblKoefDev2) and the
/// dinar coefficient (dblKoefDin) that are 0 (not entered) or below zero,
/// named as the card captions them (codelists/ForeignPayInputs.h), with
/// the card where they are entered, then the exchange rate (dblKurs)
/// at or below zero, with the window where it is entered. Without them
/// nothing would be paid, and below zero the orders would pay a negative
/// net; the contributions of a dinar gross of 0 would come out negative.
/// Empty when all are above zero.
QString ForeignPayLineGap(const QString& employee, double coefficient, double pointValue, double dinarCoefficient,
                          double rate);

/// The captions of a program-budget line's budget line on the page.
inline constexpr char16_t kProgramCaption[] = u"Šifra programa";
inline constexpr char16_t kLineClassificationCaption[] = u"Funkc. klasifikacija";
inline constexpr char16_t kActivityCaption[] = u"Programska aktivnost";

/// What refuses a program-budget line without exactly one of a program
/// activity and a project: the line is on the budget line of one of them.
inline const QString kActivityOrProject = QStringLiteral(
    "Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena ili oba polja "
    "prazna).");

/// What a program-budget line of `employee` lacks of its budget line: the
/// program and the functional classification it is checked, requested and
/// sent to the Treasury on, and exactly one of a program activity and a
/// project (the line's `strSP`), each named as the page captions it, with
/// where they are entered. Empty when the line is whole.
QString ForeignPayBudgetLineGap(const QString& employee, const QString& program, const QString& functionalClass,
                                const QString& activity, const QString& project);

/// What of employee `e`'s amounts would take the line's pay off rather than
/// add to it, every reason at once: the climate and war supplements and the
/// previous service of the card, the hours worked and sick hours, the living
/// costs of the country, below zero, each with the window where it is
/// entered; empty when none is.
QString ForeignPayNegativeInputs(const ForeignPayEmployee& e);

/// Refuses (std::runtime_error with the message to show) a line of employee
/// `e` that ForeignPayLineGap finds something missing for, or that
/// ForeignPayNegativeInputs finds below zero (an amount stored before the
/// card refused it).
void CheckForeignPayEmployee(const ForeignPayEmployee& e);

/// The general constants and the seven rates; a missing row reads as 0.
ForeignPayConstants ReadForeignPayConstants(db::Connection& budzet);

/// The employee of code `code` among the permanent staff, with the country's
/// costs and the number of family members; nullopt when there is none.
std::optional<ForeignPayEmployee> ReadForeignPayEmployee(db::Connection& budzet, const QString& code);

/// Takes one instalment of every deduction of the employee in force on `date`
/// (started on or before it, instalments left) and returns the sum of their
/// monthly amounts; a deduction whose last instalment this is gets `date` as
/// its end. 0 when none is in force. Runs in the caller's transaction (the
/// line's save), which holds the deductions' rows locked.
double TakeForeignPayInstalment(db::Connection& budzet, qint64 employeeRecord, const QDate& date);

/// The monthly instalment of a deduction of `total` in `count` instalments.
double ForeignPayMonthlyInstalment(double total, int count);

} // namespace payroll
