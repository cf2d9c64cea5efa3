/*
 * Turns the cost lines of a compensation item into its taxed result and stores it. The arithmetic
 * works on values alone: a line that takes part gives a raw total and taxable part, these are
 * summed for the item and per category, and both sums go through the same gross-up. The database
 * functions read the lines and the month's tax rate, call that arithmetic and write the item and
 * its lines. SettleClosingItemAtAdvance fills the unit amounts the calculation reads, so it has to
 * run first when an item has no spending entered. ClosingRefused is thrown before the first
 * update.
 */
#include "compensations/FinalCalculation.h"

#include "compensations/ConstantsCheck.h"

#include "platform/core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "shell/PodaciF.h"

#include <QHash>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

// Kept as doubles so that cents are rounded once, after summing: two lines of 0.004 give 0.008 and
// so 0.01, where rounding each first would give 0.00.
struct RawSums {
    double total = 0;
    double taxable = 0;
};

/// The total and taxable part of one line, unrounded; empty when the line
/// takes no part (its category or, abroad, the country unknown).
std::optional<RawSums> lineSums(const QString& kind, const ClosingCostLine& l, std::optional<double> countryPerDiem)
{
    // An empty allowance drops the line, while an allowance of 0 keeps it and makes its whole
    // amount taxable.
    if (!l.allowance)
        return std::nullopt;
    const double m1 = *l.allowance;
    RawSums s;
    if (kind == u"put"_s) {
        s.total = l.amount * l.quantity;
        s.taxable = (l.amount - m1) * l.quantity;
    } else if (kind == u"automobil"_s) {
        s.total = l.amount * l.quantity;
        // Here the allowance comes off the line's product once, not per kilometre: 40 times 100 km
        // is 4000, and an allowance of 3000 leaves 1000.
        s.taxable = l.amount * l.quantity - m1;
    } else {
        if (!countryPerDiem)
            return std::nullopt;
        s.total = l.amount * l.quantity * l.rate;
        // The allowance is a percentage of the country's per diem: with 50 and 80 percent, 40 is
        // free, so 60 a day for 2 days at rate 117 gives 20 * 2 * 117 = 4680 taxable out of 14040.
        s.taxable = (l.amount - *countryPerDiem * m1 / 100) * l.quantity * l.rate;
    }
    // Cut off per line, before summing, so a line under its allowance cannot lower the taxable
    // part of another.
    if (s.taxable < 0)
        s.taxable = 0;
    return s;
}

/// Grosses the taxable part up and takes the tax, from the sums rounded to
/// the cent.
ClosingAmounts settle(core::Money total, core::Money taxable, double taxPercent)
{
    using core::Money;
    ClosingAmounts a;
    a.total = total;
    if (taxable.isNegative()) {
        a.nonTaxable = total;
        a.totalGross = total;
        a.net = total;
        a.untaxed = true;
        return a;
    }
    a.taxable = taxable;
    a.nonTaxable = total - taxable;
    // Cents divided by (100 - percent) already give whole units, as the two factors of 100 cancel:
    // 1000.00 at 20 percent is 100000 / 80 = 1250.00. The caller has checked the rate, which keeps
    // the divisor above zero.
    a.gross = Money::fromAmount(static_cast<double>(taxable.cents()) / (100 - taxPercent));
    // The 10000 takes out both the percent and the cents: 20 * 125000 / 10000 = 250.00. It starts
    // from the rounded gross, so the stored gross and tax agree.
    a.tax = Money::fromAmount(taxPercent * static_cast<double>(a.gross.cents()) / 10000);
    a.totalGross = a.nonTaxable + a.gross;
    // With an untaxed part of 5000.00 the total gross is 6250.00 and the net 6000.00, the original
    // total again.
    a.net = a.totalGross - a.tax;
    return a;
}

QString plain(core::Money m)
{
    return m.plainText();
}

} // namespace

void CheckIncomeTaxRate(double percent)
{
    // Written so that a rate that is not a number is refused too.
    if (!(percent >= 0 && percent < 100))
        throw std::invalid_argument(
            "Stopa poreza na dohodak u konstantama mora biti najmanje 0 i manja od 100.\r\nOperacija otkazana.");
}

ClosingCalculation CalculateCompensationFromCosts(const QString& kind, const std::vector<ClosingCostLine>& lines,
                                                  std::optional<double> countryPerDiem, double taxPercent)
{
    if (kind != u"put"_s && kind != u"automobil"_s && kind != u"devizne"_s)
        throw std::invalid_argument("Nepoznata vrsta naknade.\r\nOperacija otkazana.");
    CheckIncomeTaxRate(taxPercent);
    RawSums item;
    // The map keeps the categories sorted by code, which fixes the order of the result and,
    // between equal taxes, which one takes the rounding difference below.
    std::map<QString, RawSums> byCategory;
    for (const ClosingCostLine& l : lines) {
        const std::optional<RawSums> s = lineSums(kind, l, countryPerDiem);
        if (!s)
            continue;
        item.total += s->total;
        item.taxable += s->taxable;
        RawSums& c = byCategory[l.category];
        c.total += s->total;
        c.taxable += s->taxable;
    }
    using core::Money;
    ClosingCalculation r;
    r.item = settle(Money::fromAmount(item.total), Money::fromAmount(item.taxable), taxPercent);
    Money categoriesTax;
    for (const auto& [category, sums] : byCategory) {
        // A category's parts are its own sums: the total and the taxable
        // part to the cent, then grossed up as the item's.
        ClosingAmounts a = settle(Money::fromAmount(sums.total), Money::fromAmount(sums.taxable), taxPercent);
        a.total = Money();
        a.totalGross = Money();
        a.net = Money();
        categoriesTax += a.tax;
        r.categories.push_back({category, a});
    }
    // The tax is rounded once, for the item, and requested so; the
    // categories' taxes (posted line by line) are each rounded on their own
    // and may miss it by a cent or two. The category of the largest tax
    // takes the difference, so that the ledger posts what the Treasury pays.
    if (categoriesTax != r.item.tax && !r.categories.empty()) {
        auto largest = std::max_element(r.categories.begin(), r.categories.end(),
                                        [](const ClosingCategoryAmounts& a, const ClosingCategoryAmounts& b) {
                                            return a.amounts.tax < b.amounts.tax;
                                        });
        // The difference can have either sign: category taxes of 10.01 and 5.01 against an item
        // tax of 15.01 bring the larger down to 10.00. Its gross and taxable part stay as they
        // were.
        largest->amounts.tax += r.item.tax - categoriesTax;
    }
    return r;
}

std::vector<double> SettleAtAdvance(const std::vector<AdvanceLine>& lines)
{
    std::vector<double> amounts;
    amounts.reserve(lines.size());
    for (const AdvanceLine& l : lines) {
        if (l.quantity == 0)
            throw std::invalid_argument(
                (u"Trošak ["_s + l.category + u"] nema količinu, pa se iznos po jedinici ne može izračunati.\r\n"
                                              u"Operacija otkazana."_s)
                    .toStdString());
        // Rounding the unit amount can move the total: 1000.00 over 3 units is 333.33, which
        // multiplies back to 999.99.
        amounts.push_back(core::RoundTo2(l.advance / l.quantity));
    }
    return amounts;
}

// The checks run in the order missing item, already calculated, no cost line, and the first that
// fails gives the text. It takes no lock itself; CalculateClosingItemInUnit calls it after locking
// the row, so that the mark it reads cannot change before the write.
QString ClosingCalculationRefusal(shell::TPodaciF& podaci, qint64 record)
{
    db::Connection& c = podaci.budzet;
    const QString key = db::sql::integer(record);
    const db::ResultSet item = c.query(u"select obr from naknadestavke where record="_s + key);
    if (item.rows.empty())
        return u"Ne postoji nijedna naknada.\r\nOperacija otkazana."_s;
    if (item.rows[0][0].toLongLong() == 1)
        return u"Ovaj obračun je već generisan.\r\nOperacija otkazana."_s;
    if (c.query(u"select record from naknadetroskovi where recgla="_s + key + u" limit 1"_s).rows.empty())
        return u"U izabranoj naknadi ne postoji nijedan trošak.\r\nOperacija otkazana."_s;
    return {};
}

void SettleClosingItemAtAdvance(shell::TPodaciF& podaci, qint64 record)
{
    db::Connection& c = podaci.budzet;
    const QString key = db::sql::integer(record);
    db::Transaction unit(c);
    const db::ResultSet item = c.query(u"select iznosuk from naknadestavke where record="_s + key + u" for update"_s);
    // A missing item and one with spending entered are both left alone without an error. A null
    // total reads as 0 and counts as nothing entered.
    if (item.rows.empty() || core::Money::fromAmount(item.rows[0][0].toDouble()) != core::Money())
        return;
    const db::ResultSet rows = c.query(
        u"select record, SifraNaknade, Akont, KolicinaIznos from naknadetroskovi where recgla="_s + key
        + u" order by record"_s);
    std::vector<AdvanceLine> lines;
    for (const auto& r : rows.rows)
        lines.push_back({r[1].toString(), r[2].toDouble(), r[3].toDouble()});
    // All unit amounts are computed before the first update, so a line without units stops the
    // settlement with nothing written.
    std::vector<double> amounts;
    try {
        amounts = SettleAtAdvance(lines);
    } catch (const std::invalid_argument& refused) {
        throw ClosingRefused(QString::fromStdString(refused.what()));
    }
    for (size_t i = 0; i < amounts.size(); ++i)
        c.exec(u"update naknadetroskovi set iznos="_s + db::sql::number(amounts[i]) + u" where record="_s
               + db::sql::integer(rows.rows[i][0].toLongLong()));
    // Runs after the line updates because it sums the new unit amounts, each times its quantity
    // and closing rate.
    c.exec(u"update naknadestavke set iznosuk=(select sum(iznos*kolicinaIznos*kurs1Zatv) from naknadetroskovi "
           "where recgla="_s
           + key + u") where record="_s + key);
    unit.commit();
}

ClosingCalculation CalculateClosingItem(shell::TPodaciF& podaci, qint64 record, const QString& kind)
{
    db::Transaction unit(podaci.budzet);
    ClosingCalculation result = CalculateClosingItemInUnit(podaci, record, kind);
    unit.commit();
    return result;
}

ClosingCalculation CalculateClosingItemInUnit(shell::TPodaciF& podaci, qint64 record, const QString& kind)
{
    db::Connection& c = podaci.budzet;
    const QString key = db::sql::integer(record);
    // The row lock makes a second workstation wait, then see the mark.
    const db::ResultSet item =
        c.query(u"select mesecObr, SifraDrzave, vrstaNaknade from naknadestavke where record="_s + key + u" for update"_s);
    // Also catches a missing row, so it has to come before the first use of item.rows[0].
    if (const QString refusal = ClosingCalculationRefusal(podaci, record); !refusal.isEmpty())
        throw ClosingRefused(refusal);
    // A view calculates its own kind only.
    if (item.rows[0][2].toString() != kind)
        throw ClosingRefused(u"Izabrana naknada nije vrste koja se zatvara u ovom prozoru.\r\nOperacija otkazana."_s);
    const qint64 month = item.rows[0][0].toLongLong();
    const db::ResultSet konst = c.query(
        u"select StipendijePD from sifrarnici where Sifrarnik='Konstante' and Konstante='naknade' and Mesec="_s
        + db::sql::integer(month) + u" order by Record limit 1"_s);
    // A null rate is refused as well, since it would otherwise read as 0 percent and leave the
    // item without tax.
    if (konst.rows.empty() || konst.rows[0][0].isNull())
        throw ClosingRefused(MissingConstantRefusal(podaci, kind, u"StipendijePD"_s));
    const double taxPercent = konst.rows[0][0].toDouble();

    // Stays empty without a country or with a code not in the list; a "devizne" item then has no
    // line that takes part and is still marked calculated, with zero amounts.
    std::optional<double> countryPerDiem;
    const QString country = item.rows[0][1].toString();
    if (!country.isEmpty()) {
        const db::ResultSet d = c.query(u"select m1 from zaposleni where status='Drzave' and sifra="_s
                                        + db::sql::text(country) + u" order by record limit 1"_s);
        if (!d.rows.empty())
            countryPerDiem = d.rows[0][0].toDouble();
    }
    const db::ResultSet rows = c.query(
        u"select t.SifraNaknade, t.Iznos, t.KolicinaIznos, t.Kurs1Zatv, "
        "(select k.m1 from zaposleni k where k.status='NaknadeKategorije' and k.sifra=t.SifraNaknade "
        "order by k.record limit 1), "
        "exists(select 1 from zaposleni k where k.status='NaknadeKategorije' and k.sifra=t.SifraNaknade) "
        "from naknadetroskovi t where t.recgla="_s
        + key + u" order by t.record"_s);
    std::vector<ClosingCostLine> lines;
    for (const auto& r : rows.rows) {
        ClosingCostLine l{r[0].toString(), r[1].toDouble(), r[2].toDouble(), r[3].isNull() ? 0 : r[3].toDouble(), {}};
        // The subquery for m1 gives null both for a missing category and for one without an
        // allowance. The exists column tells them apart: the first drops the line, the second
        // counts as 0.
        if (r[5].toLongLong() == 1)
            l.allowance = r[4].toDouble();
        lines.push_back(l);
    }
    ClosingCalculation result;
    try {
        result = CalculateCompensationFromCosts(kind, lines, countryPerDiem, taxPercent);
    } catch (const std::invalid_argument& refused) {
        throw ClosingRefused(QString::fromStdString(refused.what()));
    }
    const ClosingAmounts& a = result.item;
    c.exec(u"update naknadestavke set Iznos="_s + plain(a.total) + u", BrutoUk="_s + plain(a.totalGross)
           + u", Bruto="_s + plain(a.gross) + u", OporPrihodNeto="_s + plain(a.taxable) + u", NeoporPrihodNeto="_s
           + plain(a.nonTaxable) + u", OporeziviPrihod="_s + plain(a.gross) + u", PorezDohodak="_s + plain(a.tax)
           + u", Neto="_s + plain(a.net) + u", Neopor="_s + (a.untaxed ? u"1"_s : u"0"_s) + u", obr=1 where record="_s
           + key);
    // A category's amounts go onto one of its lines, the first: the
    // postings take the tax line by line, so a category of two lines would
    // post its tax twice. Its other lines carry none.
    c.exec(u"update naknadetroskovi set OporPrihodNeto=0, NeoporPrihodNeto=0, OporeziviPrihod=0, pd=0 where recgla="_s
           + key);
    QHash<QString, qint64> firstLine;
    for (const auto& r : c.query(u"select SifraNaknade, min(record) from naknadetroskovi where recgla="_s + key
                                 + u" group by SifraNaknade"_s)
                             .rows)
        firstLine.insert(r[0].toString(), r[1].toLongLong());
    for (const ClosingCategoryAmounts& cat : result.categories) {
        const ClosingAmounts& x = cat.amounts;
        const auto line = firstLine.constFind(cat.category);
        if (line == firstLine.constEnd())
            continue;
        c.exec(u"update naknadetroskovi set OporPrihodNeto="_s + plain(x.taxable) + u", NeoporPrihodNeto="_s
               + plain(x.nonTaxable) + u", OporeziviPrihod="_s + plain(x.gross) + u", pd="_s + plain(x.tax)
               + u" where record="_s + db::sql::integer(*line));
    }
    return result;
}

} // namespace compensations
