/*
 * Moves, marks, finds and deletes the requests and commitments of one closing document, in the
 * active year's database or another year's. All the work runs over one table of header, lines and
 * links names, with the SQL built as text and each table name qualified by its year. A move copies
 * the columns both years share, gives each header a new number, carries the new commitment numbers
 * into the requests that quote them, and deletes the source rows last. Nothing here begins or
 * commits a transaction, so a move that throws halfway relies on the caller's unit to undo it.
 */
#include "compensations/ClosingRequestYears.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/DocumentIdentity.h"
#include "requests/data/RequestKinds.h"
#include "requests/data/RequestNumbers.h"
#include "requests/data/RequestWrites.h"
#include "requests/lists/CommandRows.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

/// The request tables a closing writes, commitments first (the requests
/// under them draw on their lines): header, lines and the lines' links.
struct RequestTables {
    const char16_t* header;
    const char16_t* lines;
    // Being null is also how MoveClosingRequests tells the commitment tables from the request
    // tables.
    const char16_t* links; ///< none for commitments
};
// The order matters twice: MoveClosingRequests must pass the commitments first to know their new
// numbers, and DeleteClosingRequestsIn picks the entries by position.
constexpr RequestTables kTables[] = {{u"priloggla5", u"prilogstavke5", nullptr},
                                     {u"priloggla", u"prilogstavke", u"prilogveza"},
                                     {u"priloggla1", u"prilogstavke1", u"prilogveza1"}};

/// The columns of `table` in `where` that a statement writes (not the
/// generated ones), in their order.
QStringList writableColumns(db::Connection& c, const RequestYear& where, const QString& table)
{
    // An empty name must be resolved here, because information_schema is filtered by a literal
    // schema name and has no notion of the current database.
    const QString database = where.database.isEmpty() ? c.database() : where.database;
    const db::ResultSet rs =
        c.query(u"select column_name from information_schema.columns where table_schema="_s + db::sql::text(database)
                + u" and table_name="_s + db::sql::text(table)
                + u" and extra not like '%GENERATED%' order by ordinal_position"_s);
    QStringList columns;
    for (const auto& r : rs.rows)
        columns << r[0].toString();
    return columns;
}

/// The columns both years' tables have, less `left` (compared without case).
QStringList copiedColumns(db::Connection& c, const RequestYear& from, const RequestYear& to, const QString& table,
                          const QStringList& left)
{
    // Lower-cased once, so that the lookup below ignores case although the two years may spell a
    // column differently.
    QStringList target;
    for (const QString& column : writableColumns(c, to, table))
        target << column.toLower();
    // Order and spelling follow `from`. A column that only one of the years has is dropped without
    // notice, so its value does not travel.
    QStringList copied;
    for (const QString& column : writableColumns(c, from, table))
        if (target.contains(column.toLower()) && !left.contains(column, Qt::CaseInsensitive))
            copied << column;
    return copied;
}

// `alias` brings its own dot: "g." qualifies each column with g, an empty one leaves the names
// bare.
QString selectOf(const QStringList& columns, const QString& alias)
{
    QStringList qualified;
    for (const QString& column : columns)
        qualified << alias + db::sql::identifier(column);
    return qualified.join(u", "_s);
}

} // namespace

QString RequestYear::table(const QString& name) const
{
    // The firm's year databases are named by the program ("Kor1God2025"):
    // plain identifiers, as the request writer takes a qualified table.
    return database.isEmpty() ? name : database + u'.' + name;
}

// Looks at headers only and stops at the first table with a match, so a commitment alone is
// enough.
bool HasClosingRequests(db::Connection& c, const requests::DocumentIdentity& document, const RequestYear& where)
{
    for (const RequestTables& t : kTables)
        if (!c.query(u"select Record from "_s + where.table(QString::fromUtf16(t.header)) + u" where "_s
                     + document.rowsIn(where.year) + u" limit 1"_s)
                 .rows.empty())
            return true;
    return false;
}

void MoveClosingRequests(shell::TPodaciF& podaci, const requests::DocumentIdentity& document, const RequestYear& from,
                         const RequestYear& to, const QDate& paid)
{
    db::Connection& c = podaci.budzet;
    const QString prefix = podaci.session().RequestPrefix;
    // The last two digits of the target year: 2026 gives "26".
    const QString suffix = QString::number(to.year).right(2);
    const QString targetDatabase = to.database.isEmpty() ? c.database() : to.database;
    // Filled during the commitment pass and read during the request passes. A number it does not
    // hold is kept as it stands.
    QHash<QString, QString> commitments; // a commitment's number in `from`, its number in `to`
    for (const RequestTables& t : kTables) {
        const QString header = QString::fromUtf16(t.header), lines = QString::fromUtf16(t.lines);
        const bool commitment = t.links == nullptr;
        // The columns left out are set anew below, and would otherwise appear twice in the row.
        // Record and DatumPlacanja are not carried over at all: the old key and payment day do not
        // follow the request.
        const QStringList headerColumns =
            copiedColumns(c, from, to, header,
                          {u"Record"_s, u"BrojZahteva"_s, u"BrojNaloga"_s, u"strBrojZahtevaSuf"_s,
                           u"strBrojZahtevaDispl"_s, u"GodinaDod"_s, u"Placen"_s, u"DatumPlacanja"_s, u"DatumIsplate"_s});
        const bool displayed = writableColumns(c, to, header).contains(u"strBrojZahtevaDispl"_s, Qt::CaseInsensitive);
        const QStringList lineColumns = copiedColumns(c, from, to, lines, {u"Record"_s, u"RecFin"_s});
        // The two fixed columns come first, so shared column i is found at index i + 2. Ordering
        // by Record numbers the copies in the order of the originals.
        const db::ResultSet headers = c.query(u"select g.Record, g.BrojZahteva, "_s + selectOf(headerColumns, u"g."_s)
                                              + u" from "_s + from.table(header) + u" g where "_s
                                              + document.rowsIn(from.year, u"g."_s) + u" order by g.Record"_s);
        if (headers.rows.empty())
            continue;
        // Taken before the first number is read, and only for a series that has something to move.
        requests::HoldCommandLock(podaci, requests::RequestNumber::lockName(header), targetDatabase);
        for (const auto& h : headers.rows) {
            // Asked for inside the loop, after the previous header has been written, so that each
            // number takes the earlier ones into account.
            const qint64 number =
                requests::CheckRequestNumber(requests::RequestNumber::next(c, to.table(header), prefix), prefix);
            const QString text = requests::RequestNumberText(number);
            requests::RowValues row;
            for (qsizetype i = 0; i < headerColumns.size(); ++i) {
                const QString& column = headerColumns[i];
                QVariant value = h[static_cast<size_t>(i + 2)];
                // A header naming its commitment must follow the renumbering: if commitment 15 was
                // rewritten as 3, a request quoting 15 now quotes 3.
                if (column.compare(u"strBrojZahtevaPO"_s, Qt::CaseInsensitive) == 0)
                    value = commitments.value(value.toString(), value.toString());
                row.append({column, db::sql::value(value)});
            }
            // The copy starts unpaid whatever the original was; MarkClosingRequests sets the mark
            // and its date separately.
            row << requests::RowValues{{u"BrojZahteva"_s, db::sql::text(text)},
                                       {u"BrojNaloga"_s, db::sql::integer(number)},
                                       {u"strBrojZahtevaSuf"_s, db::sql::text(suffix)},
                                       {u"GodinaDod"_s, document.yearIn(to.year)},
                                       {u"Placen"_s, u"0"_s},
                                       {u"DatumIsplate"_s, db::sql::date(paid)}};
            if (displayed)
                row.append({u"strBrojZahtevaDispl"_s, db::sql::text(requests::RequestNumberDisplay(text, suffix))});
            // Keyed by the old number as text, the form in which the request headers and lines are
            // looked up.
            if (commitment)
                commitments.insert(h[1].toString(), text);
            const qint64 key = requests::WriteRequestHeader(podaci, to.table(header), row);
            // Lines are found by the old header's Record and attached to the new one through
            // `key`. Link rows are not copied, since they point at line Records of `from`.
            const db::ResultSet stored = c.query(u"select "_s + selectOf(lineColumns, {}) + u" from "_s
                                                 + from.table(lines) + u" where RecFin="_s
                                                 + db::sql::integer(h[0].toLongLong()) + u" order by Record"_s);
            QList<requests::RowValues> rows;
            for (const auto& l : stored.rows) {
                requests::RowValues line{{u"RecFin"_s, db::sql::integer(key)}};
                for (qsizetype i = 0; i < lineColumns.size(); ++i) {
                    const QString& column = lineColumns[i];
                    QVariant value = l[static_cast<size_t>(i)];
                    // A request's line draws on its commitment's number in `to`.
                    if (!commitment && column.compare(u"BrojZahteva"_s, Qt::CaseInsensitive) == 0)
                        value = commitments.value(value.toString(), value.toString());
                    // A commitment's line falls due on the day it is paid.
                    if (commitment && column.compare(u"DatPl"_s, Qt::CaseInsensitive) == 0)
                        value = paid;
                    // Here the day is text without a year: 5 March becomes "05.03".
                    if (commitment && column.compare(u"DatumPlacanja"_s, Qt::CaseInsensitive) == 0)
                        value = paid.toString(u"dd.MM"_s);
                    line.append({column, db::sql::value(value)});
                }
                rows << line;
            }
            // A header without lines is still moved, just with no call for lines.
            if (!rows.isEmpty())
                requests::WriteRequestLines(podaci, to.table(lines), rows);
        }
    }
    // Only after every table is written, because the lines are read from `from` header by header.
    DeleteClosingRequestsIn(c, document, from);
}

void MarkClosingRequests(db::Connection& c, const requests::DocumentIdentity& document, const RequestYear& where,
                         const std::optional<QDate>& date)
{
    // Mark and date change together, so clearing the mark also empties the date. Tables without
    // rows of the document are simply unaffected.
    for (const RequestTables& t : kTables)
        c.exec(u"update "_s + where.table(QString::fromUtf16(t.header)) + u" set Placen="_s
               + (date ? u"1"_s : u"0"_s) + u", DatumPlacanja="_s + (date ? db::sql::date(*date) : u"null"_s)
               + u" where "_s + document.rowsIn(where.year));
}

void DeleteClosingRequestsIn(db::Connection& c, const requests::DocumentIdentity& document, const RequestYear& where)
{
    // The requests before the commitments they draw on.
    for (const RequestTables& t : {kTables[1], kTables[2], kTables[0]}) {
        const QString header = where.table(QString::fromUtf16(t.header));
        const QString lines = where.table(QString::fromUtf16(t.lines));
        // Shared by the three deletes, which is why each of them calls the header `g`.
        const QString of = u" where "_s + document.rowsIn(where.year, u"g."_s);
        // Links go before lines and lines before headers: each delete reaches its rows by joining
        // up to the header, so removing a header first would leave its lines and links behind,
        // unreachable.
        if (t.links)
            c.exec(u"delete v from "_s + where.table(QString::fromUtf16(t.links)) + u" v join "_s + lines
                   + u" s on v.RecGla=s.Record join "_s + header + u" g on s.RecFin=g.Record"_s + of);
        c.exec(u"delete s from "_s + lines + u" s join "_s + header + u" g on s.RecFin=g.Record"_s + of);
        c.exec(u"delete g from "_s + header + u" g"_s + of);
    }
}

} // namespace compensations
