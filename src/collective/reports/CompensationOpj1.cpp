/*
 * Computes the return PP OPJ-1 and previews it. Two readers deliver the sums:
 * ReadOpj1TransportSums for one public-transport calculation, ReadOpj1CostSums per cost code for a
 * month or a day. Opj1RowsOf puts them into the form's rows by way of Opj1CostRows, and
 * previewReturn adds the firm's data and tax account and runs the layout. centsOf and sumsOf
 * belong together: both queries must select the person count and then the six amounts in the order
 * in which sumsOf assigns them.
 */
#include "collective/reports/CompensationOpj1.h"

#include "collective/reports/LayoutFrame.h"
#include "compensations/RuleHelpers.h"
#include "payroll/IzvZaradeF.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

using namespace Qt::StringLiterals;

namespace collective {

namespace {

/// The sum of amount columns in cents (each line's value rounded to the
/// cent before it is added, so the sum is exact); a missing value counts 0.
QString centsOf(const QStringList& columns)
{
    // Each column has its own coalesce, because a single null would make the line's whole sum
    // null.
    QStringList terms;
    for (const QString& c : columns)
        terms << u"coalesce("_s + c + u", 0)"_s;
    // Columns of one line are added before the rounding: 100.25 and 50.50 give round(150.75*100) =
    // 15075. The outer coalesce covers an empty set of lines, for which sum gives null.
    return u"coalesce(sum(round(("_s + terms.join(u'+') + u")*100)), 0)"_s;
}

/// Persons and the six amounts of a statement's row from column `first` on.
Opj1Sums sumsOf(const std::vector<QVariant>& row, int first)
{
    Opj1Sums s;
    s.persons = row[first].toLongLong();
    // This order is the column order of both select lists. With first = 1 the persons come from
    // column 1 and the amounts from columns 2 to 7; with first = 0 they come from column 0 and
    // columns 1 to 6.
    core::Money* amounts[] = {&s.neopor, &s.prethodno, &s.isplata, &s.neto, &s.bruto, &s.pd};
    for (int i = 0; i < 6; ++i)
        *amounts[i] = core::Money::fromCents(row[first + 1 + i].toLongLong());
    return s;
}

/// The tax account of the compensation constants of `month`.
QString taxAccountOf(db::Connection& year, int month)
{
    // Where a month has several such rows, the one with the lowest Record is taken.
    return year
        .scalar(u"select Rac1 from sifrarnici where Sifrarnik='Konstante' and Konstante='naknade' and Mesec="_s
                + db::sql::integer(month) + u" order by Record limit 1"_s)
        .toString();
}

void previewReturn(shell::TPodaciF& podaci, const Opj1Rows& values, int month, const QString& monthLine)
{
    report::MemoryDataSource rows({u"broj"_s, u"neopor"_s, u"prethodno"_s, u"isplata"_s, u"svega"_s, u"neto"_s,
                                   u"bruto"_s, u"pd"_s});
    for (const std::optional<Opj1Sums>& v : values) {
        if (!v) {
            // An unfilled row still goes in, with eight invalid values, so that the rows after it
            // keep their place on the form.
            rows.addRow(QVariantList(8));
            continue;
        }
        // The values follow the column names above. svega is computed, not read: 2000 paid before
        // plus 500 paid now gives 2500.
        rows.addRow({v->persons, v->neopor.toDouble(), v->prethodno.toDouble(), v->isplata.toDouble(),
                     v->svega().toDouble(), v->neto.toDouble(), v->bruto.toDouble(), v->pd.toDouble()});
    }
    report::PageDocument document;
    {
        ui::BusyCursor busy;
        const LayoutFrame frame = LayoutFrame::of(podaci);
        payroll::TIzvZaradeF form;
        form.firm.name = frame.firmName;
        form.firm.address = frame.address;
        form.firm.place = frame.place;
        form.firm.pib = frame.pib;
        form.firm.registrationNumber = frame.registryNumber;
        // The activity code is optional: without an open, non-empty firm dataset, or without the
        // field, the form keeps its default.
        if (const db::Dataset* firm = podaci.MyAktFirma; firm && firm->active() && !firm->isEmpty())
            if (const db::Field* f = firm->findField(u"SifraDelatnosti"_s))
                form.firm.activityCode = f->asString();
        form.footer = frame.footer;
        form.taxAccount = taxAccountOf(podaci.budzet, month);
        form.periodMemo = monthLine;
        document = report::ReportLayoutEngine().run(form.OPJ1(rows));
    }
    payroll::PreviewLayout(document);
}

} // namespace

// The query, the placing of the rows and the specification all take their codes from here, so a
// changed code reaches all three.
std::vector<std::pair<int, QString>> Opj1CostRows(const QString& kind)
{
    if (kind == u"put"_s)
        return {{2, u"02NK"_s}, {3, u"03NK"_s}, {4, u"04NK"_s}};
    if (kind == u"devizne"_s)
        return {{2, u"06NK"_s}, {3, u"07NK"_s}, {4, u"08NK"_s}};
    if (kind == u"automobil"_s)
        return {{9, u"05NK"_s}};
    // Public transport and unknown kinds end here; with an empty list no cost row is filled.
    return {};
}

std::map<QString, Opj1Sums> ReadOpj1CostSums(db::Connection& year, const QString& kind, const OpjPeriod& period)
{
    std::map<QString, Opj1Sums> sums;
    QStringList codes;
    for (const auto& [row, code] : Opj1CostRows(kind))
        codes << db::sql::text(code);
    // An empty list would put "in ()" into the statement, which MySQL does not accept.
    if (codes.isEmpty())
        return sums;
    // In these lines s.RecGla is the employee's record, so a person with two trips counts once per
    // code. The same person can count under several codes: with a per diem and lodging, once in
    // row 2 and once in row 3. The amount paid adds the non-taxable and taxable parts within each
    // item before rounding.
    const db::ResultSet rs = year.query(
        u"select t.SifraNaknade, count(distinct s.RecGla), "_s + centsOf({u"t.NeoporPrihodNeto"_s}) + u", "_s
        + centsOf({u"t.PrethodniIznos"_s}) + u", "_s + centsOf({u"t.NeoporPrihodNeto"_s, u"t.OporPrihodNeto"_s})
        + u", "_s + centsOf({u"t.OporPrihodNeto"_s}) + u", "_s + centsOf({u"t.OporeziviPrihod"_s}) + u", "_s
        + centsOf({u"t.pd"_s})
        + u" from naknadestavke s join naknadetroskovi t on t.RecGla=s.Record where s.obr=1 and s.vrstaNaknade="_s
        + db::sql::text(kind) + OpjPeriodCondition(period) + u" and t.SifraNaknade in ("_s + codes.join(u',')
        + u") group by t.SifraNaknade"_s);
    // Upper case matches the spelling in Opj1CostRows, by which Opj1RowsOf looks the sums up.
    for (const auto& r : rs.rows)
        sums[r[0].toString().toUpper()] = sumsOf(r, 1);
    return sums;
}

Opj1Sums ReadOpj1TransportSums(db::Connection& year, qint64 calculation)
{
    // Here s.RecGla is the calculation's record, so persons are counted by SifraZaposlenog
    // instead. An aggregate without "group by" returns one row even when no line matches, so a
    // calculation whose obr is not 1 gives zeros.
    const db::ResultSet rs = year.query(
        u"select count(distinct s.SifraZaposlenog), "_s + centsOf({u"s.NeoporPrihodNeto"_s}) + u", "_s
        + centsOf({u"s.PrethodniIznos"_s}) + u", "_s + centsOf({u"s.Akontacija"_s}) + u", "_s
        + centsOf({u"s.OporPrihodNeto"_s}) + u", "_s + centsOf({u"s.OporeziviPrihod"_s}) + u", "_s
        + centsOf({u"s.PorezDohodak"_s})
        + u" from naknadegla g join naknadestavke s on s.RecGla=g.Record and s.vrstaNaknade='prevoz' "
          "where g.obr=1 and g.Vrsta='prevoz' and g.Record="_s
        + db::sql::integer(calculation));
    return rs.rows.empty() ? Opj1Sums{} : sumsOf(rs.rows[0], 0);
}

Opj1Rows Opj1RowsOf(const QString& kind, const Opj1Sums& transport, const std::map<QString, Opj1Sums>& costs)
{
    Opj1Rows rows;
    if (kind == u"prevoz"_s)
        rows[0] = transport;
    for (const auto& [row, code] : Opj1CostRows(kind)) {
        const auto found = costs.find(code);
        // Form rows count from 1 and the array from 0, so "05NK" of row 9 goes into rows[8].
        rows[row - 1] = found == costs.end() ? Opj1Sums{} : found->second;
    }
    return rows;
}

QString Opj1MonthLine(const QString& month, int year)
{
    return u"Za mesec "_s + (month.isEmpty() ? u"___________"_s : month) + u' ' + QString::number(year)
        + u". godine"_s;
}

bool PrintCompensationOpj1Form(shell::TPodaciF& podaci, const CompensationReportState& state)
{
    // The check comes before any reading, and it may already have told the user why nothing is
    // printed.
    if (!CompensationCalculationReady(podaci.budzet, state.calculation))
        return false;
    // The header's month chooses both the printed month name and the tax account.
    const int month = podaci.budzet
                          .scalar(u"select mesec from naknadegla where Record="_s
                                  + db::sql::integer(state.calculation))
                          .toInt();
    const QString name = compensations::MonthNameOf(month);
    const Opj1Rows rows = Opj1RowsOf(state.kind, ReadOpj1TransportSums(podaci.budzet, state.calculation), {});
    previewReturn(podaci, rows, month,
                  u"Za mesec "_s + name + u' ' + QString::number(podaci.session().ActiveYear) + u". godine"_s);
    return true;
}

void PrintCompensationOpj1FormForPeriod(shell::TPodaciF& podaci, const CompensationReportState& state,
                                        const OpjPeriod& period)
{
    static const QStringList months = {u"Januar"_s, u"Februar"_s, u"Mart"_s,      u"April"_s,
                                       u"Maj"_s,    u"Jun"_s,     u"Jul"_s,       u"Avgust"_s,
                                       u"Septembar"_s, u"Oktobar"_s, u"Novembar"_s, u"Decembar"_s};
    // A return of one day still needs a month to find the tax account, so it is taken from the
    // date; only the printed name stays empty.
    const int month = period.monthly ? period.month : period.day.month();
    // The list starts at 0, so month 3 reads months[2], "Mart". The range test keeps any other
    // month from indexing outside the list.
    const QString name = period.monthly && month >= 1 && month <= 12 ? months[month - 1] : QString();
    // The session's year goes before the year of the day, which serves only when the session has
    // 0.
    const int year = podaci.session().ActiveYear ? podaci.session().ActiveYear : period.day.year();
    const Opj1Rows rows = Opj1RowsOf(state.kind, {}, ReadOpj1CostSums(podaci.budzet, state.kind, period));
    previewReturn(podaci, rows, month, Opj1MonthLine(name, year));
}

} // namespace collective
