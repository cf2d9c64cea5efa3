/*
 * Works out tax and net pay for foreign per-diem closings. CalculatePerDiemClosingLine does the
 * arithmetic for one line without a database. CalculatePerDiemClosing locks the header, reads the
 * tax rate of its month, runs each line through that function, stores the results and writes their
 * sums to the header. Everything happens in one transaction, so an exception before the final
 * commit leaves the stored figures as they were.
 */
#include "payroll/PerDiemClosing.h"

#include "payroll/PayrollPosting.h"
#include "platform/core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "shell/PodaciF.h"

#include <QStringList>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace payroll {

namespace {

core::Money wholeUnits(double amount)
{
    return core::Money::fromAmount(core::RoundToWhole(amount));
}

} // namespace

// Example with tax 20: per diem 10000, transport 2000, lodging 4000 with and 3000 without receipt,
// state rate 50, rate 100, 2 days. Half the state rate gives 5000, so excess is 5000, total 19000,
// nonTaxable 11000 and taxable 8000. Gross is 8000 * 100 / 80 = 10000, total gross 21000, tax 2000
// and net 19000. The tax splits into 2000 * 5000 / 8000 = 1250 for the per diem and 750 for
// lodging.
PerDiemClosingResult CalculatePerDiemClosingLine(const PerDiemCosts& c, double taxPercent)
{
    // A rate of 100 would make the divisor of the gross-up 0.
    if (taxPercent < 0 || taxPercent >= 100)
        throw std::invalid_argument(
            "Stopa poreza na dohodak u konstantama mora biti najmanje 0 i manja od 100.\r\nOperacija otkazana.");
    using core::Money;
    const Money perDiem = Money::fromAmount(c.perDiem);
    const Money lodgingWithout = Money::fromAmount(c.lodgingWithout);
    // The per diem above half the state's rate for the days abroad.
    Money excess = perDiem - Money::fromAmount(c.stateRate / 2 * c.rate * c.days);
    // A per diem below the limit is exempt in full; the unused part must not reduce the taxable
    // lodging.
    if (excess.isNegative())
        excess = Money();
    const Money total = Money::fromAmount(c.transport) + perDiem + Money::fromAmount(c.lodgingWithReceipt)
                        + lodgingWithout;
    const Money nonTaxable = perDiem - excess + Money::fromAmount(c.lodgingWithReceipt) + Money::fromAmount(c.transport);
    const Money taxable = total - nonTaxable;

    PerDiemClosingResult r;
    // taxable equals lodgingWithout plus excess, and excess is never negative here, so this branch
    // needs a negative lodging amount. Gross, total gross and tax stay 0. A taxable part of
    // exactly 0 goes on below and ends with tax 0 and untaxed false.
    if (taxable.isNegative()) {
        r.net = total;
        r.nonTaxableNet = total;
        r.untaxed = true;
        return r;
    }
    const double taxableUnits = static_cast<double>(taxable.cents()) / 100;
    r.gross = wholeUnits(taxableUnits * 100 / (100 - taxPercent));
    r.totalGross = wholeUnits(static_cast<double>((nonTaxable + r.gross).cents()) / 100);
    // The divisor 10000 combines 100 for the percentage and 100 for the cents.
    r.tax = wholeUnits(taxPercent * static_cast<double>(r.gross.cents()) / 10000);
    r.net = r.totalGross - r.tax;
    r.taxableNet = taxable;
    r.nonTaxableNet = nonTaxable;
    // The per diem's share of what is taxed: excess / (lodging without receipt + excess).
    const Money shareBase = lodgingWithout + excess;
    // Skips the division when nothing is taxable; the tax is 0 then as well.
    if (shareBase > Money())
        r.perDiemTax = Money::fromAmount(static_cast<double>(r.tax.cents()) * static_cast<double>(excess.cents())
                                         / static_cast<double>(shareBase.cents()) / 100);
    // Taken as the remainder, so that the two parts add up to the tax exactly, whatever the
    // rounding of the first.
    r.lodgingTax = r.tax - r.perDiemTax;
    return r;
}

void CalculatePerDiemClosing(shell::TPodaciF& podaci, qint64 header)
{
    using core::Money;
    db::Connection& c = podaci.budzet;
    const QString key = db::sql::integer(header);
    db::Transaction unit(c);
    const db::ResultSet h = c.query(u"select mesec from naknadegla where Record="_s + key + u" for update"_s);
    if (h.rows.empty())
        throw PayrollRefused(u"Naknada više ne postoji.\r\nOperacija otkazana."_s);
    const QVariant month = h.rows[0][0];
    const db::ResultSet konst = c.query(
        u"select StipendijePD from sifrarnici where Sifrarnik='Konstante' and Konstante='naknade' and Mesec="_s
        + db::sql::integer(month.toLongLong()) + u" order by Record limit 1"_s);
    // A missing rate is refused instead of being read as 0, while a stored 0 is a valid rate.
    if (konst.rows.empty() || konst.rows[0][0].isNull())
        throw PayrollRefused(u"Nije popunjeno polje [Stopa poreza na dohodak] u konstantama.\r\nOperacija otkazana."_s);
    const double taxPercent = konst.rows[0][0].toDouble();

    // Columns are read by position: 0 is the key, 1 to 7 follow the field order of PerDiemCosts,
    // and 8 and 9 are only summed for the header.
    const db::ResultSet lines = c.query(
        u"select Record, DnevnicaUk, PrevozUk, SmestajRacunUk, SmestajBezRacunaUk, dnevnicaDrzava, Kurs, Kolicina, "
        "IznosUk, PrethodniIznos from naknadestavke where RecGla="_s
        + key + u" order by Record"_s);
    Money totalGross, gross, tax, net, spent, taxableNet, nonTaxableNet, previous;
    for (const auto& l : lines.rows) {
        const PerDiemCosts costs{l[1].toDouble(), l[2].toDouble(), l[3].toDouble(), l[4].toDouble(),
                                 l[5].toDouble(), l[6].toDouble(), l[7].toDouble()};
        PerDiemClosingResult r;
        try {
            r = CalculatePerDiemClosingLine(costs, taxPercent);
        } catch (const std::invalid_argument& rate) {
            // Turns the arithmetic's exception into the refusal type that callers expect. The rate
            // is tested per line, so a closing without lines never reaches this check.
            throw PayrollRefused(QString::fromUtf8(rate.what()));
        }
        c.exec(u"update naknadestavke set BrutoUk="_s + r.totalGross.plainText() + u", Bruto="_s + r.gross.plainText()
               + u", OporPrihodNeto="_s + r.taxableNet.plainText() + u", OporeziviPrihod="_s + r.gross.plainText()
               + u", PorezDohodak="_s + r.tax.plainText() + u", pdDnevnica="_s + r.perDiemTax.plainText()
               + u", pdSmestaj="_s + r.lodgingTax.plainText() + u", Neto="_s + r.net.plainText()
               + u", NeoporPrihodNeto="_s + r.nonTaxableNet.plainText() + u", Neopor="_s
               + (r.untaxed ? u"1"_s : u"0"_s) + u" where Record="_s + db::sql::integer(l[0].toLongLong()));
        // The header receives sums of the rounded line results, so it agrees with its lines;
        // computing from summed costs could round differently.
        totalGross += r.totalGross;
        gross += r.gross;
        tax += r.tax;
        net += r.net;
        taxableNet += r.taxableNet;
        nonTaxableNet += r.nonTaxableNet;
        spent += Money::fromAmount(l[8].toDouble());
        previous += Money::fromAmount(l[9].toDouble());
    }
    // A closing without lines is also marked calculated, with sums of 0.
    c.exec(u"update naknadegla set obr=1, BrutoUk="_s + totalGross.plainText() + u", Bruto="_s + gross.plainText()
           + u", OporeziviPrihod="_s + gross.plainText() + u", PorezDohodak="_s + tax.plainText() + u", Neto="_s
           + net.plainText() + u", Iznos="_s + spent.plainText() + u", OporPrihodNeto="_s + taxableNet.plainText()
           + u", NeoporPrihodNeto="_s + nonTaxableNet.plainText() + u", PrethodniIznos="_s + previous.plainText()
           + u" where Record="_s + key);
    unit.commit();
}

} // namespace payroll
