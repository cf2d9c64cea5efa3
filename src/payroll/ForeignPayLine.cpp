#include "payroll/ForeignPayLine.h"
#include "codelists/ForeignPayInputs.h"

#include "platform/core/Money.h"
#include "platform/core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace payroll {

namespace {

using namespace Qt::StringLiterals;

// Share of normal pay that sick hours earn. It enters both the foreign and the dinar sick pay and
// goes into the line as dblBolovanjeKoefKonst.
constexpr double kSickPayFactor = 0.65;

// Narrows to double before rounding, so the long double precision of an expression lasts up to
// this call and amounts are stored already rounded.
double r2(long double v)
{
    return core::RoundTo2(static_cast<double>(v));
}

double r8(long double v)
{
    return core::RoundToPlaces(static_cast<double>(v), 8);
}

// Reads the first row of a result; no row and a null column both come back as 0, so callers cannot
// tell a missing value from an entered zero.
double numberAt(const db::ResultSet& rs, size_t column)
{
    if (rs.empty() || rs.rows[0][column].isNull()) return 0;
    return rs.rows[0][column].toDouble();
}

// A percentage in thousandths, as devplate_konst stores it.
long long thousandths(long double percent)
{
    // Turns a rate into a whole number so that it can be compared with ==. Summed binary fractions
    // may miss 100 by a hair, while 99.9999 and 100.0001 both become 100000 here.
    return std::llround(percent * 1000);
}

} // namespace

ForeignPayTaxBase ForeignPayTaxBaseOf(bool standardEdition)
{
    return standardEdition ? ForeignPayTaxBase::GrossUp : ForeignPayTaxBase::ContributionBase;
}

void CheckForeignPayRates(const ForeignPayConstants& c, ForeignPayTaxBase taxBase)
{
    const auto& p = c.rates;
    // Rates of 60, 20, 15 and 5 add up to 100000 thousandths and are refused. The employer's rates
    // p[4] to p[6] stay out, since no divisor uses them.
    if (thousandths(static_cast<long double>(p[0]) + p[1] + p[2] + p[3]) == 100'000)
        throw std::runtime_error("Zbir stopa poreza i doprinosa zaposlenog (001KDZ do 004KDZ) ne sme biti 100%.\r\n"
                                 "Operacija otkazana.");
    if (taxBase == ForeignPayTaxBase::GrossUp && thousandths(p[0]) == 100'000)
        throw std::runtime_error("Stopa poreza (001KDZ) ne sme biti 100%.\r\nOperacija otkazana.");
}

ForeignPayLineAmounts CalculateForeignPayLine(const ForeignPayLineInput& in)
{
    // Must come before any arithmetic: the correction factor and the gross-up below divide by the
    // differences this call keeps from being zero.
    CheckForeignPayRates(in.constants, in.taxBase);
    const ForeignPayConstants& c = in.constants;
    const ForeignPayEmployee& e = in.employee;
    const long double F = in.hoursFund;
    ForeignPayLineAmounts a;

    // Years of service: earlier service plus the days since the employment began.
    long long days = static_cast<long long>(e.yearsBefore) * 365 + e.monthsBefore * 30 + e.daysBefore;
    // Without both dates only the earlier service counts.
    if (e.employmentStart.isValid() && in.calculationDate.isValid())
        days += std::llabs(e.employmentStart.daysTo(in.calculationDate));
    // Only completed years of 365 days count, with earlier months taken as 30 days. Earlier
    // service of 2 years, 3 months and 10 days is 830 days; 300 days of employment make it 1130,
    // which gives 3 years.
    const int G = static_cast<int>(days / 365);

    // Family supplement factor: 0.15 for the first member, 0.1 for each further.
    const double f = e.familyMembers > 0 ? 0.15 + 0.1 * (e.familyMembers - 1) : 0.0;
    // The supplement is a share of the country's costs, not multiplied by the coefficient as
    // dblTroskoviDev is. Three members give 0.35, so costs of 200 yield 70 for a full month.
    const long double FS = f > 0 ? static_cast<long double>(e.countryCosts) * f : 0.0L;

    // Shares of the month: hours worked, else the whole month less sick leave.
    double KRS = 1;
    int BRS = 0;
    // With a fund of 176, 88 hours worked give KRS 0.5 and BRS 88. With no hours entered KRS stays
    // 1, and 16 sick hours leave BRS at 160. The test of F also keeps the division away from a
    // zero fund.
    if (e.hoursWorked > 0 && F > 0) {
        KRS = r8(e.hoursWorked / F);
        BRS = static_cast<int>(core::RoundToWhole(e.hoursWorked));
    } else {
        BRS = static_cast<int>(F) - static_cast<int>(core::RoundToWhole(e.sickHours));
    }
    // Has to be copied before the sick-leave branch lowers KRS; taken after it, living costs and
    // supplements would shrink with sick hours too.
    const double r = KRS; // the allowances' share is not reduced by sick leave
    double BK = 0;
    if (e.sickHours > 0 && F > 0) {
        BK = r8(e.sickHours / F);
        // Only a full share gives way to sick leave: 40 sick hours in a fund of 160 make BK 0.25
        // and KRS 0.75. A share already below 1 from the hours worked is left alone, as it counts
        // just those hours.
        if (KRS == 1.0) KRS = 1.0 - BK;
    }

    const long double K = e.coefficient;
    const long double K2 = e.pointValue;
    const long double MR = c.seniorityPercent;
    // Each later amount is built from the rounded ones before it, so the stored columns add up to
    // the cent. With K 10, K2 100, KRS 0.75 and BK 0.25, pay is 750 and sick pay 162.50; 3 years
    // at 0.4 percent add 10.95, for 923.45 in dblPlataMRDev.
    a.dblPlataDev = r2(K * K2 * KRS);
    a.dblBolovanjeDev = r2(K * K2 * BK * kSickPayFactor);
    a.dblMRDev = r2((static_cast<long double>(a.dblPlataDev) + a.dblBolovanjeDev) * (G * MR / 100));
    a.dblPlataMRDev = r2(static_cast<long double>(a.dblPlataDev) + a.dblBolovanjeDev + a.dblMRDev);
    // Costs and the supplements below use r, so they follow the hours worked but not sick leave.
    a.dblTroskoviDev = r2(K * e.countryCosts * r);
    a.dblKlimatskiDodDev = r2(static_cast<long double>(e.climateSupplement) * r);
    a.dblRatniDodDev = r2(static_cast<long double>(e.warSupplement) * r);
    a.dblPorodicaDodDev = r2(FS * r);
    a.dblDodaciDev = r2(static_cast<long double>(a.dblKlimatskiDodDev) + a.dblRatniDodDev + a.dblPorodicaDodDev);
    a.dblNetoDev = r2(static_cast<long double>(a.dblPlataMRDev) + a.dblTroskoviDev + a.dblDodaciDev);
    a.dblNetoMinusObustave = r2(static_cast<long double>(a.dblNetoDev) - in.deduction);

    // Dinars: from the dinar price of a point and the dinar coefficient.
    const long double CB = c.grossPointPrice;
    const long double KD = e.dinarCoefficient;
    const long double N0 = c.nonTaxable;
    const auto& p = c.rates;
    const long double GMR = G * MR / 100;
    const double sickDin = r2(CB * KD * BK * kSickPayFactor);
    // Seniority on worked time and on sick pay is rounded separately and then added, unlike the
    // foreign amount, which is rounded once on the sum. Merging the two terms can move the result
    // by a cent.
    a.dblMRDin = r2(r2(CB * KD * GMR * KRS) + static_cast<long double>(r2(GMR * sickDin)));
    a.dblBrutoDin = r2(static_cast<long double>(r2(CB * KD * KRS)) + a.dblMRDin + sickDin);
    // Grosses the non-taxable amount up by the employee's four rates and takes the tax on it. For
    // 10,000 and rates of 10, 14, 5 and 1, that is 10,000 / 0.7 * 0.1 = 1428.57 in a full month.
    // The next line takes it off the gross to get the contribution base.
    a.dblKorFaktor = r2(N0 / (1 - (static_cast<long double>(p[0]) + p[1] + p[2] + p[3]) / 100) * (p[0] / 100.0L) * r);
    a.dblDoprinosOsnDin = r2(static_cast<long double>(a.dblBrutoDin) - a.dblKorFaktor);
    if (in.taxBase == ForeignPayTaxBase::ContributionBase) {
        a.dblPorezOsnDin = r2(static_cast<long double>(a.dblDoprinosOsnDin) - r2(N0 * r));
    } else {
        // The standard edition grosses up the pay in foreign currency; its
        // working-time share is taken to three decimals, sick leave aside.
        const double share = e.hoursWorked > 0 && F > 0 ? core::RoundToPlaces(e.hoursWorked / F, 3) : 1.0;
        // Only pay, sick pay and seniority are grossed up; living costs and supplements stay out
        // of the tax base.
        const long double A = static_cast<long double>(a.dblPlataDev) + a.dblBolovanjeDev + a.dblMRDev;
        const long double D = a.dblDoprinosOsnDin;
        // Solves for the gross T that leaves A in dinars after contributions on D and tax on T
        // less N0: T - t(T - N0) - cD = A * rate. With 100,000 of pay, 20,000 of contributions, N0
        // 10,000 and a tax of 10 percent, T is (100,000 + 20,000 - 1,000) / 0.9 = 132,222.22.
        const double T = r2((A * e.exchangeRate + (static_cast<long double>(p[1]) + p[2] + p[3]) / 100 * D
                             - p[0] / 100.0L * N0)
                            / (1 - p[0] / 100.0L));
        a.dblPorezOsnDin = r2(static_cast<long double>(T) - r2(N0 * share));
    }
    // Only the tax stops at 0; dblPorezOsnDin keeps its sign, so a base of -500 is stored as it is
    // beside a tax of 0.
    a.dblPorezDin = std::max(0.0, r2(static_cast<long double>(a.dblPorezOsnDin) / 100 * p[0]));
    // All six contributions use the contribution base, not the tax base: p[1] to p[3] fill the _Z
    // fields and p[4] to p[6] the _P fields, in the same order.
    const long double base = a.dblDoprinosOsnDin;
    a.dblPIODin_Z = r2(base / 100 * p[1]);
    a.dblZODin_Z = r2(base / 100 * p[2]);
    a.dblNezDin_Z = r2(base / 100 * p[3]);
    a.dblPIODin_P = r2(base / 100 * p[4]);
    a.dblZODin_P = r2(base / 100 * p[5]);
    a.dblNezDin_P = r2(base / 100 * p[6]);

    // From here on the inputs are copied beside the amounts, so that the stored line holds the
    // values it was calculated with.
    a.dblKoefDev = e.coefficient;
    a.dblKoefDev2 = e.pointValue;
    a.dblKoefDin = e.dinarCoefficient;
    a.dblBrRS = static_cast<double>(F);
    // This is the share after the sick-leave reduction; r, which the allowances used, has no field
    // of its own.
    a.dblKoefRS = KRS;
    a.intBrRSPlata = BRS;
    a.dblBolovanjeBrSati = e.sickHours;
    a.dblBolovanjeKoef = BK;
    a.dblBolovanjeKoefKonst = kSickPayFactor;
    a.dblMR_Proc = c.seniorityPercent;
    a.dblMRKoef = c.seniorityPercent;
    a.intMRGod = G;
    a.dblTroskZivotaDrzavaDev = e.countryCosts;
    a.dblPorodicaDod_Proc = f;
    a.dblObustaveDev = in.deduction;
    a.dblKurs = e.exchangeRate;
    a.dblCenaRadaDin = c.grossPointPrice;
    a.dblPorezOslob = c.nonTaxable;
    return a;
}

namespace {

/// "a", "a i b", "a, b i c".
QString listed(const QStringList& items)
{
    // An empty list gives an empty string and a single item comes back unchanged, so the code
    // below can rely on at least two items.
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(u", "_s) + u" i "_s + items.last();
}

/// Where the values `count` of which a refusal names are entered: "Unosi se"
/// or "Unose se" and `where`.
QString enteredIn(qsizetype count, const QString& where)
{
    return (count > 1 ? u"Unose se"_s : u"Unosi se"_s) + where;
}

// Both texts start with a space because enteredIn appends them directly to its verb.
const QString kOnTheCard = u" na kartici zaposlenog u „Popis zaposlenih”, u grupi „Devizne zarade”."_s;
const QString kWithTheNetCostKind = u" u „Administracija deviznih zarada”, za vrstu troška „Devizne zarade”."_s;

} // namespace

QString ForeignPayLineGap(const QString& employee, double coefficient, double pointValue, double dinarCoefficient,
                          double rate)
{
    using namespace codelists;
    // Pairs each value with its caption; a further card value needs just one more row here and a
    // matching parameter.
    const std::pair<double, const char16_t*> card[] = {{coefficient, kForeignCoefficientCaption},
                                                       {pointValue, kPointValueCaption},
                                                       {dinarCoefficient, kDinarCoefficientCaption}};
    QStringList missing, negative;
    for (const auto& [value, caption] : card) {
        // Lowered because the caption lands in the middle of a sentence.
        const QString name = QString::fromUtf16(caption).toLower();
        if (value == 0)
            missing << name;
        else if (value < 0)
            negative << name;
    }
    const QString who = u"Zaposleni "_s + employee;
    QStringList lines;
    if (!missing.isEmpty())
        lines << who + u" nema popunjenu vrednost za "_s + listed(missing) + u'.';
    if (!negative.isEmpty())
        lines << who + u" ima vrednost manju od nule za "_s + listed(negative) + u'.';
    // One sentence serves both lists, so the verb goes by their total: one missing and one
    // negative value already take the plural.
    if (!lines.isEmpty())
        lines << enteredIn(missing.size() + negative.size(), kOnTheCard);
    // Kept apart from the card values because the rate is entered in another window and needs its
    // own hint.
    if (rate <= 0) {
        lines << who + (rate == 0 ? u" nema popunjen kurs."_s : u" ima kurs manji od nule."_s);
        lines << u"Kurs se unosi"_s + kWithTheNetCostKind;
    }
    // With no lines the join is an empty string, which CheckForeignPayEmployee reads as nothing to
    // refuse.
    return lines.join(u"\r\n"_s);
}

QString ForeignPayBudgetLineGap(const QString& employee, const QString& program, const QString& functionalClass,
                                const QString& activity, const QString& project)
{
    QStringList missing;
    for (const auto& [code, caption] :
         {std::pair{program, kProgramCaption}, std::pair{functionalClass, kLineClassificationCaption}})
        if (code.isEmpty())
            missing << u'„' + QString::fromUtf16(caption) + u'”';
    QStringList lines;
    const QString who = u"Stavka zaposlenog "_s + employee;
    if (!missing.isEmpty())
        lines << who + u" nema "_s + listed(missing) + u'.';
    // Equal emptiness means both codes are filled or both are blank, the two cases
    // kActivityOrProject describes.
    if (activity.isEmpty() == project.isEmpty())
        lines << who + u": "_s + kActivityOrProject;
    // Leaves before the hint on where to enter the values is added, since that line alone would
    // make a whole budget line look refused.
    if (lines.isEmpty())
        return {};
    lines << u"Budžetska linija stavke unosi se na stranici „Pojedinacni prikaz” prozora „Obracun deviznih zarada”."_s;
    return lines.join(u"\r\n"_s);
}

QString ForeignPayNegativeInputs(const ForeignPayEmployee& e)
{
    QStringList card;
    if (e.climateSupplement < 0)
        card << u"klimatski dodatak"_s;
    if (e.warSupplement < 0)
        card << u"ratni dodatak"_s;
    // Each part is tested by itself, so 5 years and -1 month is refused although the total is
    // positive. The three parts share one name and count as one item for the verb.
    if (e.yearsBefore < 0 || e.monthsBefore < 0 || e.daysBefore < 0)
        card << u"prethodni radni staž"_s;
    QStringList hours;
    if (e.hoursWorked < 0)
        hours << u"broj sati koje je radio"_s;
    if (e.sickHours < 0)
        hours << u"broj sati bolovanja"_s;
    const QString below = u"Zaposleni "_s + e.name + u" ima vrednost manju od nule za "_s;
    QStringList lines;
    if (!card.isEmpty())
        lines << below + listed(card) + u'.' << enteredIn(card.size(), kOnTheCard);
    if (!hours.isEmpty())
        lines << below + listed(hours) + u'.' << enteredIn(hours.size(), kWithTheNetCostKind);
    // The costs belong to the country's row rather than the employee's card, so the message names
    // the country code and the window for countries.
    if (e.countryCosts < 0)
        lines << u"Država ["_s + e.countryCode + u"] zaposlenog "_s + e.name
                     + u" ima troškove života manje od nule. Unose se u „Popis drzava”, polje „Troškovi života "
                       "(devizne zarade)”."_s;
    return lines.join(u"\r\n"_s);
}

void CheckForeignPayEmployee(const ForeignPayEmployee& e)
{
    QStringList reasons;
    // Both checks run before anything is thrown, so one message carries all their reasons.
    for (const QString& r :
         {ForeignPayLineGap(e.name, e.coefficient, e.pointValue, e.dinarCoefficient, e.exchangeRate),
          ForeignPayNegativeInputs(e)})
        if (!r.isEmpty())
            reasons << r;
    if (!reasons.isEmpty())
        throw std::runtime_error((reasons.join(u"\r\n"_s) + u"\r\nOperacija otkazana."_s).toStdString());
}

ForeignPayConstants ReadForeignPayConstants(db::Connection& budzet)
{
    ForeignPayConstants c;
    // If several rows match, the one with the lowest Record is used.
    const db::ResultSet general = budzet.query(
        u"select dblBrutoCenaRada, dblNeoporeziviIznos, dblMRProcenat from devplate_konst"
        " where strVrsta = 'DevZarKonst' order by Record limit 1"_s);
    c.grossPointPrice = numberAt(general, 0);
    c.nonTaxable = numberAt(general, 1);
    c.seniorityPercent = numberAt(general, 2);
    const db::ResultSet rates = budzet.query(
        u"select Sifra, dblProcenat from devplate_konst where strVrsta = 'DevZarPorIDopr'"
        " and Sifra in ('001KDZ', '002KDZ', '003KDZ', '004KDZ', '005KDZ', '006KDZ', '007KDZ') order by Record"_s);
    std::array<bool, 7> seen{};
    for (const auto& row : rates.rows) {
        const int n = row[0].toString().left(3).toInt(); // "001KDZ" -> 1
        // toInt gives 0 for text that is no number, so the range test also protects the array
        // index. With rows ordered by Record, later duplicates of a code are skipped, and a code
        // without a row keeps rate 0.
        if (n < 1 || n > 7 || seen[size_t(n - 1)]) continue; // the first row of a code counts
        seen[size_t(n - 1)] = true;
        c.rates[size_t(n - 1)] = row[1].isNull() ? 0.0 : row[1].toDouble();
    }
    return c;
}

std::optional<ForeignPayEmployee> ReadForeignPayEmployee(db::Connection& budzet, const QString& code)
{
    // The indexes used below follow the order of this select list; a column added in the middle
    // shifts all those after it.
    const db::ResultSet rs = budzet.query(
        u"select record, strSifra_Drzave, dblKoef, dblKoefDev2, dblKoefDin, dblBRSatiKojeJeRadio, dblBolovanje,"
        " dblKlimatskiDodatak, dblRatniDodatak, dblKurs, intRSGod_Preth, intRSMes_Preth, intRSDan_Preth,"
        " PocetakRadnogOdnosa, concat_ws(' ', Sifra, Ime, Prezime) from zaposleni where status = 'stalno zaposlen' and sifra = %1 order by record limit 1"_s
            .arg(db::sql::text(code)));
    if (rs.empty()) return std::nullopt;
    const auto& row = rs.rows[0];
    // Nulls become 0 here. For the coefficients, the point value and the rate,
    // CheckForeignPayEmployee later refuses that 0; for hours and supplements it is a valid value.
    const auto number = [&](size_t i) { return row[i].isNull() ? 0.0 : row[i].toDouble(); };
    const auto whole = [&](size_t i) { return row[i].isNull() ? 0 : row[i].toInt(); };
    ForeignPayEmployee e;
    e.record = row[0].toLongLong();
    e.countryCode = row[1].toString();
    e.coefficient = number(2);
    e.pointValue = number(3);
    e.dinarCoefficient = number(4);
    e.hoursWorked = number(5);
    e.sickHours = number(6);
    e.climateSupplement = number(7);
    e.warSupplement = number(8);
    e.exchangeRate = number(9);
    e.yearsBefore = whole(10);
    e.monthsBefore = whole(11);
    e.daysBefore = whole(12);
    e.employmentStart = row[13].toDate();
    e.name = row[14].toString();
    // Countries are rows of the same zaposleni table, told apart by status 'drzave'. A code
    // without such a row gives costs of 0.
    e.countryCosts = numberAt(budzet.query(u"select dblDrzavaTroskovi from zaposleni where status = 'drzave'"
                                           " and sifra = %1 order by record limit 1"_s
                                               .arg(db::sql::text(e.countryCode))),
                              0);
    e.familyMembers = budzet.scalar(u"select count(*) from zap_porodica where recgla = %1"_s.arg(e.record)).toInt();
    return e;
}

double TakeForeignPayInstalment(db::Connection& budzet, qint64 employeeRecord, const QDate& date)
{
    // Every deduction in force gives one instalment, and the line deducts what
    // they gave. The rows stay locked until the line's transaction ends, so
    // that two workstations never take the same instalment twice.
    const QString inForce = u"recgla = %1 and datPocetakObustave <= %2 and inBrojRataOstalo > 0"_s.arg(employeeRecord).arg(
        db::sql::date(date));
    const db::ResultSet rs = budzet.query(
        u"select dblMesecnaRata, coalesce(strVrstaDuga, '') from zap_devzar_obustave where %1 order by Record "
        "for update"_s.arg(inForce));
    if (rs.empty()) return 0;
    // An instalment below zero would pay the employee what the deduction
    // takes: the line is refused, the deduction named.
    for (const auto& row : rs.rows)
        if (!row[0].isNull() && row[0].toDouble() < 0)
            throw std::runtime_error((u"Obustava „"_s + row[1].toString()
                                      + u"” ima mesečnu ratu manju od nule. Ispravlja se u „Obustave” zaposlenog "
                                        "(„Ukupan dug” i „Broj rata”).\r\nOperacija otkazana."_s)
                                         .toStdString());
    // Summing whole cents keeps binary fractions from building up over several deductions.
    std::int64_t cents = 0;
    for (const auto& row : rs.rows)
        if (!row[0].isNull()) cents += core::Money::fromAmount(row[0].toDouble()).cents();
    // The end date must be set before the count is lowered: MySQL applies these assignments from
    // left to right, so the test sees the old count. Swapped, a deduction with 2 instalments left
    // would get its end date one instalment early.
    budzet.exec(u"update zap_devzar_obustave set datKrajObustave = if(inBrojRataOstalo = 1, %1, datKrajObustave),"
                " inBrojRataOstalo = inBrojRataOstalo - 1 where %2"_s.arg(db::sql::date(date), inForce));
    return core::Money::fromCents(cents).toDouble();
}

double ForeignPayMonthlyInstalment(double total, int count)
{
    // A total of 1000 in 3 instalments gives 333.33; a count of zero or less gives 0 instead of a
    // division.
    return count > 0 ? core::RoundTo2(total / count) : 0.0;
}

} // namespace payroll
