#include "statements/WorkingStatement.h"

#include "statements/StatementLines.h"
#include "statements/StatementTotals.h"

#include "platform/core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"

#include <map>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace statements {

using Approp = StatementVariant::Appropriations;
using Books = StatementVariant::Books;
using Sources = StatementVariant::Sources;
using Totals = StatementVariant::Totals;
using Indirect = StatementVariant::Indirect;

const StatementVariant kPrintedStatement{};

const StatementVariant kStatementWorkbook{
    .appropriations = Approp::None,
    .readsPlan = true,
    .filterFunctionalClass = true,
    .filterEvidenceAccount = true,
    .filterLookups = true,
    .sources = Sources::Source15Donation,
    .totals = Totals::WorkbookBefore2007,
    .indirect = Indirect::OfPeriod,
    .indirectSocialInsurance = true,
};

const StatementVariant kPrintedAfterConsolidation{
    .leavesOutOwnTransfers = true,
    .indirectRepublic = true,
};

const StatementVariant kWorkbookAfterConsolidation{
    .appropriations = Approp::Source01Classified,
    .filterFunctionalClass = true,
    .leavesOutOwnTransfers = true,
    .totals = Totals::WorkbookBefore2007,
    .indirectRepublic = true,
    .indirectSocialInsurance = true,
};

const StatementVariant kPrintedFromBothLedgers{.books = Books::Both};

const StatementVariant kWorkbookFromBothLedgers{
    .appropriations = Approp::Source01ClassifiedByAccount,
    .books = Books::Both,
    .filterFunctionalClass = true,
    .filterLookups = true,
    .totals = Totals::WorkbookBefore2007,
    .indirectSocialInsurance = true,
};

const StatementVariant kPrintedFromGeneralLedger{
    .appropriations = Approp::None,
    .books = Books::General,
    .indirect = Indirect::None,
};

const StatementVariant kWorkbookFromGeneralLedger{
    .appropriations = Approp::None,
    .books = Books::General,
    .totals = Totals::WorkbookBefore2007,
    .indirect = Indirect::None,
};

const StatementVariant kJsonStatement{
    .appropriations = Approp::None,
    .readsPlan = true,
    .filterLookups = true,
    .sources = Sources::Json,
    .totals = Totals::WorkbookBefore2007,
    .indirect = Indirect::OfPeriod,
    .indirectSocialInsurance = true,
    .laterDateIsFourthPeriod = true,
};

const StatementVariant kStandardWorkbook{
    .appropriations = Approp::Source01Classified,
    .filterFunctionalClass = true,
    .filterEvidenceAccount = true,
    .filterLookups = true,
    .totals = Totals::WorkbookBefore2007,
    .indirect = Indirect::OfPeriod,
    .indirectSocialInsurance = true,
};

const StatementVariant kStandardWorkbookFromBothLedgers{
    .appropriations = Approp::Source01ClassifiedByAccount,
    .books = Books::Both,
    .filterFunctionalClass = true,
    .filterTransfers = false,
    .totals = Totals::WorkbookBefore2007,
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

int FilePeriod(const QDate& closing, int activeYear)
{
    const int period = ReportingPeriod(closing, activeYear);
    return period == 0 ? 4 : period;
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

/// The program-budget plan: the one the user chose when the direct user has
/// items in it, else the direct user's first (the lowest key, so that every
/// run takes the same one).
std::optional<qint64> findPlan(db::Connection& konfig, const StatementRequest& request)
{
    QString sql = u"select distinct p.Record from sifarnici p inner join pb_sifarnik pb on p.Record = pb.RecGla "
                  u"where pb.DK = "_s + db::sql::text(request.firm.planUser);
    if (request.chosenPlan != 0)
        sql += u" and p.Record = "_s + db::sql::integer(request.chosenPlan);
    const QVariant plan = konfig.scalar(sql + u" order by p.Record limit 1"_s);
    if (plan.isNull())
        return std::nullopt;
    return plan.toLongLong();
}

/// Column 4 of the synthetic lines from the plan's amounts, as they stand:
/// the active items of the boxes' classification, program and activity or
/// project, a box left empty narrowing nothing (the whole plan of the direct
/// user without any), or, for a chosen plan, its active items of the program
/// and of the activity (or the project) alone. An account planned under
/// several items takes their sum.
void setPlanAmounts(db::Connection& konfig, qint64 plan, const StatementRequest& request, StatementLines& lines)
{
    const StatementFilters& f = request.filters;
    QString sql = u"select apr.EK, sum(coalesce(apr.strGodina1, 0)) from pb_sifarnik pb inner join "
                  u"pb_aproprijacijeplan apr on pb.Record = apr.RecGla where pb.RecGla = "_s
                  + db::sql::integer(plan) + u" and pb.DK = "_s + db::sql::text(request.firm.planUser);
    if (request.chosenPlan != 0) {
        sql += u" and pb.blnAktivan = 1 and pb.Program = "_s + db::sql::text(f.program)
               + (!f.activity.isEmpty() ? u" and pb.PA = "_s + db::sql::text(f.activity)
                                        : u" and pb.PR = "_s + db::sql::text(f.project));
    } else {
        // A withdrawn item is shown nowhere.
        sql += u" and coalesce(pb.blnAktivan, 1) = 1"_s + codeCondition(u"pb.FK"_s, f.classification)
               + codeCondition(u"pb.Program"_s, f.program)
               + (!f.activity.isEmpty() ? codeCondition(u"pb.PA"_s, f.activity) : codeCondition(u"pb.PR"_s, f.project));
    }
    const db::ResultSet rows = konfig.query(sql + u" group by apr.EK"_s);
    for (const auto& row : rows.rows)
        if (StatementLine* line = lines.byAccount(row[0].toString() + u"00"_s))
            (*line)[Column::Kolona4] = amountOf(row[1]);
}

/// The lookup boxes' narrowing of the appropriations.
QString appropriationFilter(const StatementFilters& f)
{
    return codeCondition(u"strSP"_s, f.project) + codeCondition(u"strProgram"_s, f.program)
           + codeCondition(u"FK"_s, f.classification) + codeCondition(u"strPA"_s, f.activity);
}

/// Column 4 of the group lines from the current appropriations. An
/// appropriation without a functional classification has an empty one here.
void addAppropriations(db::Connection& budzet, const StatementRequest& request, const StatementVariant& variant,
                       StatementLines& lines)
{
    // Only the lookup boxes narrow the appropriations; the texts typed on
    // the page (the standard edition's project among them) narrow the
    // ledger alone.
    const QString lookups = variant.filterLookups ? appropriationFilter(request.filters) : QString();
    QString sql;
    switch (variant.appropriations) {
    case Approp::None:
        return;
    case Approp::Source01:
        sql = u"select Konto, coalesce(I1TA, 0) from aproprijacije"_s;
        break;
    case Approp::AllSources: {
        // A source never set is NULL in the later columns; it counts as 0
        // rather than emptying the whole line's sum.
        QStringList sources;
        for (int i = 1; i <= 15; ++i)
            sources << u"coalesce(I%1TA, 0)"_s.arg(i);
        sources << u"coalesce(i56TA, 0)"_s;
        sql = u"select Konto, "_s + sources.join(u'+') + u" from aproprijacije where 1=1"_s + lookups;
        break;
    }
    case Approp::Source01Classified:
        sql = u"select Konto, coalesce(I1TA, 0) from aproprijacije where FK <> ''"_s;
        break;
    case Approp::Source01ClassifiedByAccount:
        sql = u"select Konto, coalesce(sum(I1TA), 0) from aproprijacije where FK <> ''"_s
              + lookups + u" group by Konto"_s;
        break;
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

/// Column 4 of the groups, categories and classes from the plan's synthetic
/// lines, as the execution columns are rolled up.
void rollUpPlan(StatementLines& lines)
{
    for (int prefix : {3, 2, 1})
        lines.rollUp(prefix, {Column::Kolona4}, {u"000"_s});
}

Column sourceColumn(int source, const QString& subCode, Sources rule)
{
    if (source == 1 && (subCode == u"00"_s || subCode == u"01"_s))
        return Column::Kolona6;
    if (source == 1 && subCode == u"02"_s)
        return Column::Kolona7;
    if (source == 1 && subCode == u"03"_s)
        return Column::Kolona8;
    if (rule == Sources::Json)
        return source == 5 || source == 6 || source == 8 || source == 15 || source == 56 ? Column::Kolona10
                                                                                       : Column::Kolona11;
    if ((source >= 5 && source <= 8) || (source == 15 && rule == Sources::Source15Donation))
        return Column::Kolona9;
    return Column::Kolona10;
}

/// The narrowing of one ledger pass by the texts and boxes the variant reads.
QString ledgerFilter(const StatementFilters& f, bool functionalClass, bool evidenceAccount, bool lookups)
{
    QString filter;
    if (functionalClass && !f.functionalClass.isEmpty())
        filter += u" and (s.FK = "_s + db::sql::text(f.functionalClass) + u')';
    if (evidenceAccount && !f.evidenceAccount.isEmpty())
        filter += u" and (s.strEvidRacSifra = "_s + db::sql::text(f.evidenceAccount) + u')';
    if (lookups)
        filter += codeCondition(u"s.SP"_s, f.project) + codeCondition(u"s.strProgram_Sifra"_s, f.program)
                  + codeCondition(u"s.FK"_s, f.classification) + codeCondition(u"s.PASifra"_s, f.activity);
    return filter;
}

/// Adds one grouped ledger amount (dinars) to the line of its account.
void addLedgerAmount(StatementLines& lines, const QString& account, double amount, bool transfers, Column column)
{
    if (!transfers && (account.startsWith(u'7') || account.startsWith(u'8') || account.startsWith(u'9')))
        amount = -amount;
    lines.addToAccount(account, column, core::Money::fromAmount(core::RoundToThousands(amount)));
}

/// The item's share of the ledger read once: its groups summed by account,
/// source and sub-code, as the grouped query of the item would give them,
/// then rounded group by group.
void addProgramLedger(const ProgramLedger& ledger, const StatementRequest& request, const StatementVariant& variant,
                      StatementLines& lines)
{
    const StatementFilters& f = request.filters;
    auto matches = [](const QString& chosen, const QString& value) { return chosen.isEmpty() || chosen == value; };
    std::map<std::tuple<bool, QString, QString, QString>, double> sums;
    for (const ProgramLedgerGroup& g : ledger)
        if (matches(f.program, g.program) && matches(f.activity, g.activity) && matches(f.project, g.project))
            sums[{g.transfers, g.account, g.source, g.subCode}] += g.amount;
    for (const auto& [key, amount] : sums) {
        const auto& [transfers, account, source, subCode] = key;
        addLedgerAmount(lines, account, amount, transfers,
                        sourceColumn(source.trimmed().toInt(), subCode, variant.sources));
    }
}

/// One book's lines up to the closing date, ordinary and transfer accounts
/// in one pass: the lines in table order, each with its journal by key (the
/// date), summed per transfer or not, four-digit account key, source,
/// sub-code and the `extra` columns of the line; only these groups meet the
/// chart. The key of an ordinary account is its first four digits, of a
/// transfer account (49) its third to sixth, the economic account it
/// finances. `ordinary` and `transfers` narrow the two kinds of lines. The
/// columns: transfers (0/1), IzF, debit less credit, the chart account
/// followed by "00", PIF, then `extra`; one group per chart row of the key,
/// as a join of the lines would give them.
db::ResultSet readLedgerGroups(db::Connection& budzet, const QDate& closing, bool general, const QString& ordinary,
                               const QString& transfers, const QStringList& extra = {})
{
    QString lineColumns, lineGroups, groupColumns;
    for (int i = 0; i < extra.size(); ++i) {
        const QString x = u"x"_s + QString::number(i);
        lineColumns += u", s."_s + extra[i] + u" as "_s + x;
        lineGroups += u", "_s + QString::number(5 + i);
        groupColumns += u", t."_s + x;
    }
    // The lines drive the join: read in table order, each journal found by
    // its key, rather than each journal's lines by the journal index.
    const QString lines =
        u"select s.SifraKonta like '49%' as transfers, "
        u"substring(s.SifraKonta, if(s.SifraKonta like '49%', 3, 1), 4) as konto, s.IzF, s.PIF"_s
        + lineColumns
        + u", sum(s.Dug - s.Potrazivanje) as iznos from finstavke s straight_join finglava g on g.Record = s.RecGla "
          u"where g.Datum <= "_s
        + db::sql::date(closing) + u" and s.VrstaKnjige = "_s + (general ? u"'Glavna'"_s : u"'Pomocna'"_s)
        + u" and ((s.SifraKonta not like '49%'"_s + ordinary + u") or (s.SifraKonta like '49%'"_s + transfers
        + u")) group by 1, 2, 3, 4"_s + lineGroups;
    return budzet.query(u"select t.transfers, t.IzF, sum(t.iznos), concat(k.konto, '00'), t.PIF"_s + groupColumns
                        + u" from ("_s + lines + u") t join konta k on k.konto = t.konto group by t.transfers, "
                                                 u"k.konto, t.IzF, t.PIF"_s
                        + groupColumns);
}

/// The ledgers up to the closing date, grouped by account, source and
/// sub-code: ordinary accounts (revenues and receipts as credit less debit),
/// then the transfers to indirect users on the 49 accounts, whose economic
/// account is their third to sixth digit, always debit less credit. With
/// both ledgers, every general-ledger amount counts as other sources.
void addLedger(db::Connection& budzet, const StatementRequest& request, const StatementVariant& variant,
               StatementLines& lines)
{
    const StatementFilters& f = request.filters;
    if (request.programLedger && variant.books == Books::Subsidiary && !variant.leavesOutOwnTransfers
        && !variant.filterFunctionalClass && !variant.filterEvidenceAccount) {
        addProgramLedger(*request.programLedger, request, variant, lines);
        return;
    }
    const QString ownUser = db::sql::text(request.firm.planUser);
    auto add = [&](const db::ResultSet& rows, bool otherSourcesOnly) {
        for (const auto& row : rows.rows)
            addLedgerAmount(lines, row[3].toString(), row[2].toDouble(), row[0].toInt() != 0,
                            otherSourcesOnly ? Column::Kolona10
                                             : sourceColumn(row[1].toString().trimmed().toInt(), row[4].toString(),
                                                            variant.sources));
    };
    if (variant.books != Books::General) {
        QString ordinary = ledgerFilter(f, variant.filterFunctionalClass, variant.filterEvidenceAccount,
                                        variant.filterLookups);
        QString transfers = variant.filterTransfers ? ordinary : QString();
        if (variant.leavesOutOwnTransfers) {
            ordinary += u" and (s.Konto4 not like '49%' or s.sifraDir <> "_s + ownUser + u')';
            transfers += u" and s.sifraDir <> "_s + ownUser;
        }
        add(readLedgerGroups(budzet, request.closing, false, ordinary, transfers), false);
    }
    if (variant.books != Books::Subsidiary) {
        // The general ledger beside the subsidiary one is narrowed only by
        // the functional classification, and only on the ordinary accounts.
        const bool both = variant.books == Books::Both;
        add(readLedgerGroups(budzet, request.closing, true,
                             both ? ledgerFilter(f, variant.filterFunctionalClass, false, false) : QString(),
                             QString()),
            both);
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
    if (variant.indirect == Indirect::None)
        return;
    const int period = variant.laterDateIsFourthPeriod ? FilePeriod(request.closing, request.activeYear)
                                                       : ReportingPeriod(request.closing, request.activeYear);
    if (period == 0)
        return;
    const db::ResultSet rows = budzet.query(
        u"select s.OznakaOP, sum(s.kolona6), sum(s.kolona7), sum(s.kolona8), sum(s.kolona9), sum(s.kolona10), "
        u"sum(s.kolona11) from obrazac5gla g, obrazac5stavke s where g.Record = s.RecGla and g.DK is not null "
        u"and g.period "_s
        + (variant.indirect == Indirect::UpToPeriod ? u"<= "_s : u"= "_s) + db::sql::integer(period)
        + u" group by s.OznakaOP, s.Konto"_s);
    for (const auto& row : rows.rows) {
        StatementLine* line = lines.byCode(row[0].toString());
        if (!line)
            continue;
        if (variant.indirectRepublic)
            (*line)[Column::Kolona6] += amountOf(row[1]);
        (*line)[Column::Kolona7] += amountOf(row[2]);
        (*line)[Column::Kolona8] += amountOf(row[3]);
        (*line)[Column::Kolona9] += amountOf(row[4]);
        (*line)[Column::Kolona10] += amountOf(row[5]);
        if (variant.indirectSocialInsurance)
            (*line)[Column::Kolona11] += amountOf(row[6]);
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

ProgramLedger ReadProgramLedger(db::Connection& budzet, const QDate& closing)
{
    ProgramLedger ledger;
    const db::ResultSet rows = readLedgerGroups(budzet, closing, false, QString(), QString(),
                                                {u"strProgram_Sifra"_s, u"PASifra"_s, u"SP"_s});
    for (const auto& row : rows.rows)
        ledger.push_back({row[0].toInt() != 0, row[5].toString(), row[6].toString(), row[7].toString(),
                          row[3].toString(), row[1].toString(), row[4].toString(), row[2].toDouble()});
    return ledger;
}

BuildResult BuildWorkingStatement(db::Connection& budzet, const StatementRequest& request,
                                  const StatementVariant& variant)
{
    // One working statement per firm-year: a second workstation waits here
    // until the first has written its whole statement.
    db::NamedLock lock(budzet, kWorkingStatementLock);
    StatementLines lines = readEmptyForm(budzet);
    if (variant.readsPlan) {
        const std::optional<qint64> plan =
            request.konfig ? findPlan(*request.konfig, request) : std::nullopt;
        if (!plan)
            return {BuildOutcome::NoPlan, writeWorkingStatement(budzet, request, lines)};
        setPlanAmounts(*request.konfig, *plan, request, lines);
        rollUpPlan(lines);
    }
    if (variant.appropriations != Approp::None) {
        addAppropriations(budzet, request, variant, lines);
        rollUpAppropriations(lines);
    }
    addLedger(budzet, request, variant, lines);
    rollUpExecution(lines);
    if (variant.totals == Totals::Report)
        ApplyStatementTotals(lines, TotalsCodes::Report);
    else if (request.activeYear < 2007)
        ApplyStatementTotals(lines, TotalsCodes::Workbook);
    addIndirectStatements(budzet, request, variant, lines);
    return {BuildOutcome::Built, writeWorkingStatement(budzet, request, lines)};
}

} // namespace statements
