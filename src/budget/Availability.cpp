/*
 * Builds the SQL that lists or sums what draws on a budget line, and computes from it the amount
 * still available. The private piece builders describe each source table once, as column
 * expressions plus a from-where tail, under a one-digit level. HistorySql turns the same pieces
 * into listed rows and SumsSql into one total per level, so the two agree on which lines count.
 * ComputeAvailability runs the sums and combines the levels by sign. MonthlySummarySql stands
 * apart, with its own grouping per three-digit account, and shares only the smaller SQL helpers.
 */
#include "budget/Availability.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "requests/data/BudgetSql.h"
#include "schema/BudgetBalances.h"
#include "schema/CommitmentLines.h"
#include "shell/PodaciF.h"

#include <QStringList>

namespace budget {

namespace {

using namespace Qt::StringLiterals;
using Kind = AvailabilityRequest::Kind;

// One piece of the history: the rows of one level from one table.
struct Piece {
    // The level and the kind are plain texts that HistorySql quotes; the other members are
    // finished SQL and go into the statement as they stand, so any value in them must already be
    // quoted.
    QString level;
    QString kind;
    QString amount;
    QString date;      // the date column's expression (a date or a text)
    QString number;
    QString account;
    QString lineNo;
    QString sortDate;
    QString storno;
    QString paid;
    QString from;      // from ... where ...
};

// Gives a text for display only. Ordering needs the separate sortDate, because as texts
// '01.12.2024' would come before '02.01.2024'.
QString dateText(const QString& expr)
{
    return u"date_format("_s + expr + u",'%d.%m.%Y')"_s;
}

// The prefix is escaped before the closing % is added, so a wildcard inside the code matches only
// itself while the account's sub-accounts are still found: 421 matches 421 and 421100.
QString like(const QString& column, const QString& prefix)
{
    return column + u" like "_s + db::sql::text(db::sql::likePattern(prefix) + u'%');
}

// The account K, or also "49" followed by K.
QString accountOf(const QString& column, const QString& k, bool with49, bool only49 = false)
{
    // The transfer form wins over with49. For K = 421 it gives only like '49421%'.
    if (only49)
        return like(column, u"49"_s + k);
    if (!with49)
        return like(column, k);
    // The brackets are needed because callers join this with "and"; without them the "or" would
    // let lines of other budget lines in.
    return u'(' + like(column, k) + u" or "_s + like(column, u"49"_s + k) + u')';
}

// The budget line and the source of financing of request or ledger lines.
QString lineOf(const AvailabilityRequest& r, const QString& source)
{
    // The codes as the year stores them, whatever spelling the line was given in.
    const requests::BudgetCodes line = requests::StoredCodes(r.line);
    // Every column carries the alias s, so the statement using this must call its line table s.
    // The source and the codes are compared in their stored form, and the programme codes only
    // under a programme budget.
    QString c = u"s.IzF="_s + db::sql::text(requests::StoredSource(source)) + u" and s.FK="_s + db::sql::text(line.fk);
    if (r.programBudget) {
        c += u" and s.strProgram_Sifra="_s + db::sql::text(line.program) + u" and s.PASifra="_s
            + db::sql::text(line.activity) + u" and s.SP="_s + db::sql::text(line.project);
    }
    return c;
}

// The budget line of a frame row (`kvote` or `aproprijacije`).
QString frameRowOf(const AvailabilityRequest& r)
{
    const requests::BudgetCodes line = requests::StoredCodes(r.line);
    // The account must match exactly here, unlike the prefix match used for request lines, because
    // a frame row is looked up by its own account. The programme columns go through ifnull, since
    // comparing a null column would drop the row.
    QString c = u"Konto="_s + db::sql::text(r.account) + u" and FK="_s + db::sql::text(line.fk);
    if (r.programBudget) {
        c += u" and ifnull(strProgram,'')="_s + db::sql::text(line.program) + u" and ifnull(strPA,'')="_s
            + db::sql::text(line.activity) + u" and ifnull(strSP,'')="_s + db::sql::text(line.project);
    }
    return c;
}

// Adds the month columns from January on: for 3 months and suffix TK it gives
// ifnull(m1TK,0)+ifnull(m2TK,0)+ifnull(m3TK,0). A null month counts as zero instead of making the
// whole sum null. With months below 1 the result is an empty text, so callers must pass at least
// 1.
QString monthSum(const QString& suffix, int months)
{
    QStringList terms;
    for (int m = 1; m <= months; ++m)
        terms << u"ifnull(m"_s + QString::number(m) + suffix + u",0)"_s;
    return terms.join(u'+');
}

// The lines are read first, through their account's index, and each finds
// its header by key: a budget line's lines are a small part of the year's.
QString requestPiece(const QString& lines, const QString& headers)
{
    // MySQL's straight_join fixes the reading order, lines before headers. The text ends in
    // "where", so the caller must append at least one condition.
    return u" from "_s + lines + u" s straight_join "_s + headers + u" g on g.Record=s.RecFin where "_s;
}

// A commitment line counts while no change names it; a change while it is
// its line's latest (schema/CommitmentLines.h). The history marks a changed
// commitment line "1". The changed lines are found once for the statement;
// a commitment line still joins its header, as every line does: a line
// without one counts for nothing.
QString unchanged()
{
    return schema::CommitmentLineNotChangedSql(u"s"_s);
}

QString changedMark()
{
    return u"if("_s + unchanged() + u", '0', '1')"_s;
}

QString latestChange()
{
    return schema::LatestCommitmentChangeSql(u"s"_s, u"prilogstavke6"_s, false);
}

// The request history: the requests and hand-booked ledger lines of the
// account in the range, dated as the availability history dates them.
std::vector<Piece> historyPieces(const AvailabilityRequest& r)
{
    // Source 01 is fixed here, and the request's own source, month and year are not used. The
    // range is half-open: with a last day of 31.03.2024 the test is < '2024-04-01', so a time of
    // day on the last day still falls inside.
    const QString k = r.account;
    const QString line = lineOf(r, u"01"_s);
    const QString from = db::sql::text(r.from.toString(u"yyyy-MM-dd"_s));
    const QString past = db::sql::text(r.to.addDays(1).toString(u"yyyy-MM-dd"_s));
    auto inRange = [&](const QString& column) {
        return u" and "_s + column + u" >= "_s + from + u" and "_s + column + u" < "_s + past;
    };
    // Chooses the date tested for requests and transfers only. Commitments and their changes go by
    // the line's DatPl, and ledger lines by the journal's date.
    const QString header = r.approvedOnly ? u"g.DatumPlacanja"_s : u"g.DatumIsplate"_s;
    const QString empty = u"''"_s;
    return {
        {u"6"_s, u"zahtev bez preuzete obaveze"_s, u"s.Iznos"_s, dateText(u"g.DatumIsplate"_s), u"g.BrojZahteva"_s,
         u"s.EK"_s, u"s.RedniBroj"_s, u"g.DatumIsplate"_s, empty, dateText(u"g.DatumPlacanja"_s),
         requestPiece(u"prilogstavke1"_s, u"priloggla1"_s) + line + u" and "_s + accountOf(u"s.EK"_s, k, false)
             + inRange(header)},
        {u"4"_s, u"zahtev za preuzimanje obaveze"_s, u"s.Iznos"_s, dateText(u"s.DatPl"_s), u"g.BrojZahteva"_s,
         u"s.EK"_s, u"s.RedniBroj"_s, u"s.DatPl"_s, changedMark(), dateText(u"s.DatPl"_s),
         requestPiece(u"prilogstavke5"_s, u"priloggla5"_s) + line + u" and "_s + accountOf(u"s.EK"_s, k, true)
             + u" and "_s + unchanged() + inRange(u"s.DatPl"_s)},
        {u"5"_s, u"zahtev za promenu preuzete obaveze"_s, u"s.Iznos"_s, dateText(u"s.DatPl"_s), u"g.BrojZahteva"_s,
         u"s.EK"_s, u"s.RedniBroj"_s, u"s.DatPl"_s, empty, dateText(u"s.DatPl"_s),
         requestPiece(u"prilogstavke6"_s, u"priloggla6"_s) + line + u" and "_s + accountOf(u"s.EK"_s, k, true)
             + u" and "_s + latestChange() + inRange(u"s.DatPl"_s)},
        {u"3"_s, u"zahtev za transfer sredstava"_s, u"s.Iznos"_s, dateText(u"g.DatumIsplate"_s), u"g.BrojZahteva"_s,
         u"s.EK"_s, u"s.RedniBroj"_s, u"g.DatumIsplate"_s, empty, dateText(u"g.DatumPlacanja"_s),
         requestPiece(u"prilogstavke3"_s, u"priloggla3"_s) + line + u" and "_s + accountOf(u"s.EK"_s, k, false, true)
             + inRange(header)},
        {u"7"_s, u"pomocna knjiga"_s, u"ifnull(s.Potrazivanje,0)-ifnull(s.Dug,0)"_s, dateText(u"g.Datum"_s),
         u"cast(g.BrojKnjizenja as char)"_s, u"s.SifraKonta"_s, u"null"_s, u"null"_s, empty, dateText(u"g.Datum"_s),
         u" from finstavke s straight_join finglava g on g.Record=s.RecGla where "_s + line + u" and "_s
             + accountOf(u"s.SifraKonta"_s, k, true) + u" and s.prilog is null and g.VrstaKnjige='Pomocna' and "_s
             + schema::NotAClosingJournal(u"g"_s) + inRange(u"g.Datum"_s)},
    };
}

std::vector<Piece> pieces(const AvailabilityRequest& r, QString* frameSql)
{
    // Returns with frameSql untouched, so SumsSql adds no frame row for a request history.
    if (r.kind == Kind::RequestHistory)
        return historyPieces(r);
    // With the history gone, each kind but the appropriation is a quota. Quotas count source 01 up
    // to the end of the chosen month; an appropriation counts the request's own source, and its
    // pieces get no date limit.
    const bool quota = r.kind != Kind::Appropriation;
    const QString source = quota ? u"01"_s : r.source;
    const QString k = r.account;
    const QString line = lineOf(r, source);
    const QString bound = db::sql::text(PeriodBound(r.month, r.year));
    const QString before = quota ? u" < "_s + bound : QString();
    auto dated = [&](const QString& column) { return quota ? u" and "_s + column + before : QString(); };
    const QString empty = u"''"_s;
    std::vector<Piece> out;

    if (r.kind == Kind::QuotaApprovedOnly) {
        // Counts a header only when it is marked paid and its payment date lies before the bound,
        // so an approved-only quota shows money spent rather than money asked for.
        const QString paid = u" and g.Placen=1 and g.DatumPlacanja"_s + before;
        out.push_back({u"6"_s, u"zahtev bez preuzete obaveze"_s, u"s.Iznos"_s, dateText(u"g.DatumIsplate"_s),
                       u"g.BrojZahteva"_s, u"s.EK"_s, u"s.RedniBroj"_s, u"g.DatumIsplate"_s, empty,
                       dateText(u"g.DatumPlacanja"_s),
                       requestPiece(u"prilogstavke1"_s, u"priloggla1"_s) + line + u" and "_s + accountOf(u"s.EK"_s, k, false)
                           + paid});
        // Level 4 reads the payment requests made on commitments here, not the commitments
        // themselves. This branch therefore has no level 5 piece: a change to a commitment is not
        // a payment.
        out.push_back({u"4"_s, u"zahtev za plaćanje sa preuzetom obavezom"_s, u"s.Iznos"_s,
                       dateText(u"g.DatumIsplate"_s), u"g.BrojZahteva"_s, u"s.EK"_s, u"s.RedniBroj"_s,
                       u"g.DatumIsplate"_s, empty, dateText(u"g.DatumPlacanja"_s),
                       requestPiece(u"prilogstavke"_s, u"priloggla"_s) + line + u" and "_s + accountOf(u"s.EK"_s, k, true)
                           + paid});
        out.push_back({u"3"_s, u"zahtev za transfer sredstava"_s, u"s.Iznos"_s, dateText(u"g.DatumIsplate"_s),
                       u"g.BrojZahteva"_s, u"s.EK"_s, u"s.RedniBroj"_s, u"g.DatumIsplate"_s, empty,
                       dateText(u"g.DatumPlacanja"_s),
                       requestPiece(u"prilogstavke3"_s, u"priloggla3"_s) + line + u" and "_s
                           + accountOf(u"s.EK"_s, k, false, true) + paid});
    } else {
        // Requests count from the date they are due, paid or not; the payment date is only shown.
        out.push_back({u"6"_s, u"zahtev bez preuzete obaveze"_s, u"s.Iznos"_s, dateText(u"g.DatumIsplate"_s),
                       u"g.BrojZahteva"_s, u"s.EK"_s, u"s.RedniBroj"_s, u"g.DatumIsplate"_s, empty,
                       dateText(u"g.DatumPlacanja"_s),
                       requestPiece(u"prilogstavke1"_s, u"priloggla1"_s) + line + u" and "_s + accountOf(u"s.EK"_s, k, false)
                           + dated(u"g.DatumIsplate"_s)});
        // Commitments are dated line by line through DatPl, so one header may have lines inside
        // the month's bound and lines beyond it.
        out.push_back({u"4"_s, u"zahtev za preuzimanje obaveze"_s, u"s.Iznos"_s, dateText(u"s.DatPl"_s),
                       u"g.BrojZahteva"_s, u"s.EK"_s, u"s.RedniBroj"_s, u"s.DatPl"_s, changedMark(),
                       dateText(u"s.DatPl"_s),
                       requestPiece(u"prilogstavke5"_s, u"priloggla5"_s) + line + u" and "_s + accountOf(u"s.EK"_s, k, true)
                           + u" and "_s + unchanged() + dated(u"s.DatPl"_s)});
        // Pairs with the level 4 piece: a changed commitment line drops out there and its latest
        // change stands in for it here. A line of 100 changed to 80 and then to 70 counts as 70,
        // not 250. Altering one condition without the other would count the line twice or lose it.
        out.push_back({u"5"_s, u"zahtev za promenu preuzete obaveze"_s, u"s.Iznos"_s, dateText(u"s.DatPl"_s),
                       u"g.BrojZahteva"_s, u"s.EK"_s, u"s.RedniBroj"_s, u"s.DatPl"_s, empty, dateText(u"s.DatPl"_s),
                       requestPiece(u"prilogstavke6"_s, u"priloggla6"_s) + line + u" and "_s + accountOf(u"s.EK"_s, k, true)
                           + u" and "_s + latestChange() + dated(u"s.DatPl"_s)});
        // Transfers match only accounts under the 49 prefix, which is why the level 6 piece leaves
        // that prefix out.
        out.push_back({u"3"_s, u"zahtev za transfer sredstava"_s, u"s.Iznos"_s, dateText(u"g.DatumIsplate"_s),
                       u"g.BrojZahteva"_s, u"s.EK"_s, u"s.RedniBroj"_s, u"g.DatumIsplate"_s, empty,
                       dateText(quota ? u"g.DatumPlacanja"_s : u"g.DatumIsplate"_s),
                       requestPiece(u"prilogstavke3"_s, u"priloggla3"_s) + line + u" and "_s
                           + accountOf(u"s.EK"_s, k, false, true) + dated(u"g.DatumIsplate"_s)});
    }

    if (quota) {
        // Level 1 is the quota from the month columns without a suffix, for display. The frame
        // used in the calculation comes from the TK columns below.
        out.push_back({u"1"_s, u"kvota zaklj sa izabr mesecom"_s, monthSum(QString(), r.month), empty, empty,
                       u"Konto"_s, u"null"_s, u"null"_s, empty, empty, u" from kvote where "_s + frameRowOf(r)});
        // The month is compared as a number, since as text '10' would sort before '9' and October
        // would slip into September's total. The row shows its month number in place of a date.
        out.push_back({u"2"_s, u"zahtev za promenu kvote"_s, u"ifnull(s.plus,0)-ifnull(s.minus,0)"_s,
                       u"cast(s.Mesec as char)"_s, u"g.BrojZahteva"_s, u"s.EK"_s, u"s.RedniBroj"_s, u"null"_s, empty,
                       empty,
                       requestPiece(u"prilogstavke8"_s, u"priloggla8"_s) + line + u" and "_s + accountOf(u"s.EK"_s, k, false)
                           + u" and cast(s.Mesec as signed)<="_s + QString::number(r.month)});
        *frameSql = u"select "_s + monthSum(u"TK"_s, r.month) + u" from kvote where "_s + frameRowOf(r);
    } else {
        // The source picks the column: "01" gives i1 for the shown appropriation and i1TA for the
        // frame. It must therefore read as a number.
        const QString column = u"i"_s + QString::number(r.source.toInt());
        out.push_back({u"1"_s, u"aproprijacija"_s, u"ifnull("_s + column + u",0)"_s, empty, empty, u"Konto"_s,
                       u"null"_s, u"null"_s, empty, empty, u" from aproprijacije where "_s + frameRowOf(r)});
        // Changes of the appropriation carry no date condition. They are listed and summed as
        // level 2, but ComputeAvailability leaves that level out of its result.
        out.push_back({u"2"_s, u"zahtev za promenu aproprijacije"_s, u"ifnull(s.plus,0)-ifnull(s.minus,0)"_s,
                       dateText(u"g.DatumIsplate"_s), u"g.BrojZahteva"_s, u"s.EK"_s, u"s.RedniBroj"_s, u"null"_s, empty,
                       empty,
                       requestPiece(u"prilogstavke7"_s, u"priloggla7"_s) + line + u" and "_s
                           + accountOf(u"s.EK"_s, k, false)});
        *frameSql = u"select ifnull("_s + column + u"TA,0) from aproprijacije where "_s + frameRowOf(r);
    }
    // Refunds and payments booked by hand in the subsidiary ledger.
    out.push_back({u"7"_s, u"pomocna knjiga"_s, u"ifnull(s.Potrazivanje,0)-ifnull(s.Dug,0)"_s, dateText(u"g.Datum"_s),
                   u"cast(g.BrojKnjizenja as char)"_s, u"s.SifraKonta"_s, u"null"_s, u"null"_s, empty,
                   dateText(u"g.Datum"_s),
                   u" from finstavke s straight_join finglava g on g.Record=s.RecGla where "_s + line + u" and "_s
                       + accountOf(u"s.SifraKonta"_s, k, r.kind != Kind::QuotaApprovedOnly)
                       + u" and s.prilog is null and g.VrstaKnjige='Pomocna' and "_s + schema::NotAClosingJournal(u"g"_s)
                       + dated(u"g.Datum"_s)});
    return out;
}

} // namespace

// Returns the first day after the month, meant for a "<" test: month 3 of 2024 gives 2024-04-01
// and month 12 gives 2025-01-01. The zero padding keeps the text a valid ISO date.
QString PeriodBound(int month, int year)
{
    if (month >= 12)
        return QString::number(year + 1) + u"-01-01"_s;
    return QString::number(year) + u'-' + QString::number(month + 1).rightJustified(2, u'0') + u"-01"_s;
}

// Each piece yields the same ten columns in the same order, as the union requires. The frame is
// filled in by pieces but not listed.
QString HistorySql(const AvailabilityRequest& request)
{
    QString frame;
    QStringList parts;
    for (const Piece& p : pieces(request, &frame)) {
        parts << u"select "_s + db::sql::text(p.kind) + u" as vrsta, "_s + p.amount + u" as iznos, "_s + p.date
                     + u" as datum, "_s + p.number + u" as BrojZahteva, "_s + p.account + u" as Konto, "_s
                     + db::sql::text(p.level) + u" as nivo, "_s + p.lineNo + u" as RB, "_s + p.sortDate
                     + u" as dat, "_s + p.storno + u" as storno, "_s + p.paid + u" as pl"_s + p.from;
    }
    // "union all" keeps equal rows, since two lines with the same amount and date are still two
    // lines. MySQL puts nulls first, so levels without a sort date (1, 2 and 7) come before the
    // dated requests, ordered by level.
    return parts.join(u" union all "_s) + u" order by dat, nivo"_s;
}

QString SumsSql(const AvailabilityRequest& request)
{
    // Each piece is summed on its own: the server reads every piece through
    // its own indexes, which it does not do for a derived table of the union.
    QString frame;
    QStringList parts;
    for (const Piece& p : pieces(request, &frame)) {
        if (p.level == u"1"_s)
            continue; // the initial frame is shown, not counted
        // A sum over no rows is null, not zero; ComputeAvailability skips such rows.
        parts << u"select "_s + db::sql::text(p.level) + u" as nivo, sum(cast("_s + p.amount
                     + u" as decimal(20,3))) as iznos"_s + p.from;
    }
    // The frame is a scalar subquery: no matching row gives null, and more than one makes MySQL
    // reject the statement, so the frame row's condition must pick out a single row.
    if (!frame.isEmpty())
        parts << u"select 'C' as nivo, cast(("_s + frame + u") as decimal(20,3)) as iznos"_s;
    return parts.join(u" union all "_s);
}

// For each quota row gives the month's quota (TK), what was left before the month (PM), what was
// paid in it (OZP) and what is left after it (RK). With quotas of 100 for January and February, 60
// paid in January and 30 in February, February shows TK 100, PM 40, OZP 30 and RK 110.
QString MonthlySummarySql(const QString& fk, int month, int year)
{
    const QString f = db::sql::text(fk);
    const QString first = db::sql::text(month <= 1 ? QString::number(year) + u"-01-01"_s : PeriodBound(month - 1, year));
    const QString next = db::sql::text(PeriodBound(month, year));
    const QString classes = u" and left(%1,1) in ('4','5','6')"_s;
    const QString lineCond = u"s.IzF='01' and s.FK="_s + f;
    // Every kind of payment summed per three-digit account on its own (the
    // server then reads each through its own plan and keeps no large
    // temporary table): paid before the month, paid before the next month,
    // and in the month - transfers count in the month even when unpaid.
    auto sums = [&](const QString& acc, const QString& amt, const QString& d, const QString& paid,
                    const QString& inMonth, const QString& from) {
        // The from text must end in "and", because the line condition follows it directly. For
        // February 2024 beforeMonth takes dates before 1 February, beforeNext those before 1
        // March, and inMonth those between, so beforeNext already holds the month's paid lines.
        return u"select left("_s + acc + u",3) as k, sum(if("_s + paid + u" and "_s + d + u" < "_s + first + u", "_s
            + amt + u", 0)) as beforeMonth, sum(if("_s + paid + u" and "_s + d + u" < "_s + next + u", "_s + amt
            + u", 0)) as beforeNext, sum(if("_s + inMonth + u" and "_s + d + u" >= "_s + first + u" and "_s + d
            + u" < "_s + next + u", "_s + amt + u", 0)) as inMonth"_s + from + lineCond + classes.arg(acc)
            + u" group by left("_s + acc + u",3)"_s;
    };
    // Only the lines that can count are read: headers paid before the next
    // month (transfers also unpaid within the month), the server starting
    // from those headers.
    const QString paidBeforeNext = u"g.Placen=1 and g.DatumPlacanja < "_s + next;
    auto paidLines = [&](const QString& lines, const QString& headers, const QString& headerCond) {
        return u" from "_s + headers + u" g join "_s + lines + u" s on s.RecFin=g.Record where "_s + headerCond
            + u" and "_s;
    };
    // A paid condition of "1" is always true: commitment changes and ledger lines count by date
    // alone. Transfers pass it only for the month's column, so an unpaid one raises OZP but does
    // not lower RK. Ledger amounts are debit minus credit here, the reverse of the level 7 pieces,
    // because payments are added up as positive figures.
    const QString pieces
        = sums(u"s.EK"_s, u"s.Iznos"_s, u"g.DatumPlacanja"_s, u"g.Placen=1"_s, u"g.Placen=1"_s,
               paidLines(u"prilogstavke1"_s, u"priloggla1"_s, paidBeforeNext))
        + u" union all "_s
        + sums(u"s.EK"_s, u"s.Iznos"_s, u"g.DatumPlacanja"_s, u"g.Placen=1"_s, u"g.Placen=1"_s,
               paidLines(u"prilogstavke"_s, u"priloggla"_s, paidBeforeNext))
        + u" union all "_s
        + sums(u"s.EK"_s, u"s.Iznos"_s, u"s.DatPl"_s, u"1"_s, u"1"_s,
               u" from prilogstavke6 s where "_s + latestChange() + u" and s.DatPl < "_s + next + u" and "_s)
        + u" union all "_s
        + sums(u"s.EK"_s, u"s.Iznos"_s, u"g.DatumPlacanja"_s, u"g.Placen=1"_s, u"1"_s,
               paidLines(u"prilogstavke3"_s, u"priloggla3"_s,
                         u"g.DatumPlacanja < "_s + next + u" and (g.Placen=1 or g.DatumPlacanja >= "_s + first
                             + u')'))
        + u" union all "_s
        + sums(u"s.SifraKonta"_s, u"ifnull(s.Dug,0)-ifnull(s.Potrazivanje,0)"_s, u"g.Datum"_s, u"1"_s, u"1"_s,
               u" from finglava g join finstavke s on s.RecGla=g.Record where g.Datum < "_s + next
                   + u" and s.prilog is null and g.VrstaKnjige='Pomocna' and "_s + schema::NotAClosingJournal(u"g"_s)
                   + u" and "_s);
    // One account can come from several of the united sources, so they are summed again to one row
    // per account; otherwise the join below would repeat the quota row.
    const QString grouped = u"select k, sum(beforeMonth) as beforeMonth, sum(beforeNext) as beforeNext, "_s
                            u"sum(inMonth) as inMonth from ("_s
        + pieces + u") p group by k"_s;
    // January has no earlier months, and monthSum would return an empty text and leave an invalid
    // sum().
    const QString quotasBefore = month <= 1 ? u"0"_s : monthSum(u"TK"_s, month - 1);
    const QString quotasThrough = monthSum(u"TK"_s, month);
    // Starts from the quota rows, so payments on an account without one do not appear. The left
    // joins keep accounts with no payments or no name, and rows whose four figures are all zero
    // are dropped.
    return u"select q.Konto as konto, c.Naziv as kontoNaziv, q.TK, qs.qBefore - ifnull(p.beforeMonth,0) "_s
           u"as PM, ifnull(p.inMonth,0) as OZP, qs.qThrough - ifnull(p.beforeNext,0) as RK "_s
           u"from (select Konto, ifnull(m"_s
        + QString::number(month) + u"TK,0) as TK from kvote where FK="_s + f
        + u") q join (select Konto, sum("_s + quotasBefore + u") as qBefore, sum("_s + quotasThrough
        + u") as qThrough from kvote where FK="_s + f + u" group by Konto) qs on qs.Konto=q.Konto left join ("_s
        + grouped + u") p on p.k=q.Konto left join konta c on c.Konto=q.Konto where q.TK<>0 or "_s
          u"qs.qBefore - ifnull(p.beforeMonth,0)<>0 or ifnull(p.inMonth,0)<>0 or qs.qThrough - ifnull(p.beforeNext,0)<>0 "_s
          u"order by q.Konto"_s;
}

// Level 7 is credit minus debit, so a payment booked by hand is negative. With a frame of 1000,
// requests of 200, commitments of 300 and a booked payment of 50, the result is 1000 - 200 - 300 +
// (-50) = 450.
Availability ComputeAvailability(shell::TPodaciF& podaci, const AvailabilityRequest& request)
{
    podaci.budzet.ensureConnected();
    Availability a;
    for (const auto& row : podaci.budzet.query(SumsSql(request)).rows) {
        if (!row[1].isNull())
            a.levels[row[0].toString()] = core::Money::fromAmount(row[1].toDouble());
    }
    // A level with no rows is absent from the map and counts as zero.
    auto level = [&a](const char* code) {
        const auto it = a.levels.find(QString::fromLatin1(code));
        return it == a.levels.end() ? core::Money() : it->second;
    };
    // A history has no frame to draw on, so available holds the total used instead. Level 7 is
    // subtracted to turn a booked payment into a positive amount: 200 + 300 - (-50) = 550.
    if (request.kind == Kind::RequestHistory) {
        a.available = level("6") + level("4") + level("3") + level("5") - level("7");
        return a;
    }
    a.frame = level("C");
    a.available = a.frame - level("6") - level("4") - level("3") + level("7");
    if (request.kind != Kind::QuotaApprovedOnly)
        a.available -= level("5");
    return a;
}

} // namespace budget
