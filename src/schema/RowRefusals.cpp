#include "schema/RowRefusals.h"

#include "platform/core/Cp1250.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "schema/CodeForms.h"
#include "schema/CommitmentLines.h"
#include "schema/DrawnAmounts.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace schema {

namespace {

/// The session variable a writer's mark sets (RowWriterMark).
const QString kWriterVariable = QStringLiteral("@brenvik_writer");

QString writerValue(RowWriter writer)
{
    switch (writer) {
    case RowWriter::Posting:
        return QStringLiteral("posting");
    case RowWriter::YearClosing:
        return QStringLiteral("closing");
    case RowWriter::Reposting:
        return QStringLiteral("reposting");
    }
    return {};
}

/// The session does not write as `writer`.
QString notWriting(RowWriter writer)
{
    return QStringLiteral("coalesce(") + kWriterVariable + QStringLiteral(", '') <> '") + writerValue(writer) + u'\'';
}

/// The session writes as no writer at all.
QString noWriter()
{
    return kWriterVariable + QStringLiteral(" is null");
}

/// The statements that refuse the row with `message`. The message travels
/// as its code page 1250 bytes, so that the trigger's text is ASCII (the
/// start compares it with what the program makes), and the server hands the
/// bytes back as they are to the program's latin1 session. It goes through
/// a variable: the server keeps a character set introducer of a literal
/// out of the statement it shows, which the start would then find changed.
QString refuse(const QString& message)
{
    return QStringLiteral("set @brenvik_refusal = convert(x'") + QString::fromLatin1(core::toCp1250(message).toHex())
        + QStringLiteral("' using latin1); signal sqlstate '") + db::kRowRefusalState
        + QStringLiteral("' set message_text = @brenvik_refusal");
}

/// How a column is compared when a row changes: as stored, or in the one
/// form its kind is kept in (so that a writer putting stored rows in form
/// changes nothing).
enum class Compare {
    Plain,
    LineCode,  ///< program, program activity, project (CodeForms.h)
    TwoDigit,  ///< source of financing, sub-codes
    LineNumber ///< the number of a commitment line as text (CommitmentLines.h)
};

struct Column {
    QString name;
    Compare compare = Compare::Plain;
};

QString valueOf(const QString& row, const Column& c)
{
    const QString column = row + QStringLiteral(".`") + c.name + u'`';
    switch (c.compare) {
    case Compare::Plain:
        return column;
    case Compare::LineCode:
        return CodeFormSql(CodeKind::LineCode, column);
    case Compare::TwoDigit:
        return CodeFormSql(CodeKind::TwoDigit, column);
    case Compare::LineNumber:
        return CommitmentLineKeySql(column);
    }
    return column;
}

/// The condition that an update leaves `columns` as they were.
QString unchanged(const std::vector<Column>& columns)
{
    QStringList same;
    for (const Column& c : columns)
        same << valueOf(QStringLiteral("OLD"), c) + QStringLiteral(" <=> ") + valueOf(QStringLiteral("NEW"), c);
    return u'(' + same.join(QStringLiteral(" and ")) + u')';
}

std::vector<Column> operator+(std::vector<Column> a, const std::vector<Column>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// The budget codes of a request line: its budget line.
const std::vector<Column>& lineCodes()
{
    static const std::vector<Column> codes = {{QStringLiteral("EK")},
                                              {QStringLiteral("FK")},
                                              {QStringLiteral("IzF"), Compare::TwoDigit},
                                              {QStringLiteral("PIF"), Compare::TwoDigit},
                                              {QStringLiteral("PEK"), Compare::TwoDigit},
                                              {QStringLiteral("SP"), Compare::LineCode},
                                              {QStringLiteral("strProgram_Sifra"), Compare::LineCode},
                                              {QStringLiteral("PASifra"), Compare::LineCode}};
    return codes;
}

/// A request kind's tables, and what of its lines is the request: what a
/// closed year keeps as it is (a line's marks still change).
struct RequestTables {
    QString header, lines;
    std::vector<Column> lineColumns;
};

const std::vector<RequestTables>& requestTables()
{
    static const std::vector<RequestTables> all = [] {
        const std::vector<Column> base = std::vector<Column>{{QStringLiteral("RecFin")}, {QStringLiteral("Iznos")}}
            + lineCodes();
        const std::vector<Column> drawn = {{QStringLiteral("BrojZahteva")},
                                           {QStringLiteral("PodRB"), Compare::LineNumber}};
        const std::vector<Column> frame = {{QStringLiteral("plus")}, {QStringLiteral("minus")}};
        return std::vector<RequestTables>{
            {QStringLiteral("priloggla"), QStringLiteral("prilogstavke"), base + drawn},
            {QStringLiteral("priloggla1"), QStringLiteral("prilogstavke1"), base},
            {QStringLiteral("priloggla3"), QStringLiteral("prilogstavke3"), base},
            {QStringLiteral("priloggla4"), QStringLiteral("prilogstavke4"), base + std::vector<Column>{{QStringLiteral("BrojZahteva")}}},
            {QStringLiteral("priloggla5"), QStringLiteral("prilogstavke5"),
             base + std::vector<Column>{{QStringLiteral("RedniBroj")}, {QStringLiteral("DatPl")}}},
            {QStringLiteral("priloggla6"), QStringLiteral("prilogstavke6"),
             base + std::vector<Column>{{QStringLiteral("DatPl")}} + drawn},
            {QStringLiteral("priloggla7"), QStringLiteral("prilogstavke7"), base + frame},
            {QStringLiteral("priloggla8"), QStringLiteral("prilogstavke8"),
             base + frame + std::vector<Column>{{QStringLiteral("Mesec")}}},
        };
    }();
    return all;
}

/// What of the header of `lines` is the request: its key, number and date,
/// but the date of a commitment or a change, whose lines carry their own
/// (the header's is only the day it was entered, filled in when empty).
std::vector<Column> headerColumns(const QString& lines)
{
    std::vector<Column> columns = {{QStringLiteral("Record")}, {QStringLiteral("BrojZahteva")}};
    if (lines != QStringLiteral("prilogstavke5") && lines != QStringLiteral("prilogstavke6"))
        columns.push_back({QStringLiteral("DatumIsplate")});
    return columns;
}

/// What of a ledger line is its booking (its description and the open
/// items' matching marks still change).
const std::vector<Column>& ledgerLineColumns()
{
    static const std::vector<Column> columns = [] {
        std::vector<Column> c = {{QStringLiteral("RecGla")},        {QStringLiteral("SifraKonta")},
                                 {QStringLiteral("Dug")},           {QStringLiteral("Potrazivanje")},
                                 {QStringLiteral("Kurs")},          {QStringLiteral("VrstaKnjige")},
                                 {QStringLiteral("SifraPartnera")}, {QStringLiteral("SifProj")},
                                 {QStringLiteral("sifraDir")},      {QStringLiteral("SifraIndir")},
                                 {QStringLiteral("prilog")},        {QStringLiteral("prilogBr")},
                                 {QStringLiteral("BrZahteva")},     {QStringLiteral("PodRB"), Compare::LineNumber},
                                 {QStringLiteral("VrstaDod")},      {QStringLiteral("RecFinDod")},
                                 {QStringLiteral("GodinaDod")},     {QStringLiteral("DatumValute")}};
        return c + lineCodes();
    }();
    return columns;
}

/// Where a journal stands: its book, document code and dates.
const std::vector<Column>& journalPlace()
{
    static const std::vector<Column> columns = {{QStringLiteral("Datum")},
                                                {QStringLiteral("DatumValute")},
                                                {QStringLiteral("VrstaKnjige")},
                                                {QStringLiteral("SifraDokumenta")}};
    return columns;
}

/// What of a journal's header is the journal: where it stands, what made
/// it and its totals.
const std::vector<Column>& journalColumns()
{
    static const std::vector<Column> columns = journalPlace()
        + std::vector<Column>{{QStringLiteral("VrstaDod")}, {QStringLiteral("RecFinDod")}, {QStringLiteral("GodinaDod")},
                              {QStringLiteral("dug")},      {QStringLiteral("potrazuje")}};
    return columns;
}

/// The closed year's refusal, the first of every trigger here: for a
/// session that is not the closing's, when `also` holds too.
struct ClosedYearFirst {
    QString also;
};

/// Reads whether the subsidiary book holds the closing journal into the
/// session, kept for the statement's start (`now(6)`, the same for every
/// row of one statement, a later one for the next statement); a session
/// whose clock was set (`set timestamp`, by a replay of a log), or a
/// statement past its first minute, keeps nothing.
QString readClosedForStatement()
{
    return QStringLiteral("set @brenvik_closed = ") + SubsidiaryBookClosedSql(QStringLiteral("`finglava`"))
        + QStringLiteral(", @brenvik_closed_at = if(timestampdiff(second, now(6), sysdate(6)) between 0 and 60, now(6), "
                         "null)");
}

/// The trigger's statement: refused in a closed year (`closed`), else by
/// the first of `others` whose condition holds (with `othersWhen`, only
/// when that holds too); none refuses nothing.
///
/// Whether the year is closed is read once a statement: the first row the
/// refusal applies to reads the book, the statement's other rows take the
/// kept answer. A statement of thousands of rows (an import, a generator) thus
/// reads the book once, not once a row; under read committed its rows read
/// the same book anyway. The read is a statement of its own, which the
/// other rows do not run: the server sets up every subquery of a trigger's
/// statement that it runs, read or not. For the same reason `others` go in
/// an IF of their own under `othersWhen`, so that a writer it excludes runs
/// none of their reads. A BEGIN … END block, which the script reader keeps
/// whole up to its END.
QString firstRefusal(const ClosedYearFirst& closed, const std::vector<std::pair<QString, QString>>& others = {},
                     const QString& othersWhen = {})
{
    const QString applies = notWriting(RowWriter::YearClosing)
        + (closed.also.isEmpty() ? QString() : QStringLiteral(" and ") + closed.also);
    QString chain;
    for (const auto& [condition, message] : others)
        chain += (chain.isEmpty() ? QStringLiteral("if ") : QStringLiteral(" elseif ")) + condition
            + QStringLiteral(" then ") + refuse(message) + u';';
    if (!chain.isEmpty())
        chain = u' ' + (othersWhen.isEmpty() ? chain : QStringLiteral("if ") + othersWhen + QStringLiteral(" then ") + chain
                                                           + QStringLiteral(" end if;"))
            + QStringLiteral(" end if;");
    return QStringLiteral("begin if ") + applies + QStringLiteral(" then if not (@brenvik_closed_at <=> now(6)) then ")
        + readClosedForStatement() + QStringLiteral("; end if; if @brenvik_closed then ") + refuse(kYearClosed)
        + QStringLiteral("; end if; end if;") + chain + QStringLiteral(" end");
}

/// Whether `row` (a ledger line or a journal) is in the subsidiary book.
QString subsidiary(const QString& row)
{
    return row + QStringLiteral(".`VrstaKnjige` = 'Pomocna'");
}

// --- a commitment line a payment draws on -----------------------------------

/// The text under which payments name line `row` of a commitment.
QString lineKeyOf(const QString& row)
{
    return CommitmentLineKeySql(QStringLiteral("cast(") + row + QStringLiteral(".`RedniBroj` as char)"));
}

/// The payment lines that draw on commitment line `row` (of prilogstavke5),
/// read (and held) under a shared lock by their index: a payment another
/// workstation is writing on it is waited for, and one that comes after
/// waits for this unit.
QString paymentsOnLine(const QString& select, const QString& row)
{
    return QStringLiteral("(select ") + select
        + QStringLiteral(" from `priloggla5` g force index (`PRIMARY`) straight_join `prilogstavke` p force index "
                         "(`idx_prilogstavke_zahtev_iznos`) on p.`BrojZahteva` = g.`BrojZahteva` where g.`Record` = ")
        + row + QStringLiteral(".`RecFin` and g.`BrojZahteva` <> '' and p.`PodRB` = ") + lineKeyOf(row)
        + QStringLiteral(" lock in share mode)");
}

QString linePaid(const QString& row)
{
    return QStringLiteral("exists") + paymentsOnLine(QStringLiteral("1"), row);
}

/// What the payments draw on line `row`, in cents as they count.
QString drawnOnLine(const QString& row)
{
    return paymentsOnLine(QStringLiteral("coalesce(sum(") + DrawnCentsSql(QStringLiteral("p")) + QStringLiteral("), 0)"),
                          row);
}

/// Whether a payment line names the commitment `row` (of priloggla5) by its
/// number, read under a shared lock as above.
QString commitmentPaid(const QString& row)
{
    return u'(' + row + QStringLiteral(".`BrojZahteva` <> '' and exists(select 1 from `prilogstavke` p force index "
                                       "(`idx_prilogstavke_zahtev_iznos`) where p.`BrojZahteva` = ")
        + row + QStringLiteral(".`BrojZahteva` lock in share mode))");
}

// --- a posted journal -------------------------------------------------------

/// Whether the ledger line `row` was written by a request's posting.
QString fromRequest(const QString& row)
{
    return row + QStringLiteral(".`prilog` is not null");
}

/// Whether the ledger line `row` was written by a posting that marks its
/// lines, or sits in a journal whose header a posting marked.
QString fromPosting(const QString& row)
{
    return QStringLiteral("(coalesce(") + row + QStringLiteral(".`VrstaDod`, '') <> '' or exists(select 1 from "
                                                             "`finglava` h where h.`Record` = ")
        + row + QStringLiteral(".`RecGla` and coalesce(h.`VrstaDod`, '') <> ''))");
}

/// Whether the journal `row` has lines a request's posting wrote. The read
/// goes by the journal's own lines alone: a range that took the request
/// mark too would read (and, in a deletion, wait for) the first line of the
/// next journal, which another workstation may be writing while it waits
/// for a balance row this unit holds.
QString hasRequestLines(const QString& row)
{
    return QStringLiteral("exists(select 1 from `finstavke` s force index (`recgla`) where s.`RecGla` = ") + row
        + QStringLiteral(".`Record` and if(s.`prilog` is null, 0, 1) = 1)");
}

QString journalOfPosting(const QString& row)
{
    return QStringLiteral("coalesce(") + row + QStringLiteral(".`VrstaDod`, '') <> ''");
}

// --- the triggers -----------------------------------------------------------

KeptTrigger refusing(const QString& table, const char* event, const QString& body)
{
    KeptTrigger t{table + QStringLiteral("_odbij_b") + QLatin1Char(event[0]), table, QString::fromLatin1(event), body,
                  QStringLiteral("before")};
    t.stepsAside = false;
    return t;
}

std::vector<KeptTrigger> requestTriggers(const RequestTables& r)
{
    const ClosedYearFirst closed;
    const bool commitments = r.lines == QStringLiteral("prilogstavke5");
    std::vector<KeptTrigger> out;

    // The header.
    const ClosedYearFirst headerChanged{QStringLiteral("not ") + unchanged(headerColumns(r.lines))};
    std::vector<std::pair<QString, QString>> headerUpdate;
    std::vector<std::pair<QString, QString>> headerDelete;
    if (commitments) {
        headerUpdate.emplace_back(QStringLiteral("not (cast(OLD.`BrojZahteva` as binary) <=> cast(NEW.`BrojZahteva` as "
                                                 "binary)) and ")
                                      + commitmentPaid(QStringLiteral("OLD")),
                                  kCommitmentPaid);
        headerDelete.emplace_back(commitmentPaid(QStringLiteral("OLD")), kCommitmentPaid);
    }
    out.push_back(refusing(r.header, "insert", firstRefusal(closed)));
    out.push_back(refusing(r.header, "update", firstRefusal(headerChanged, headerUpdate)));
    out.push_back(refusing(r.header, "delete", firstRefusal(closed, headerDelete)));

    // The lines.
    const ClosedYearFirst lineChanged{QStringLiteral("not ") + unchanged(r.lineColumns)};
    std::vector<std::pair<QString, QString>> lineUpdate;
    std::vector<std::pair<QString, QString>> lineDelete;
    if (commitments) {
        // Moved: to another commitment, line number, account or budget code.
        // The accounts mapped anew over the whole year move its payments
        // with it.
        const std::vector<Column> key = std::vector<Column>{{QStringLiteral("RecFin")}, {QStringLiteral("RedniBroj")}}
            + lineCodes();
        lineUpdate.emplace_back(notWriting(RowWriter::Reposting) + QStringLiteral(" and not ") + unchanged(key)
                                    + QStringLiteral(" and ") + linePaid(QStringLiteral("OLD")),
                                kCommitmentPaid);
        lineUpdate.emplace_back(DrawnCentsSql(QStringLiteral("NEW")) + QStringLiteral(" < ")
                                    + DrawnCentsSql(QStringLiteral("OLD")) + QStringLiteral(" and ")
                                    + DrawnCentsSql(QStringLiteral("NEW")) + QStringLiteral(" < ")
                                    + drawnOnLine(QStringLiteral("OLD")),
                                kCommitmentExceeded);
        lineDelete.emplace_back(linePaid(QStringLiteral("OLD")), kCommitmentPaid);
    }
    out.push_back(refusing(r.lines, "insert", firstRefusal(closed)));
    out.push_back(refusing(r.lines, "update", firstRefusal(lineChanged, lineUpdate)));
    out.push_back(refusing(r.lines, "delete", firstRefusal(closed, lineDelete)));
    return out;
}

std::vector<KeptTrigger> ledgerTriggers()
{
    const QString posting = noWriter();
    const auto generated = [&](const QString& row) {
        return u'(' + fromRequest(row) + QStringLiteral(" or ") + fromPosting(row) + u')';
    };
    const QString changed = QStringLiteral("not ") + unchanged(ledgerLineColumns());
    std::vector<KeptTrigger> out;
    out.push_back(refusing(
        QStringLiteral("finstavke"), "insert",
        firstRefusal(ClosedYearFirst{subsidiary(QStringLiteral("NEW"))},
                     {{fromRequest(QStringLiteral("NEW")), kRequestLineGenerated},
                      {fromPosting(QStringLiteral("NEW")), kPostedJournalChanged}},
                     posting)));
    out.push_back(refusing(
        QStringLiteral("finstavke"), "update",
        firstRefusal(ClosedYearFirst{changed + QStringLiteral(" and (") + subsidiary(QStringLiteral("OLD"))
                                     + QStringLiteral(" or ") + subsidiary(QStringLiteral("NEW")) + u')'},
                     {{changed + QStringLiteral(" and (")
                           + fromRequest(QStringLiteral("OLD")) + QStringLiteral(" or ") + fromRequest(QStringLiteral("NEW"))
                           + u')',
                       kRequestLineGenerated},
                      {changed + QStringLiteral(" and (")
                           + generated(QStringLiteral("OLD")) + QStringLiteral(" or ") + generated(QStringLiteral("NEW"))
                           + u')',
                       kPostedJournalChanged}},
                     posting)));
    out.push_back(refusing(
        QStringLiteral("finstavke"), "delete",
        firstRefusal(ClosedYearFirst{subsidiary(QStringLiteral("OLD"))},
                     {{fromRequest(QStringLiteral("OLD")), kRequestLineGenerated},
                      {fromPosting(QStringLiteral("OLD")), kPostedJournalDeleted}},
                     posting)));

    const QString journalChanged = QStringLiteral("not ") + unchanged(journalColumns());
    out.push_back(refusing(
        QStringLiteral("finglava"), "insert",
        firstRefusal(ClosedYearFirst{subsidiary(QStringLiteral("NEW"))},
                     {{journalOfPosting(QStringLiteral("NEW")), kPostedJournalChanged}},
                     posting)));
    out.push_back(refusing(
        QStringLiteral("finglava"), "update",
        firstRefusal(ClosedYearFirst{journalChanged + QStringLiteral(" and (") + subsidiary(QStringLiteral("OLD"))
                                     + QStringLiteral(" or ") + subsidiary(QStringLiteral("NEW")) + u')'},
                     {{journalChanged + QStringLiteral(" and (")
                           + journalOfPosting(QStringLiteral("OLD")) + QStringLiteral(" or ")
                           + journalOfPosting(QStringLiteral("NEW")) + u')',
                       kPostedJournalChanged},
                      // A journal of a request posting takes lines typed by
                      // hand (its totals follow them), but stays where it
                      // was posted.
                      {QStringLiteral("not ") + unchanged(journalPlace()) + QStringLiteral(" and ")
                           + hasRequestLines(QStringLiteral("OLD")),
                       kPostedJournalChanged}},
                     posting)));
    out.push_back(refusing(
        QStringLiteral("finglava"), "delete",
        firstRefusal(ClosedYearFirst{subsidiary(QStringLiteral("OLD"))},
                     {{journalOfPosting(QStringLiteral("OLD")), kPostedJournalDeleted},
                      {hasRequestLines(QStringLiteral("OLD")), kRequestJournalDeleted}},
                     posting)));
    return out;
}

/// Which writer's mark each connection of this thread carries, innermost
/// last (a connection is used by one thread at a time).
thread_local std::vector<std::pair<const db::Connection*, RowWriter>> rowWriterMarks;

void setMark(db::Connection& c, const RowWriter* writer)
{
    c.exec(QStringLiteral("set ") + kWriterVariable + QStringLiteral(" = ")
           + (writer ? u'\'' + writerValue(*writer) + u'\'' : QStringLiteral("NULL")));
}

} // namespace

QString SubsidiaryBookClosedSql(const QString& finglava)
{
    return QStringLiteral("exists(select 1 from ") + finglava + QStringLiteral(" where `SifraDokumenta` = '")
        + kClosingJournalCode + QStringLiteral("' and `VrstaKnjige` = 'Pomocna')");
}

const KeptTable& RowRefusalsTable()
{
    static const KeptTable table = [] {
        KeptTable t = MarkOnlyTable(kRowRefusalsTable, 1);
        for (const RequestTables& r : requestTables()) {
            t.sources << r.header << r.lines;
            for (KeptTrigger& trigger : requestTriggers(r))
                t.triggers.push_back(std::move(trigger));
        }
        t.sources << QStringLiteral("finglava") << QStringLiteral("finstavke");
        for (KeptTrigger& trigger : ledgerTriggers())
            t.triggers.push_back(std::move(trigger));
        // The locked reads go by these indexes: a read that went by another
        // would lock (and wait for) the rows it passes.
        t.indexes = {{QStringLiteral("prilogstavke"), QStringLiteral("idx_prilogstavke_zahtev_iznos"),
                      QStringLiteral("BrojZahteva"), {QStringLiteral("PodRB"), QStringLiteral("Iznos")}}};
        // Nothing is counted: the refusals hold from the moment they are made.
        t.count = [](const QString&) { return QStringList(); };
        return t;
    }();
    return table;
}

RowWriterMark::RowWriterMark(db::Connection& c, RowWriter writer)
    : c_(c)
{
    c_.ensureConnected();
    setMark(c_, &writer);
    rowWriterMarks.emplace_back(&c_, writer);
}

RowWriterMark::~RowWriterMark()
{
    for (auto it = rowWriterMarks.rbegin(); it != rowWriterMarks.rend(); ++it)
        if (it->first == &c_) {
            rowWriterMarks.erase(std::next(it).base());
            break;
        }
    const RowWriter* before = nullptr;
    for (auto it = rowWriterMarks.rbegin(); it != rowWriterMarks.rend(); ++it)
        if (it->first == &c_) {
            before = &it->second;
            break;
        }
    try {
        if (c_.isConnected())
            setMark(c_, before);
    } catch (...) {
        // A mark that stayed would let the session's later writes through.
        c_.disconnect();
    }
}

} // namespace schema
