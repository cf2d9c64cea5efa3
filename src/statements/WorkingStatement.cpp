#include "statements/WorkingStatement.h"

#include "statements/StatementLines.h"
#include "statements/StatementTotals.h"

#include "platform/core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace statements {

const StatementVariant kPrintedStatement{};

const StatementVariant kStatementWorkbook{
    .allSources = true,
    .readsPlan = true,
    .filtersLedger = true,
    .source15IsDonation = true,
    .totals = StatementVariant::Totals::WorkbookBefore2007,
    .indirectUpToPeriod = false,
    .indirectSocialInsurance = true,
};

int ReportingPeriod(const QDate& closing, int activeYear)
{
    if (closing < QDate(activeYear, 4, 1))
        return 1;
    if (closing < QDate(activeYear, 7, 1))
        return 2;
    if (closing < QDate(activeYear, 10, 1))
        return 3;
    if (closing < QDate(activeYear + 1, 1, 1))
        return 4;
    return 0;
}

namespace {

core::Money amountOf(const QVariant& value)
{
    return core::Money::fromAmount(value.toDouble());
}

core::Money thousandsOf(const QVariant& dinars)
{
    return core::Money::fromAmount(core::RoundToThousands(dinars.toDouble()));
}

/// " and (column = 'code')" for a chosen code, nothing for an empty one.
QString codeCondition(const QString& column, const QString& code)
{
    return code.isEmpty() ? QString() : u" and ("_s + column + u" = "_s + db::sql::text(code) + u')';
}

StatementLines readEmptyForm(db::Connection& budzet)
{
    const db::ResultSet rows = budzet.query(
        u"select OznakaOP, Konto, Naziv, tekst, kolona4, kolona6, kolona7, kolona8, kolona9, kolona10 "
        u"from obrazac5stavkeprazan order by OznakaOP, record"_s);
    std::vector<StatementLine> lines;
    lines.reserve(rows.rows.size());
    for (const auto& row : rows.rows) {
        StatementLine line;
        line.code = row[0].toString();
        line.account = row[1].toString();
        line.label = row[2];
        line.kind = row[3];
        const Column columns[] = {Column::Kolona4, Column::Kolona6, Column::Kolona7,
                                  Column::Kolona8, Column::Kolona9, Column::Kolona10};
        for (int i = 0; i < 6; ++i)
            line[columns[i]] = amountOf(row[4 + i]);
        lines.push_back(std::move(line));
    }
    return StatementLines(std::move(lines));
}

/// The first program-budget plan of the direct user (the lowest key, so
/// that every run takes the same one).
std::optional<qint64> findPlan(db::Connection& konfig, const QString& planUser)
{
    const QVariant plan = konfig.scalar(
        u"select distinct p.Record from sifarnici p inner join pb_sifarnik pb on p.Record = pb.RecGla "
        u"where pb.DK = "_s + db::sql::text(planUser) + u" order by p.Record limit 1"_s);
    if (plan.isNull())
        return std::nullopt;
    return plan.toLongLong();
}

/// Column 4 of the synthetic lines from the plan's amounts, as they stand.
void setPlanAmounts(db::Connection& konfig, qint64 plan, const StatementRequest& request, StatementLines& lines)
{
    const StatementFilters& f = request.filters;
    const QString item = !f.activity.isEmpty() ? f.activity : f.project;
    const db::ResultSet rows = konfig.query(
        u"select apr.EK, apr.strGodina1 from pb_sifarnik pb inner join pb_aproprijacijeplan apr "
        u"on pb.Record = apr.RecGla where pb.RecGla = "_s + db::sql::integer(plan) + u" and pb.DK = "_s
        + db::sql::text(request.firm.planUser) + u" and pb.FK = "_s + db::sql::text(f.classification)
        + u" and pb.Program = "_s + db::sql::text(f.program) + u" and (pb.PA = "_s + db::sql::text(item)
        + u" or pb.PR = "_s + db::sql::text(item) + u')');
    for (const auto& row : rows.rows)
        if (StatementLine* line = lines.byAccount(row[0].toString() + u"00"_s))
            (*line)[Column::Kolona4] = amountOf(row[1]);
}

/// Column 4 of the group lines from the current appropriations.
void addAppropriations(db::Connection& budzet, const StatementRequest& request, const StatementVariant& variant,
                       StatementLines& lines)
{
    QString sql;
    if (variant.allSources) {
        // A source never set is NULL in the later columns; it counts as 0
        // rather than emptying the whole line's sum.
        QStringList sources;
        for (int i = 1; i <= 15; ++i)
            sources << u"coalesce(I%1TA, 0)"_s.arg(i);
        sources << u"coalesce(i56TA, 0)"_s;
        const StatementFilters& f = request.filters;
        sql = u"select Konto, "_s + sources.join(u'+') + u" from aproprijacije where 1=1"_s
              + codeCondition(u"strSP"_s, f.project) + codeCondition(u"strProgram"_s, f.program)
              + codeCondition(u"FK"_s, f.classification) + codeCondition(u"strPA"_s, f.activity);
    } else {
        sql = u"select Konto, coalesce(I1TA, 0) from aproprijacije"_s;
    }
    const db::ResultSet rows = budzet.query(sql);
    for (const auto& row : rows.rows)
        lines.addToAccount(row[0].toString() + u"000"_s, Column::Kolona4, thousandsOf(row[1]));
}

void rollUpAppropriations(StatementLines& lines)
{
    lines.rollUp(2, {Column::Kolona4});
    lines.rollUp(1, {Column::Kolona4}, {u"0000"_s});
}

Column sourceColumn(int source, const QString& subCode, const StatementVariant& variant)
{
    if (source == 1 && (subCode == u"00"_s || subCode == u"01"_s))
        return Column::Kolona6;
    if (source == 1 && subCode == u"02"_s)
        return Column::Kolona7;
    if (source == 1 && subCode == u"03"_s)
        return Column::Kolona8;
    if ((source >= 5 && source <= 8) || (source == 15 && variant.source15IsDonation))
        return Column::Kolona9;
    return Column::Kolona10;
}

/// The subsidiary ledger up to the closing date, grouped by account, source
/// and sub-code: ordinary accounts (revenues and receipts as credit less
/// debit), then the transfers to indirect users on the 49 accounts, whose
/// economic account is their third to sixth digit, always debit less credit.
void addLedger(db::Connection& budzet, const StatementRequest& request, const StatementVariant& variant,
               StatementLines& lines)
{
    QString filter;
    if (variant.filtersLedger) {
        const StatementFilters& f = request.filters;
        if (!f.functionalClass.isEmpty())
            filter += u" and (s.FK = "_s + db::sql::text(f.functionalClass) + u')';
        if (!f.evidenceAccount.isEmpty())
            filter += u" and (s.strEvidRacSifra = "_s + db::sql::text(f.evidenceAccount) + u')';
        filter += codeCondition(u"s.SP"_s, f.project) + codeCondition(u"s.strProgram_Sifra"_s, f.program)
                  + codeCondition(u"s.FK"_s, f.classification) + codeCondition(u"s.PASifra"_s, f.activity);
    }
    struct Pass {
        QString accounts;
        QString join;
        bool revenuesNegated;
    };
    const Pass passes[] = {
        {u"s.SifraKonta not like '49%'"_s, u"k.konto = substring(s.SifraKonta, 1, 4)"_s, true},
        {u"s.SifraKonta like '49%'"_s, u"k.konto = substring(s.SifraKonta, 3, 4)"_s, false},
    };
    for (const Pass& pass : passes) {
        const db::ResultSet rows = budzet.query(
            u"select s.IzF, sum(s.Dug - s.Potrazivanje), concat(k.konto, '00'), s.PIF "
            u"from finglava g, finstavke s, konta k where g.Record = s.RecGla and "_s
            + pass.accounts + filter + u" and ("_s + pass.join + u") and g.Datum <= "_s
            + db::sql::date(request.closing) + u" and s.VrstaKnjige = 'Pomocna' group by k.konto, s.IzF, s.PIF"_s);
        for (const auto& row : rows.rows) {
            const QString account = row[2].toString();
            double amount = row[1].toDouble();
            if (pass.revenuesNegated && (account.startsWith(u'7') || account.startsWith(u'8')
                                         || account.startsWith(u'9')))
                amount = -amount;
            const Column column = sourceColumn(row[0].toString().trimmed().toInt(), row[3].toString(), variant);
            lines.addToAccount(account, column, core::Money::fromAmount(core::RoundToThousands(amount)));
        }
    }
}

void rollUpExecution(StatementLines& lines)
{
    const std::vector<Column> sources = {Column::Kolona6, Column::Kolona7, Column::Kolona8, Column::Kolona9,
                                         Column::Kolona10};
    lines.rollUp(3, sources);
    lines.rollUp(2, sources, {u"000"_s});
    lines.rollUp(1, sources, {u"000"_s});
}

/// The indirect users' statements of the reporting period, as they stand.
void addIndirectStatements(db::Connection& budzet, const StatementRequest& request, const StatementVariant& variant,
                           StatementLines& lines)
{
    const int period = ReportingPeriod(request.closing, request.activeYear);
    if (period == 0)
        return;
    const db::ResultSet rows = budzet.query(
        u"select s.OznakaOP, sum(s.kolona7), sum(s.kolona8), sum(s.kolona9), sum(s.kolona10), sum(s.kolona11) "
        u"from obrazac5gla g, obrazac5stavke s where g.Record = s.RecGla and g.DK is not null and g.period "_s
        + (variant.indirectUpToPeriod ? u"<= "_s : u"= "_s) + db::sql::integer(period)
        + u" group by s.OznakaOP, s.Konto"_s);
    for (const auto& row : rows.rows) {
        StatementLine* line = lines.byCode(row[0].toString());
        if (!line)
            continue;
        (*line)[Column::Kolona7] += amountOf(row[1]);
        (*line)[Column::Kolona8] += amountOf(row[2]);
        (*line)[Column::Kolona9] += amountOf(row[3]);
        (*line)[Column::Kolona10] += amountOf(row[4]);
        if (variant.indirectSocialInsurance)
            (*line)[Column::Kolona11] += amountOf(row[5]);
    }
}

/// Replaces every working statement by this one, header and rows together.
qint64 writeWorkingStatement(db::Connection& budzet, const StatementRequest& request, const StatementLines& lines)
{
    db::Transaction unit(budzet);
    budzet.exec(u"delete s from obrazac5stavke s inner join obrazac5gla g on g.Record = s.RecGla "
                u"where g.DK is null and g.period = 1"_s);
    budzet.exec(u"delete from obrazac5gla where DK is null and period = 1"_s);
    const StatementFirm& firm = request.firm;
    budzet.exec(u"insert into obrazac5gla (IK, DK, Sediste, MaticniBroj, SifraDelatnosti, PIB, Racun, od, do, period) "
                u"values ("_s
                + QStringList{db::sql::text(firm.directUser), u"NULL"_s, db::sql::text(firm.seat),
                              db::sql::text(firm.registration), db::sql::text(firm.activity),
                              db::sql::text(firm.pib), db::sql::text(firm.account),
                              db::sql::date(QDate(request.activeYear, 1, 1)), db::sql::date(request.closing), u"1"_s}
                      .join(u',')
                + u')');
    const qint64 header = static_cast<qint64>(budzet.lastInsertId());
    if (!lines.lines().empty()) {
        QStringList values;
        values.reserve(static_cast<qsizetype>(lines.lines().size()));
        const QString key = db::sql::integer(header);
        for (const StatementLine& line : lines.lines()) {
            QStringList v{db::sql::text(line.code), db::sql::text(line.account), db::sql::value(line.label),
                          db::sql::value(line.kind)};
            v << db::sql::number(line[Column::Kolona4].toDouble()) << db::sql::number(line.total().toDouble());
            for (Column c : {Column::Kolona6, Column::Kolona7, Column::Kolona8, Column::Kolona9, Column::Kolona10,
                             Column::Kolona11})
                v << db::sql::number(line[c].toDouble());
            v << key << u"0"_s << u"0"_s << u"0"_s << u"0"_s;
            values << u'(' + v.join(u',') + u')';
        }
        budzet.exec(u"insert into obrazac5stavke (OznakaOP, Konto, Naziv, tekst, kolona4, kolona5, kolona6, kolona7, "
                    u"kolona8, kolona9, kolona10, kolona11, RecGla, kor, god, kons, razlika) values "_s
                    + values.join(u','));
    }
    unit.commit();
    return header;
}

} // namespace

BuildResult BuildWorkingStatement(db::Connection& budzet, const StatementRequest& request,
                                  const StatementVariant& variant)
{
    // One working statement per firm-year: a second workstation waits here
    // until the first has written its whole statement.
    db::NamedLock lock(budzet, u"obrazac5.radni"_s);
    StatementLines lines = readEmptyForm(budzet);
    if (variant.readsPlan) {
        const std::optional<qint64> plan =
            request.konfig ? findPlan(*request.konfig, request.firm.planUser) : std::nullopt;
        if (!plan)
            return {BuildOutcome::NoPlan, writeWorkingStatement(budzet, request, lines)};
        setPlanAmounts(*request.konfig, *plan, request, lines);
    }
    addAppropriations(budzet, request, variant, lines);
    rollUpAppropriations(lines);
    addLedger(budzet, request, variant, lines);
    rollUpExecution(lines);
    if (variant.totals == StatementVariant::Totals::Report)
        ApplyStatementTotals(lines, TotalsCodes::Report);
    else if (request.activeYear < 2007)
        ApplyStatementTotals(lines, TotalsCodes::Workbook);
    addIndirectStatements(budzet, request, variant, lines);
    return {BuildOutcome::Built, writeWorkingStatement(budzet, request, lines)};
}

} // namespace statements
