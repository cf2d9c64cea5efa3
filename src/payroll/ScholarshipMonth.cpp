/*
 * Turns a month's header in `ugovorigl` into calculated lines in `ugovoristavke`, removes them
 * again, and copies agreed amounts between the month columns of `zaposleni`. No flag records that
 * a month is calculated: the presence of its lines does. The three writing commands take the
 * month's mark, open a transaction and lock the header row before they decide anything, and a
 * refusal leaves by exception before the commit. ScholarshipCalculationRefusal reads without a
 * lock, so the calculation checks the month and its lines again.
 */
#include "payroll/ScholarshipMonth.h"

#include "contracts/ScholarshipDatasets.h"
#include "payroll/PayrollPosting.h"
#include "payroll/ScholarshipPosting.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/core/Rounding.h"
#include "shell/DefF.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"

#include <QDate>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace payroll {

namespace {

/// The header of a scholarship month, read under its row lock.
struct LockedMonth {
    QString kind;
    // Between 1 and 12 once lockMonth has returned it, which makes it fit for building a column
    // name.
    int month = 0;
};

QString alreadyCalculatedRefusal()
{
    return u"Ovaj obračun je već generisan.\r\nOperacija otkazana."_s;
}

// Looks for one line and no more. A calculation that found no holders leaves no lines, so its
// month still counts as not calculated.
bool hasLines(db::Connection& c, qint64 record)
{
    return !c.query(u"select Record from ugovoristavke where RecGla="_s + db::sql::integer(record) + u" limit 1"_s)
                .rows.empty();
}

/// Locks the header of a month not calculated yet; `calculated` is the
/// refusal when it is.
LockedMonth lockMonth(db::Connection& c, qint64 record, const QString& calculated)
{
    // The row lock comes before the search for lines: a second run waits here until the first has
    // ended and then sees its lines. The caller must have a transaction open, or the lock would
    // not last beyond this statement.
    const db::ResultSet r = c.query(u"select VrstaUgovora, mesec from ugovorigl where Record="_s
                                    + db::sql::integer(record) + u" for update"_s);
    if (r.rows.empty())
        throw PayrollRefused(u"Obračun stipendija više ne postoji.\r\nOperacija otkazana."_s);
    LockedMonth m{r.rows.front().at(0).toString(), r.rows.front().at(1).toInt()};
    if (m.month < 1 || m.month > 12)
        throw PayrollRefused(u"Obračunu stipendija nije izabran mesec.\r\nOperacija otkazana."_s);
    if (hasLines(c, record))
        throw PayrollRefused(calculated);
    return m;
}

// Month 3 gives "m3". The result goes into the SQL as a bare column name, so callers check the
// range first.
QString monthColumn(int month)
{
    return u"m"_s + QString::number(month);
}

QString holdersOf(const QString& kind)
{
    return u"Status='stipendista' and Kategorija="_s + db::sql::text(kind);
}

} // namespace

QString NoPreviousMonthMessage()
{
    return u"Ne postoji prethodni mesec u ovoj godini.\r\noperacija otkazana"_s;
}

QString MonthAlreadyCalculatedMessage()
{
    return u"Ovaj obračun je generisan.\r\nOperacija otkazana."_s;
}

QString MissingScholarshipLineDefaultsMessage()
{
    return u"Prvo morate popuniti predodredjene vrednosti za stipendije. One se nalaze u meniju [Servis programa -> "
           "Predodredjene vrednosti -> Ugovori -> Stipendije -> Stavke]"_s;
}

ScholarshipConstants ReadScholarshipConstants(shell::TPodaciF& podaci, const QString& kind)
{
    // Should several rows match, the one with the lowest `Record` is used.
    const db::ResultSet r = podaci.budzet.query(
        u"select StipendijePD, StipendijeNT, StipendijeNIUc, StipendijeNISt, StipendijeNISp, Konto1, Konto2, Konto3 "
        "from sifrarnici where Sifrarnik='Konstante' and konstante='autor' order by Record limit 1"_s);
    ScholarshipConstants k;
    // Without a constants row the rates stay 0 and the account empty; no refusal is raised here.
    if (r.rows.empty())
        return k;
    const auto& row = r.rows.front();
    k.rates.taxPercent = row.at(0).toDouble();
    k.rates.normedPercent = row.at(1).toDouble();
    // The order of the kinds must match the order of the selected columns. "sportista" has index
    // 2, so its amount is column 2 + 2 = 4 and its account column 5 + 2 = 7.
    const QStringList kinds = {u"ucenik"_s, u"student"_s, u"sportista"_s};
    if (const qsizetype i = kinds.indexOf(kind); i >= 0) {
        k.rates.nonTaxable = row.at(2 + i).toDouble();
        k.expenseAccount = row.at(5 + i).toString();
    }
    return k;
}

QString ScholarshipCalculationRefusal(shell::TPodaciF& podaci, qint64 record)
{
    db::Connection& c = podaci.budzet;
    const db::ResultSet r = c.query(u"select VrstaUgovora, mesec from ugovorigl where Record="_s
                                    + db::sql::integer(record));
    // A header that is gone passes on as an empty kind and month 0, so the month check refuses it
    // at the latest.
    const QString kind = r.rows.empty() ? QString() : r.rows.front().at(0).toString();
    const int month = r.rows.empty() ? 0 : r.rows.front().at(1).toInt();
    if (c.query(u"select Record from zaposleni where "_s + holdersOf(kind) + u" limit 1"_s).rows.empty())
        return u"Nije kreiran nijedan stipendista.\r\nOperacija otkazana."_s;
    if (hasLines(c, record))
        return alreadyCalculatedRefusal();
    // Has to precede the next query, which builds a column name from the month.
    if (month < 1 || month > 12)
        return u"Obračunu stipendija nije izabran mesec.\r\nOperacija otkazana."_s;
    const db::ResultSet amounts = c.query(u"select "_s + monthColumn(month) + u" from zaposleni where "_s
                                          + holdersOf(kind));
    // One amount that differs from 0 after rounding to two decimals is enough; 0.004 counts as 0.
    bool any = false;
    for (const auto& row : amounts.rows)
        any = any || core::RoundTo2(row.at(0).toDouble()) != 0;
    if (!any)
        return u"Nisu unesene vrednosti stipendija.\r\nOperacija otkazana."_s;
    return {};
}

void CalculateScholarshipMonth(shell::TPodaciF& podaci, qint64 record)
{
    // A missing set of defaults becomes an empty list, which fails at the first index. All five
    // values are needed, and they are checked before the month is marked or a transaction opened.
    const QStringList defaults = shell::ReadDefaultValues(podaci, u"Stavke St"_s).value_or(QStringList());
    for (int i = 0; i < 5; ++i)
        if (i >= defaults.size() || defaults.at(i).trimmed().isEmpty())
            throw PayrollRefused(MissingScholarshipLineDefaultsMessage());

    db::Connection& c = podaci.budzet;
    // Declared before the transaction, so it is destroyed after it: the month stays marked until
    // the transaction has ended.
    const ScholarshipMonthMark mark(podaci, record);
    db::Transaction unit(c);
    const LockedMonth m = lockMonth(c, record, alreadyCalculatedRefusal());
    const ScholarshipConstants k = ReadScholarshipConstants(podaci, m.kind);
    const db::ResultSet holders = c.query(u"select Sifra, "_s + monthColumn(m.month) + u" from zaposleni where "_s
                                          + holdersOf(m.kind) + u" order by Sifra"_s);
    // The part of a line that is the same for all holders. Its order follows the insert's columns
    // from `Konto` to `KontoPlac`, with the five defaults going to `PEK`, `IzF`, `PIF`, `SP` and
    // `KontoPlac`.
    const QString fixed = u", "_s + db::sql::text(k.expenseAccount) + u", "_s + db::sql::text(m.kind) + u", "_s
                          + db::sql::text(defaults.at(0)) + u", "_s + db::sql::text(defaults.at(1)) + u", "_s
                          + db::sql::text(defaults.at(2)) + u", "_s + db::sql::text(defaults.at(3)) + u", "_s
                          + db::sql::text(defaults.at(4));
    const QString head = u"("_s + db::sql::integer(record) + u", "_s
                         + db::sql::text(QDate::currentDate().toString(u"yyyy-MM-dd"_s)) + u", "_s;
    ScholarshipAmounts total;
    QStringList rows;
    for (const auto& h : holders.rows) {
        const ScholarshipAmounts a = GrossUpScholarship(h.at(1).toDouble(), k.rates);
        // This order must match the insert's columns from `Iznos` to `Neto`; a swap would store
        // amounts in the wrong columns without an error.
        const qint64 values[] = {a.amount, a.taxableNet, a.nonTaxableNet, a.totalGross, a.gross,
                                 a.normedCosts, a.taxableIncome, a.tax, a.net};
        QStringList numbers;
        for (qint64 v : values)
            numbers << db::sql::integer(v);
        rows << head + db::sql::text(h.at(0).toString()) + u", "_s + numbers.join(u", "_s) + fixed + u", "_s
                    + (a.belowNonTaxable ? u"1"_s : u"0"_s) + u')';
        // The totals add figures already rounded per line, so the header agrees with its lines.
        // Two taxes of 10.4 are stored as 10 and 10 and total 20, while rounding their sum would
        // give 21.
        total.amount += a.amount;
        total.taxableNet += a.taxableNet;
        total.nonTaxableNet += a.nonTaxableNet;
        total.totalGross += a.totalGross;
        total.gross += a.gross;
        total.normedCosts += a.normedCosts;
        total.taxableIncome += a.taxableIncome;
        total.tax += a.tax;
        total.net += a.net;
    }
    // An insert without value rows is not valid SQL. With no holders it is left out, and the
    // header's totals are still written, as zeros.
    if (!rows.isEmpty())
        c.exec(u"insert into ugovoristavke (RecGla, Datum, SifraZaposlenog, Iznos, OporPrihodNeto, NeoporPrihodNeto, "
               "BrutoDelo, Bruto, IznosNormTroskova, OporeziviPrihod, PorezDohodak, Neto, Konto, VrstaUgovora, PEK, "
               "IzF, PIF, SP, KontoPlac, Neopor) values "_s
               + rows.join(u", "_s));
    c.exec(u"update ugovorigl set BrutoDelo="_s + db::sql::integer(total.totalGross) + u", Bruto="_s
           + db::sql::integer(total.gross) + u", IznosNormTroskova="_s + db::sql::integer(total.normedCosts)
           + u", OporeziviPrihod="_s + db::sql::integer(total.taxableIncome) + u", PorezDohodak="_s
           + db::sql::integer(total.tax) + u", Neto="_s + db::sql::integer(total.net) + u", Iznos="_s
           + db::sql::integer(total.amount) + u", OporPrihodNeto="_s + db::sql::integer(total.taxableNet)
           + u", NeoporPrihodNeto="_s + db::sql::integer(total.nonTaxableNet) + u" where Record="_s
           + db::sql::integer(record));
    unit.commit();
}

void DeleteScholarshipCalculation(shell::TPodaciF& podaci, qint64 record)
{
    db::Connection& c = podaci.budzet;
    const ScholarshipMonthMark mark(podaci, record);
    db::Transaction unit(c);
    const db::ResultSet r = c.query(u"select RecFin, RecFin3 from ugovorigl where Record="_s
                                    + db::sql::integer(record) + u" for update"_s);
    // A header that is gone and one without lines get the same refusal.
    if (r.rows.empty() || !hasLines(c, record))
        throw PayrollRefused(u"Ovaj obračun nije generisan.\r\nOperacija otkazana."_s);
    if (r.rows.front().at(0).toInt() != 0)
        throw PayrollRefused(shell::CodedMessageText(2064));
    // The lines of a posted calculation are what its journal was made of.
    if (r.rows.front().at(1).toInt() != 0)
        throw PayrollRefused(contracts::PostedScholarshipRefusal());
    const QString key = db::sql::integer(record);
    // With the lines gone the month counts as not calculated, so it can be calculated or copied
    // into again.
    c.exec(u"delete from ugovoristavke where RecGla="_s + key);
    c.exec(u"update ugovorigl set Bruto=0, BrutoDelo=0, IznosNormTroskova=0, OporeziviPrihod=0, PorezDohodak=0, "
           "Neto=0, Iznos=0, OporPrihodNeto=0, NeoporPrihodNeto=0 where Record="_s
           + key);
    unit.commit();
}

void CopyPreviousScholarshipMonth(shell::TPodaciF& podaci, qint64 record)
{
    db::Connection& c = podaci.budzet;
    // January is refused before the mark is tried. A missing header reads as 0 here, passes, and
    // is refused by lockMonth.
    const int stored = c.scalar(u"select mesec from ugovorigl where Record="_s + db::sql::integer(record)).toInt();
    if (stored == 1)
        throw PayrollRefused(NoPreviousMonthMessage());
    const ScholarshipMonthMark mark(podaci, record);
    db::Transaction unit(c);
    const LockedMonth m = lockMonth(c, record, MonthAlreadyCalculatedMessage());
    // The month is tested again because it may have changed before the lock was held; for January
    // the copy would name a column "m0".
    if (m.month == 1)
        throw PayrollRefused(NoPreviousMonthMessage());
    // For month 3 this sets m3 = m2 for the holders of the kind, empty amounts included.
    c.exec(u"update zaposleni set "_s + monthColumn(m.month) + u'=' + monthColumn(m.month - 1) + u" where "_s
           + holdersOf(m.kind));
    unit.commit();
}

} // namespace payroll
