/*
 * Turns rows of ready SQL literals into insert statements, checks summed amounts against the
 * budget and hands out request numbers. A RowBatch is filled row by row: literals are appended to
 * one shared text and cells remember their place in it. On insert, layout resolves which cell
 * stands for each row and column, then the rows go out as a bulk insert with bound values or as
 * one statement text. GroupsFitBudget folds groups into budget lines before asking the budget
 * checks. CommandNumbers creates its named lock before it takes any number.
 */
#include "requests/lists/CommandRows.h"

#include "platform/db/BulkColumn.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/BudgetSql.h"
#include "requests/data/DraftSession.h"
#include "requests/data/RequestKinds.h"
#include "requests/data/RequestNumbers.h"
#include "schema/RequestTables.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

// Walks the row in the same order as valueList, which is what keeps names and values paired in the
// statement.
QString columnList(const RowValues& row)
{
    QStringList names;
    for (const auto& [column, value] : row)
        names << column;
    return u" ("_s + names.join(u',') + u')';
}

QString valueList(const RowValues& row)
{
    QStringList values;
    for (const auto& [column, value] : row)
        values << value;
    return u'(' + values.join(u',') + u')';
}

} // namespace

// An unknown column or a row past the end gives an invalid QVariant, so callers can read optional
// columns without testing for them first.
QVariant Cell(const db::ResultSet& rs, size_t row, const QString& name)
{
    const int i = rs.columnIndex(name);
    return i < 0 || row >= rs.rows.size() ? QVariant() : rs.rows[row][static_cast<size_t>(i)];
}

// Returns true when there are no groups, and stops at the first budget line that does not fit. The
// columns of groups are read by position: amount, account, source, then the four codes.
bool GroupsFitBudget(shell::TPodaciF& podaci, const db::ResultSet& groups, const QDate& date, bool transferAccounts,
                     const BudgetYear& year)
{
    // The groups come by account and every code; the budget line is the
    // three-digit account with the codes the edition keys it by, so groups
    // of one budget line are summed first and checked against it once.
    struct BudgetLineSum {
        QString account;
        QString source;
        BudgetCodes codes;
        core::Money amount;
    };
    // Outside the program-budget edition, program, activity and project do not separate lines; the
    // sum then carries the codes of the first group that opened it.
    const bool programBudget = BudgetEdition(podaci) == core::Edition::ProgramBudget;
    std::vector<BudgetLineSum> lines;
    for (const auto& g : groups.rows) {
        QString account = g[1].toString();
        // Keeps the last four characters and appends 11: 421211 becomes 121111, so the budget line
        // is then matched on 121. An empty account is left empty.
        if (transferAccounts && !account.isEmpty())
            account = account.right(4) + u"11"_s;
        // One budget line however a generator spelt its codes ("0000", "1").
        const QString source = StoredSource(g[2].toString());
        const BudgetCodes codes = StoredCodes({g[3].toString(), g[4].toString(), g[5].toString(), g[6].toString()});
        // Two groups such as 421211 and 421311 with equal source and codes fall on one line
        // through their first three digits, so 600 and 500 are checked as 1100 and not as two
        // amounts that might each fit alone.
        const auto same = [&](const BudgetLineSum& l) {
            return l.account.left(3) == account.left(3) && l.source == source && l.codes.fk == codes.fk
                && (!programBudget
                    || (l.codes.program == codes.program && l.codes.activity == codes.activity
                        && l.codes.project == codes.project));
        };
        auto it = std::find_if(lines.begin(), lines.end(), same);
        if (it == lines.end())
            it = lines.insert(lines.end(), {account, source, codes, {}});
        it->amount += core::Money::fromAmount(g[0].toDouble());
    }
    for (const BudgetLineSum& l : lines) {
        // An empty database name means the year kept in the current database; otherwise the
        // variants that take the year are asked.
        const bool own = year.database.isEmpty();
        // Source 01 is checked against the quota, any other source against the appropriation.
        const bool fits = l.source == u"01"_s
            ? (own ? CheckQuotaAvailable(podaci, 1, l.account, date, l.amount, l.codes)
                   : CheckQuotaAvailableIn(podaci, year, l.account, date, l.amount, l.codes))
            : (own ? CheckAppropriationAvailable(podaci, 1, l.account, date, l.amount, l.source, l.codes)
                   : CheckAppropriationAvailableIn(podaci, year, l.account, l.amount, l.source, l.codes));
        if (!fits)
            return false;
    }
    return true;
}

// Ties the release to scope, so the budget lines are let go on early returns and exceptions too.
BudgetLineHold::~BudgetLineHold()
{
    ReleaseBudgetLines(podaci_);
}

// The values are placed in the statement as they stand, so each must already be a complete SQL
// literal, quotes included.
qint64 InsertRow(db::Connection& connection, const QString& table, const RowValues& row)
{
    schema::RefuseRequestTable(table);
    connection.exec(u"insert into "_s + db::sql::tableName(table) + columnList(row) + u" values "_s + valueList(row));
    return static_cast<qint64>(connection.lastInsertId());
}

namespace {

/// The rows from which a batch sends the values its rows share once.
constexpr qsizetype kSharedValuesFrom = 16;

/// Writes at the end of a text through a pointer, the room for at most
/// `room` characters made once (a batch's rows are thousands of values).
class TextWriter {
public:
    // Grows the text by the full room and then writes through a raw pointer. No write checks the
    // bound, so room must be an upper limit, and the string must not be touched by others while
    // the writer lives, since a reallocation would leave the pointer dangling.
    TextWriter(QString& out, qsizetype room) : out_(out)
    {
        const qsizetype at = out.size();
        out.resize(at + room);
        d_ = out.data() + at;
    }
    // Cuts off the room that was not used; until this runs the string ends in unwritten
    // characters.
    ~TextWriter() { out_.truncate(d_ - out_.constData()); }
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    void put(QStringView text)
    {
        std::copy_n(text.data(), text.size(), d_);
        d_ += text.size();
    }
    void put(char16_t c) { *d_++ = QChar(c); }
    /// At most 20 characters.
    void putNumber(qsizetype n)
    {
        // Digits come out lowest first and are then written backwards: 120 is collected as 0, 2,
        // 1. The do loop makes zero yield one digit. Negative numbers are not handled.
        char16_t digits[20];
        int k = 0;
        do {
            digits[k++] = static_cast<char16_t>(u'0' + n % 10);
            n /= 10;
        } while (n > 0);
        while (k > 0)
            put(digits[--k]);
    }

private:
    QString& out_;
    QChar* d_;
};

} // namespace

void RowBatch::addRow()
{
    ++rows_;
    // The finished row's column order becomes the pattern that columnOf tries first for the new
    // row; swapping reuses both buffers.
    before_.swap(current_);
    current_.clear();
}

// Gives a column its index at first mention, so the columns of the statement stand in the order in
// which they were first named.
qsizetype RowBatch::namedColumn(const QString& column)
{
    auto it = columnAt_.constFind(column);
    if (it == columnAt_.constEnd()) {
        it = columnAt_.insert(column, columns_.size());
        columns_ << column;
    }
    return *it;
}

qsizetype RowBatch::columnOf(const QString& column)
{
    // Rows are usually filled in the same order, so the n-th value of this row is first tried as
    // the n-th column of the row before. If the last row set A, B, C and this one sets A, C, the
    // second guess (B) fails and the hash lookup finds C.
    const size_t slot = current_.size();
    if (slot < before_.size()) {
        const QString& expected = columns_[before_[slot]];
        if (expected.constData() == column.constData() || expected == column)
            return before_[slot];
    }
    return namedColumn(column);
}

// The length is whatever was appended since from, so the literal must be in text_ before this is
// called.
void RowBatch::place(qsizetype row, qsizetype column, qsizetype from)
{
    cells_.push_back({row, column, from, text_.size() - from});
}

// Needs a preceding addRow: with no row yet the cell would get row -1, which layout passes over.
void RowBatch::set(const QString& column, QStringView literal)
{
    const qsizetype c = columnOf(column);
    current_.push_back(c);
    const qsizetype from = text_.size();
    text_ += literal;
    place(rows_ - 1, c, from);
}

void RowBatch::set(qsizetype row, const QString& column, QStringView literal)
{
    if (row == rows_ - 1) {
        set(column, literal);
        return;
    }
    // An earlier row is filled in without touching current_, so the column pattern of the row in
    // progress stays aligned.
    const qsizetype c = namedColumn(column);
    const qsizetype from = text_.size();
    text_ += literal;
    place(row, c, from);
}

void RowBatch::set(const RowValues& values)
{
    for (const auto& [column, literal] : values)
        set(column, literal);
}

// Takes a raw value, unlike set, and has the literal written directly into text_ without a
// temporary string.
void RowBatch::setText(const QString& column, QStringView value)
{
    const qsizetype c = columnOf(column);
    current_.push_back(c);
    const qsizetype from = text_.size();
    db::sql::appendText(text_, value);
    place(rows_ - 1, c, from);
}

void RowBatch::setInteger(const QString& column, qint64 value)
{
    set(column, db::sql::integer(value));
}

// Stores one cell for the whole batch under row -1. It applies to rows added before or after the
// call, since layout resolves it at the end; a row's own value wins, and a second call for the
// column replaces the first.
void RowBatch::setEveryRow(const QString& column, QStringView literal)
{
    const qsizetype c = namedColumn(column);
    if (everyRow_.size() < static_cast<size_t>(columns_.size()))
        everyRow_.resize(static_cast<size_t>(columns_.size()), -1);
    const qsizetype from = text_.size();
    text_ += literal;
    everyRow_[static_cast<size_t>(c)] = static_cast<qsizetype>(cells_.size());
    place(-1, c, from);
}

void RowBatch::clear()
{
    columns_.clear();
    columnAt_.clear();
    before_.clear();
    current_.clear();
    text_.clear();
    cells_.clear();
    everyRow_.clear();
    rows_ = 0;
}

// An empty batch sends nothing and returns 0. The bulk way is tried first; when insertBulk
// declines, it has sent nothing yet, so the statement below cannot double the rows.
qint64 RowBatch::insert(db::Connection& connection, const QString& table) const
{
    schema::RefuseRequestTable(table);
    if (rows_ == 0)
        return 0;
    const Layout l = layout();
    qint64 key = 0;
    if (insertBulk(connection, table, l, key))
        return key;
    connection.exec(statement(table, l));
    return static_cast<qint64>(connection.lastInsertId());
}

db::ResultSet RowBatch::insertReturning(db::Connection& connection, const QString& table,
                                        const QString& returning) const
{
    schema::RefuseRequestTable(table);
    if (rows_ == 0)
        return {};
    // Goes by statement text whatever the size of the batch, because the rows of the returning
    // clause are needed back.
    return connection.query(statement(table, layout()) + u" returning "_s + returning);
}

// One entry per row, in row order; a null string marks a row that leaves the column out, or a
// column the batch does not know.
QStringList RowBatch::literals(const QString& column) const
{
    QStringList out;
    const auto at = columnAt_.constFind(column);
    const Layout l = layout();
    for (qsizetype r = 0; r < rows_; ++r) {
        const qsizetype cell = at == columnAt_.constEnd()
            ? -1
            : l.cellAt[static_cast<size_t>(r * columns_.size() + *at)];
        out << (cell < 0 ? QString() : valueOf(l, r, *at).toString());
    }
    return out;
}

RowBatch::Layout RowBatch::layout() const
{
    // Each row's cell of each column (-1: the row leaves it out); a column
    // set twice in a row takes its last value.
    Layout l;
    const qsizetype width = columns_.size();
    // A flat table, row by row: with 3 columns, row 2 and column 1 sit at index 7.
    l.cellAt.assign(static_cast<size_t>(rows_ * width), -1);
    // Cells are visited in the order they were set, so a later one overwrites an earlier one of
    // the same place.
    for (size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i].row >= 0)
            l.cellAt[static_cast<size_t>(cells_[i].row * width + cells_[i].column)] = static_cast<qsizetype>(i);
    // Fills just the places still empty, which is why a row's own value outranks the one given for
    // all rows.
    for (size_t c = 0; c < everyRow_.size(); ++c)
        if (everyRow_[c] >= 0)
            for (qsizetype r = 0; r < rows_; ++r)
                if (qsizetype& cell = l.cellAt[static_cast<size_t>(r * width) + c]; cell < 0)
                    cell = everyRow_[c];
    l.complete = std::find(l.cellAt.begin(), l.cellAt.end(), -1) == l.cellAt.end();
    // Small or incomplete batches leave both shared and varying empty, and that sends them to the
    // plain values list. A gap rules sharing out because only that form can write default.
    if (l.complete && rows_ >= kSharedValuesFrom)
        for (qsizetype c = 0; c < width; ++c) {
            const qsizetype firstCell = l.cellAt[static_cast<size_t>(c)];
            const QStringView value = valueOf(l, 0, c);
            bool same = true;
            // An equal cell index means a value from setEveryRow and spares the text comparison;
            // otherwise the literals are compared as written.
            for (qsizetype r = 1; r < rows_ && same; ++r)
                same = l.cellAt[static_cast<size_t>(r * width + c)] == firstCell || valueOf(l, r, c) == value;
            (same ? l.shared : l.varying).push_back(c);
        }
    return l;
}

// The place must hold a cell, not -1. The view points into text_ and lasts until the batch is
// changed.
QStringView RowBatch::valueOf(const Layout& layout, qsizetype row, qsizetype column) const
{
    const Cell& cell =
        cells_[static_cast<size_t>(layout.cellAt[static_cast<size_t>(row * columns_.size() + column)])];
    return QStringView(text_).mid(cell.from, cell.length);
}

bool RowBatch::insertBulk(db::Connection& connection, const QString& table, const Layout& l, qint64& key) const
{
    // An empty varying list means an incomplete batch or rows that are all alike; either way there
    // is nothing to bind.
    if (rows_ < kBulkRows || l.varying.empty())
        return false;
    std::vector<db::BulkColumn> values(l.varying.size());
    // One literal that its bulk column does not accept makes the whole batch fall back to
    // statement text, before anything is sent.
    for (size_t i = 0; i < l.varying.size(); ++i)
        for (qsizetype r = 0; r < rows_; ++r)
            if (!values[i].add(valueOf(l, r, l.varying[i])))
                return false;
    QString sql = u"insert into "_s + db::sql::tableName(table) + u" ("_s;
    for (const qsizetype c : l.varying)
        sql += columns_[c] + u',';
    for (const qsizetype c : l.shared)
        sql += columns_[c] + u',';
    sql.chop(1);
    sql += u") values ("_s;
    // Bound columns come first in the name list, the placeholders and values alike. With a and b
    // varying and c shared as 5 the tail reads (a,b,c) values (?,?,5).
    for (size_t i = 0; i < l.varying.size(); ++i)
        sql += u"?,"_s;
    for (const qsizetype c : l.shared) {
        sql += valueOf(l, 0, c);
        sql += u',';
    }
    sql.chop(1);
    sql += u')';
    key = connection.insertBulk(sql, values);
    return true;
}

// Builds one of two forms. With a varying, b shared as 7 and table t, the first reads: insert into
// t (a,b) with v (n,c0) as (values (0,1),(1,2)) select c0,7 from v order by n, here cut to two
// rows. The other form is a plain values list.
QString RowBatch::statement(const QString& table, const Layout& l) const
{
    const qsizetype width = columns_.size();
    const std::vector<qsizetype>& cellAt = l.cellAt;
    const auto valueOf = [&](qsizetype row, qsizetype column) { return this->valueOf(l, row, column); };
    const auto lengthAt = [&](qsizetype row, qsizetype column) {
        return cells_[static_cast<size_t>(cellAt[static_cast<size_t>(row * width + column)])].length;
    };
    QString sql;
    sql += u"insert into "_s;
    sql += db::sql::tableName(table);
    // A batch whose rows all name every column sends the values its rows
    // share once: the server parses each literal of a VALUES list, so a
    // column of the same value in every row (the document's codes, dates,
    // the user) costs as much as one that varies. The rows go into a value
    // list of the varying columns, numbered to keep their order, and the
    // shared values are selected beside them.
    if (!l.varying.empty() && !l.shared.empty()) {
        const std::vector<qsizetype>& varying = l.varying;
        const std::vector<qsizetype>& shared = l.shared;
        sql += u" ("_s;
        for (const qsizetype c : varying)
            sql += columns_[c] + u',';
        for (const qsizetype c : shared)
            sql += columns_[c] + u',';
        sql.chop(1);
        sql += u") with v (n"_s;
        for (const qsizetype c : varying)
            sql += u",c"_s + QString::number(c);
        sql += u") as (values "_s;
        {
            // Per row 23 characters cover two brackets, the comma between rows and up to 20 digits
            // of the row number; each varying value adds one comma and its own length.
            qsizetype room = rows_ * (23 + static_cast<qsizetype>(varying.size()));
            for (qsizetype r = 0; r < rows_; ++r)
                for (const qsizetype c : varying)
                    room += lengthAt(r, c);
            // and the select list after them
            qsizetype tail = 64 + 16 * width;
            for (const qsizetype c : shared)
                tail += lengthAt(0, c);
            // Reserved ahead so the select list can normally be appended without moving a long
            // text; the tail is an estimate, and a longer one merely grows the string.
            sql.reserve(sql.size() + room + tail);
            // The enclosing block ends the writer, and so trims the string, before the select list
            // is appended.
            TextWriter w(sql, room);
            for (qsizetype r = 0; r < rows_; ++r) {
                if (r > 0)
                    w.put(u',');
                w.put(u'(');
                w.putNumber(r);
                for (const qsizetype c : varying) {
                    w.put(u',');
                    w.put(valueOf(r, c));
                }
                w.put(u')');
            }
        }
        sql += u") select "_s;
        for (const qsizetype c : varying)
            sql += u'c' + QString::number(c) + u',';
        for (const qsizetype c : shared) {
            sql += valueOf(0, c);
            sql += u',';
        }
        sql.chop(1);
        sql += u" from v order by n"_s;
        return sql;
    }
    sql += u" ("_s + columns_.join(u',') + u") values "_s;
    {
        const QStringView fallback = u"default";
        // Two brackets, a comma between rows and a comma per value; the lengths of the values are
        // added below and must match what is written.
        qsizetype room = rows_ * (3 + width);
        for (qsizetype r = 0; r < rows_; ++r)
            for (qsizetype c = 0; c < width; ++c)
                room += cellAt[static_cast<size_t>(r * width + c)] < 0 ? fallback.size() : lengthAt(r, c);
        TextWriter w(sql, room);
        for (qsizetype r = 0; r < rows_; ++r) {
            w.put(r == 0 ? u"(" : u",(");
            for (qsizetype c = 0; c < width; ++c) {
                if (c > 0)
                    w.put(u',');
                // The test for -1 comes before valueOf, which would otherwise index with it;
                // default lets the database fill the column.
                w.put(cellAt[static_cast<size_t>(r * width + c)] < 0 ? fallback : valueOf(r, c));
            }
            w.put(u')');
        }
    }
    return sql;
}

// Rows may name different columns: the batch takes the union, and a row without one of them gets
// its default.
RowBatch RowBatch::of(const QList<RowValues>& rows)
{
    RowBatch batch;
    for (const RowValues& row : rows) {
        batch.addRow();
        batch.set(row);
    }
    return batch;
}

qint64 InsertRows(db::Connection& connection, const QString& table, const QList<RowValues>& rows)
{
    return RowBatch::of(rows).insert(connection, table);
}

// The lock is made in the initialiser list, before the constructor's query and any call of take,
// and is held as a member for as long as the object lives.
CommandNumbers::CommandNumbers(shell::TPodaciF& podaci, const QString& headerTable)
    : podaci_(podaci)
    , table_(headerTable)
    , lock_(std::make_unique<db::NamedLock>(podaci.budzet, RequestNumber::lockName(headerTable)))
{
    // The limit of 0 fetches the column names without any row.
    const db::ResultSet columns =
        podaci.budzet.query(u"select * from "_s + db::sql::identifier(headerTable) + u" limit 0"_s);
    keepsDisplay_ = columns.columnIndex(u"strBrojZahtevaDispl"_s) >= 0;
}

CommandNumbers::~CommandNumbers() = default;

// Draws the next number for the session's prefix, has it checked, and keeps its text in last_
// before returning the columns for the header row.
RowValues CommandNumbers::take()
{
    const QString& prefix = podaci_.session().RequestPrefix;
    const qint64 n = CheckRequestNumber(RequestNumber::next(podaci_.budzet, table_, prefix), prefix);
    last_ = RequestNumberText(n);
    return numberColumns(n);
}

const QString& CommandNumbers::prefix() const
{
    return podaci_.session().RequestPrefix;
}

RowValues CommandNumbers::numberColumns(qint64 n) const
{
    const QString text = RequestNumberText(n);
    const QString suffix = YearSuffix(podaci_);
    RowValues row{{u"BrojZahteva"_s, db::sql::text(text)},
                  {u"BrojNaloga"_s, db::sql::integer(n)},
                  {u"strBrojZahtevaSuf"_s, db::sql::text(suffix)}};
    // Not each header table has this column, and naming a missing one would make the insert fail.
    if (keepsDisplay_)
        row.append({u"strBrojZahtevaDispl"_s, db::sql::text(RequestNumberDisplay(text, suffix))});
    return row;
}

} // namespace requests
