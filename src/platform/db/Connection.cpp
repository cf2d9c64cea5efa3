/*
 * Runs SQL over one MySQL session and keeps track of what that session holds. Statements sent as
 * text go through send(), prepared ones through prepare(); both call the insert guard, wait for a
 * background read and tell the observer before they touch the handle. noteWork() reads the first
 * word of a statement to keep holdsWork_, explicitUnit_ and commits_ in step with the server's
 * transaction. Results come back whole, row by row to a sink, through a RowCursor, or as first
 * rows with the rest read on another thread. The handle serves one result at a time, so each path
 * reads its result out before the next statement.
 */
#include "platform/db/Connection.h"
#include "platform/db/BulkColumn.h"
#include "platform/db/HeldWork.h"
#include "platform/db/InsertGuard.h"
#include "platform/db/NamedLock.h"
#include "platform/db/PendingRows.h"
#include "platform/db/SessionSetting.h"
#include "platform/db/RawRows.h"
#include "platform/db/SqlLiteral.h"

#include "platform/core/Cp1250.h"
#include "platform/db/DbError.h"

#include <mysql.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

#include <QDate>
#include <QList>
#include <QDateTime>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTime>

namespace db {

namespace {

MYSQL* handle(void* p)
{
    return static_cast<MYSQL*>(p);
}

/// Stands for the calling thread (Connection::usedByThisThread()).
const void* thisThread()
{
    // Each living thread has its own copy of the tag, so its address tells threads apart without
    // asking the system for an id. The value is never read.
    static thread_local const char tag = 0;
    return &tag;
}

/// The statement's bytes; a character the stored text cannot hold fails
/// the statement before it is sent, never reaches the server as a '?'.
QByteArray statementBytes(const QString& sql)
{
    try {
        return core::toCp1250(sql);
    } catch (const core::OutsideCodePage& e) {
        throw DbError(e.message(), 0, QString(), sql);
    }
}

ColumnInfo columnInfo(const MYSQL_FIELD& f);

// Maps the server's column type to the program's. A decimal goes by its scale: decimal(10,0) is an
// Integer, decimal(12,2) a Float. Types not listed, such as char and varchar, are Text.
FieldType fieldType(const MYSQL_FIELD& f)
{
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
    case MYSQL_TYPE_BIT:
        return FieldType::Integer;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return f.decimals == 0 ? FieldType::Integer : FieldType::Float;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return FieldType::Float;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return FieldType::Date;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return FieldType::DateTime;
    case MYSQL_TYPE_TIME:
        return FieldType::Time;
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
        // text columns report BLOB types with a non-binary character set
        return f.charsetnr == 63 ? FieldType::Blob : FieldType::Text;
    default:
        return FieldType::Text;
    }
}

ColumnInfo columnInfo(const MYSQL_FIELD& f)
{
    ColumnInfo c;
    // Straight from the client library's buffers: a result of 153 columns
    // is described on every open of a list.
    c.name = core::fromCp1250(f.name, static_cast<qsizetype>(f.name_length));
    // The table the column really comes from, not its alias in the statement; empty for a
    // calculated column.
    c.table = core::fromCp1250(f.org_table, static_cast<qsizetype>(f.org_table_length));
    c.type = fieldType(f);
    c.size = static_cast<int>(f.length);
    c.decimals = static_cast<int>(f.decimals);
    c.notNull = (f.flags & NOT_NULL_FLAG) != 0;
    c.primaryKey = (f.flags & PRI_KEY_FLAG) != 0;
    c.autoIncrement = (f.flags & AUTO_INCREMENT_FLAG) != 0;
    // The server flags the lack of a default, so the test is turned round.
    c.hasDefault = (f.flags & NO_DEFAULT_VALUE_FLAG) == 0;
    return c;
}

/// Reads and drops the further results of multi-result statements (CALL);
/// false when one of them failed.
bool dropMoreResults(MYSQL* m)
{
    // mysql_next_result() gives 0 for a further result, -1 for none and a positive number for an
    // error. Unlike drainResults() this touches no Connection member and does not throw, so the
    // reader thread of queryFirstRows() can call it too.
    while (mysql_more_results(m)) {
        if (mysql_next_result(m) > 0)
            return false;
        if (MYSQL_RES* extra = mysql_store_result(m))
            mysql_free_result(extra);
    }
    return true;
}

/// The error of the handle's last call, thrown.
[[noreturn]] void throwHandleError(MYSQL* m, const QString& sql)
{
    throwServerError(core::fromCp1250(QByteArray(mysql_error(m))), mysql_errno(m),
                     QString::fromLatin1(mysql_sqlstate(m)), sql);
}

} // namespace

int ResultSet::columnIndex(const QString& name) const
{
    // The first match wins when a join returns two columns of the same name.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QVariant ResultSet::scalar() const
{
    // A result without rows and one without columns both give an invalid QVariant, so a caller
    // need not test for rows first.
    if (rows.empty() || rows.front().empty())
        return QVariant();
    return rows.front().front();
}

Connection::Connection(QString name)
    : name_(std::move(name))
    , user_(thisThread())
{
    heldwork::connectionMade(*this);
}

Connection::~Connection()
{
    // Goes first: it waits for a background read and reports the end of the session while the
    // object is still whole. Only then does heldwork hear that the connection itself is gone.
    disconnect();
    heldwork::connectionGone(*this);
}

bool Connection::usedByThisThread() const
{
    return user_ == thisThread();
}

bool Connection::inTransaction() const
{
    // An open unit counts even before its first statement. Otherwise held work counts only where
    // the server keeps it open: with auto-commit on and no explicit begin, an update sets
    // holdsWork_ but is already committed, so the answer is false.
    return openUnits_ > 0 || (holdsWork_ && (!autoCommit_ || explicitUnit_));
}

bool Connection::isConnected() const
{
    return mysql_ != nullptr;
}

void Connection::connect()
{
    disconnect();
    // Converted before mysql_init(), so a character that cannot be encoded throws while there is
    // no handle to free.
    const QByteArray u = statementBytes(params_.user);
    const QByteArray p = statementBytes(params_.password);
    const QByteArray d = statementBytes(params_.database);
    MYSQL* m = mysql_init(nullptr);
    if (!m)
        throw DbError(QStringLiteral("Out of memory"));
    const unsigned int protocol = MYSQL_PROTOCOL_TCP;
    mysql_options(m, MYSQL_OPT_PROTOCOL, &protocol);
    // The session is declared latin1 while the bytes are code page 1250. Both take one byte for a
    // character, and the conversion to and from Unicode is done on this side, by core::toCp1250()
    // and core::fromCp1250().
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "latin1");
    const unsigned int timeout = 10;
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);

    // "localhost" would mean the default socket; the program always speaks TCP.
    QString host = params_.host.trimmed();
    if (host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        host = QStringLiteral("127.0.0.1");
    const QByteArray h = host.toUtf8();
    if (!mysql_real_connect(m, h.constData(), u.constData(), p.constData(),
                            d.isEmpty() ? nullptr : d.constData(), params_.port, nullptr,
                            CLIENT_MULTI_RESULTS)) {
        // The error is copied out before mysql_close(), which frees the handle that holds it.
        const QString message = core::fromCp1250(QByteArray(mysql_error(m)));
        const unsigned int code = mysql_errno(m);
        const QString state = QString::fromLatin1(mysql_sqlstate(m));
        mysql_close(m);
        throwServerError(message, code, state, QString());
    }
    // Set only once the server has accepted the login, so isConnected() stays false after a failed
    // attempt, and set before the settings, because exec() refuses to send without a handle.
    mysql_ = m;
    applySessionSettings();
}

// A new session starts with the server's defaults, so everything the program relies on is sent
// again at each connect: SQL mode, isolation level, the auto-commit mode last chosen and the
// variables kept by setSessionVariable().
void Connection::applySessionSettings()
{
    exec(QStringLiteral("SET SESSION sql_mode='") + kProgramSqlMode + u'\'');
    exec(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    exec(QStringLiteral("SET SESSION autocommit=") + (autoCommit_ ? u'1' : u'0'));
    for (const auto& [name, value] : sessionVariables_)
        exec(QStringLiteral("SET ") + name + QStringLiteral("=") + QString::number(value));
}

void Connection::setSessionVariable(const QString& name, qint64 value)
{
    // The name is put into the SQL text as it stands, so it has to be "@" followed by a plain
    // identifier.
    if (!sql::isIdentifier(name.mid(1)) || !name.startsWith(u'@'))
        throw DbError(QStringLiteral("Not a user variable: ") + name);
    // The value is kept here as well as on the server. Setting it while not connected sends
    // nothing; the next connect() does. Setting the value already kept sends nothing either.
    auto kept = std::find_if(sessionVariables_.begin(), sessionVariables_.end(),
                             [&](const auto& v) { return v.first == name; });
    if (kept != sessionVariables_.end() && kept->second == value)
        return;
    if (kept == sessionVariables_.end())
        kept = sessionVariables_.insert(sessionVariables_.end(), {name, value});
    kept->second = value;
    if (isConnected())
        exec(QStringLiteral("SET ") + name + QStringLiteral("=") + QString::number(value));
}

// Answers from the kept list without asking the server, so a change made by other SQL is not seen
// here.
std::optional<qint64> Connection::sessionVariable(const QString& name) const
{
    for (const auto& [kept, value] : sessionVariables_)
        if (kept == name)
            return value;
    return std::nullopt;
}

void Connection::ensureConnected()
{
    // Looks only at the handle and does not ask the server: a session that has dropped unnoticed
    // shows at the next statement.
    if (!isConnected())
        connect();
}

void Connection::settle()
{
    if (!pending_)
        return;
    // Taken out of pending_ before the wait, because disconnect() below calls settle() again and
    // must then find nothing to wait for.
    const std::shared_ptr<PendingRows> reader = std::move(pending_);
    reader->wait();
    // The owner of the rows hears of a failed read; a lost connection is
    // closed here, as fail() does.
    try {
        if (const std::exception_ptr e = reader->error())
            std::rethrow_exception(e);
    } catch (const ConnectionLost&) {
        disconnect();
    } catch (...) {
    }
}

// The order matters: the reader thread and an open cursor both use the handle, so the thread is
// waited for and the cursor's result freed before mysql_close(). The transaction state is cleared
// with the session, since the server rolls back what was not committed.
void Connection::disconnect()
{
    settle();
    if (cursor_) {
        mysql_free_result(static_cast<MYSQL_RES*>(cursor_));
        cursor_ = nullptr;
    }
    if (mysql_) {
        mysql_close(handle(mysql_));
        mysql_ = nullptr;
        holdsWork_ = false;
        explicitUnit_ = false;
        openUnits_ = 0;
        unitDoomed_ = false;
    }
    // The server gave the session's locks back with it.
    NamedLock::transactionEnded(*this);
    heldwork::sessionEnded(*this);
}

void Connection::setAutoCommit(bool on)
{
    // The mode is remembered even when not connected and applied by the next connect(). The commit
    // is counted here because noteWork() takes a "set" for a mere read and would miss it.
    const bool wasOn = autoCommit_;
    autoCommit_ = on;
    if (isConnected()) {
        exec(QStringLiteral("SET SESSION autocommit=") + (on ? u'1' : u'0'));
        // Turning auto-commit on commits the open transaction.
        if (on && !wasOn) {
            ++commits_;
            holdsWork_ = false;
            explicitUnit_ = false;
        }
    }
}

// Throws the handle's last error. Message, code and state are copied first, because codes 2006
// (server has gone away) and 2013 (connection lost during a query) close the handle; after them
// isConnected() is false and ensureConnected() opens a new session.
void Connection::fail(const QString& sql)
{
    MYSQL* m = handle(mysql_);
    const QString message = core::fromCp1250(QByteArray(mysql_error(m)));
    const unsigned int code = mysql_errno(m);
    const QString state = QString::fromLatin1(mysql_sqlstate(m));
    if (code == 2006 || code == 2013)
        disconnect();
    throwServerError(message, code, state, sql);
}

void Connection::guardInsert(const QByteArray& bytes) const
{
    // Called before the statement is sent, so a guard that throws keeps the insert from reaching
    // the server. A GuardedInsertsOpen in force lets inserts pass without the call.
    if (!insertGuard_ || GuardedInsertsOpen::open())
        return;
    if (const QString table = InsertedTable(bytes); !table.isEmpty())
        insertGuard_(table);
}

// Prepares a statement and hands it to the caller, who closes it or passes it to failStatement().
// It does not call noteWork(), since preparing changes nothing on the server; a caller that goes
// on to execute has to do that itself, as insertBulk() does.
void* Connection::prepare(const QString& sql, const QByteArray& bytes)
{
    guardInsert(bytes);
    settle();
    // Tested after settle(), which may have closed a connection lost during the background read.
    if (!mysql_)
        throw ConnectionLost(QStringLiteral("Not connected to the database"), 2006, QStringLiteral("HY000"), sql);
    if (observer_)
        observer_(bytes);
    MYSQL_STMT* stmt = mysql_stmt_init(handle(mysql_));
    if (!stmt)
        fail(sql);
    ++statements_;
    user_ = thisThread();
    if (mysql_stmt_prepare(stmt, bytes.constData(), static_cast<unsigned long>(bytes.size())) != 0)
        failStatement(stmt, sql);
    return stmt;
}

// A prepared statement keeps its error in its own handle, so it is read from there, before the
// statement is closed. The statement is closed first and the connection, if lost, after it.
void Connection::failStatement(void* statement, const QString& sql)
{
    auto* stmt = static_cast<MYSQL_STMT*>(statement);
    const QString message = core::fromCp1250(QByteArray(mysql_stmt_error(stmt)));
    const unsigned int code = mysql_stmt_errno(stmt);
    const QString state = QString::fromLatin1(mysql_stmt_sqlstate(stmt));
    mysql_stmt_close(stmt);
    if (code == 2006 || code == 2013)
        disconnect();
    throwServerError(message, code, state, sql);
}

quint64 Connection::exec(const QString& sql)
{
    // Run as a query so that a statement that returns rows is read to its end as well, leaving the
    // handle free for the next one.
    const ResultSet rs = query(sql);
    (void)rs;
    return mysql_ ? mysql_affected_rows(handle(mysql_)) : 0;
}

quint64 Connection::execBytes(const QByteArray& sql)
{
    // The text of the statement is built only when an error needs it.
    send(sql, QString());
    // Fetched only after send(), whose settle() may have closed the handle; send() throws then, so
    // here it is not null.
    MYSQL* m = handle(mysql_);
    if (MYSQL_RES* res = mysql_store_result(m))
        mysql_free_result(res);
    else if (mysql_field_count(m) != 0)
        fail(core::fromCp1250(sql.left(1000)));
    drainResults(QString());
    return mysql_affected_rows(m);
}

// The one way for a statement's text to the server. While a RowCursor is open the handle still
// carries its rows, and a second statement would fail in the client library, so it is refused as a
// programming error. A null `sql` means the text was not built: an error then quotes the first
// 1000 bytes.
void Connection::send(const QByteArray& bytes, const QString& sql)
{
    if (cursor_)
        throw std::logic_error("a statement was sent while the rows of another were being read");
    guardInsert(bytes);
    settle();
    // Checked after settle() for the same reason as in prepare().
    if (!mysql_)
        throw ConnectionLost(QStringLiteral("Not connected to the database"), 2006, QStringLiteral("HY000"),
                             sql.isNull() ? core::fromCp1250(bytes.left(1000)) : sql);
    if (observer_)
        observer_(bytes);
    ++statements_;
    user_ = thisThread();
    noteWork(bytes);
    if (mysql_real_query(handle(mysql_), bytes.constData(), static_cast<unsigned long>(bytes.size())) != 0)
        fail(sql.isNull() ? core::fromCp1250(bytes.left(1000)) : sql);
}

// Reads the results that follow the first one, as a CALL sends them, and drops their rows. Until
// the last has been read the client library refuses a new statement on the handle. An error in one
// of them is thrown by fail().
void Connection::drainResults(const QString& sql)
{
    MYSQL* m = handle(mysql_);
    while (mysql_more_results(m)) {
        if (mysql_next_result(m) > 0)
            fail(sql);
        if (MYSQL_RES* extra = mysql_store_result(m))
            mysql_free_result(extra);
    }
}

// The common path of query(), queryRaw() and streamRows(). `columns` is filled before the first
// row, so a sink can rely on it. Buffered, the whole result is in memory first and `count` is its
// number of rows; unbuffered, rows come straight from the network and `count` is 0, as the total
// is not known yet.
void Connection::fetch(const QString& sql, std::vector<ColumnInfo>& columns, const RowSink& row, bool buffered)
{
    send(statementBytes(sql), sql);
    MYSQL* m = handle(mysql_);
    MYSQL_RES* res = buffered ? mysql_store_result(m) : mysql_use_result(m);
    // No result means one of two things: with a field count of 0 the statement returns no rows,
    // such as an update; with any other count the result could not be read.
    if (!res) {
        if (mysql_field_count(m) != 0)
            fail(sql);
    } else {
        const unsigned int n = mysql_num_fields(res);
        MYSQL_FIELD* fields = mysql_fetch_fields(res);
        columns.reserve(n);
        for (unsigned int i = 0; i < n; ++i)
            columns.push_back(columnInfo(fields[i]));
        const size_t count = buffered ? mysql_num_rows(res) : 0;
        try {
            while (MYSQL_ROW r = mysql_fetch_row(res))
                row(r, mysql_fetch_lengths(res), count);
        } catch (...) {
            mysql_free_result(res); // reads what is left of an unbuffered result
            throw;
        }
        // An unbuffered result that broke off ends the rows early.
        const bool broken = !buffered && mysql_errno(m) != 0;
        mysql_free_result(res);
        if (broken)
            fail(sql);
    }
    drainResults(sql);
}

// Rows reach the sink as they arrive and are not gathered, so memory does not grow with the
// result. The cells hold only for the length of the call, and the sink must not run a statement on
// this connection, which still has rows to read.
void Connection::streamRows(const QString& sql, std::vector<ColumnInfo>& columns, const CellSink& row)
{
    fetch(
        sql, columns, [&row](const char* const* cells, const unsigned long* lengths, size_t) { row(cells, lengths); },
        false);
}

RowCursor Connection::openRows(const QString& sql)
{
    return RowCursor(*this, sql);
}

RowCursor::RowCursor(Connection& connection, QString sql) : connection_(&connection), sql_(std::move(sql))
{
    connection.send(statementBytes(sql_), sql_);
    MYSQL* m = handle(connection.mysql_);
    MYSQL_RES* res = mysql_use_result(m);
    // A statement without a result leaves cursor_ null, so the first next() returns false.
    if (!res) {
        if (mysql_field_count(m) != 0)
            connection.fail(sql_);
        connection.drainResults(sql_);
        return;
    }
    const unsigned int n = mysql_num_fields(res);
    MYSQL_FIELD* fields = mysql_fetch_fields(res);
    columns_.reserve(n);
    for (unsigned int i = 0; i < n; ++i)
        columns_.push_back(columnInfo(fields[i]));
    // Set last, once the columns are read. From here send() refuses other statements until next()
    // reaches the end or close() runs.
    connection.cursor_ = res;
}

// The result belongs to the Connection, not to the cursor; clearing the other's connection_ keeps
// its destructor from closing the result the new cursor is still reading.
RowCursor::RowCursor(RowCursor&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)), sql_(std::move(other.sql_)),
      columns_(std::move(other.columns_)), cells_(other.cells_), lengths_(other.lengths_)
{
}

RowCursor::~RowCursor()
{
    close();
}

// Steps to the next row, whose cells point into the client library's buffer and hold until the
// following call. The library returns no row both at the end and on an error, so mysql_errno()
// decides: an error is thrown, a true end frees the result and returns false, as do later calls.
bool RowCursor::next()
{
    if (!connection_ || !connection_->cursor_)
        return false;
    auto* res = static_cast<MYSQL_RES*>(connection_->cursor_);
    if (MYSQL_ROW r = mysql_fetch_row(res)) {
        cells_ = r;
        lengths_ = mysql_fetch_lengths(res);
        return true;
    }
    cells_ = nullptr;
    lengths_ = nullptr;
    MYSQL* m = handle(connection_->mysql_);
    // A result that broke off ends the rows early.
    const bool broken = mysql_errno(m) != 0;
    if (broken) {
        connection_->cursor_ = nullptr; // the handle is unusable: fail() closes it
        mysql_free_result(res);
        connection_->fail(sql_);
    }
    // Cleared before the drain, because a failure there may disconnect, and disconnect() frees
    // whatever cursor_ still points to.
    connection_->cursor_ = nullptr;
    mysql_free_result(res);
    connection_->drainResults(sql_);
    return false;
}

// Ends a cursor before its last row; after the last row there is nothing left to do. The unread
// rows are still fetched and dropped, which takes time on a large result. The Connection has to
// outlive the cursor, which holds a plain pointer to it.
void RowCursor::close() noexcept
{
    if (!connection_ || !connection_->cursor_)
        return;
    auto* res = static_cast<MYSQL_RES*>(connection_->cursor_);
    connection_->cursor_ = nullptr;
    mysql_free_result(res); // reads what is left of the result
    try {
        connection_->drainResults(sql_);
    } catch (...) {
        // A failure of a further result is the next statement's to meet.
    }
}

// Returns the first `count` rows at once and leaves the others to a thread, handed out through
// `rest`. `rest` stays empty when the result ends sooner: with count 100, a result of 40 rows is
// read here to its end. A result of exactly 100 does start the thread, since its end has not been
// seen, and that delivers an empty step.
RawResult Connection::queryFirstRows(const QString& sql, size_t count, std::shared_ptr<PendingRows>* rest)
{
    rest->reset();
    send(statementBytes(sql), sql);
    MYSQL* m = handle(mysql_);

    RawResult rs;
    // Unbuffered, so that the first rows are there before the server has sent them all.
    MYSQL_RES* res = mysql_use_result(m);
    if (!res) {
        if (mysql_field_count(m) != 0)
            fail(sql);
        if (!dropMoreResults(m))
            fail(sql);
        return rs;
    }
    const unsigned int n = mysql_num_fields(res);
    MYSQL_FIELD* fields = mysql_fetch_fields(res);
    std::vector<FieldType> types;
    for (unsigned int i = 0; i < n; ++i) {
        rs.columns.push_back(columnInfo(fields[i]));
        types.push_back(rs.columns.back().type);
    }
    rs.rows = RawRows(types);
    rs.rows.reserve(count);
    while (rs.rows.size() < count) {
        MYSQL_ROW r = mysql_fetch_row(res);
        if (!r) {
            const bool failed = mysql_errno(m) != 0;
            if (failed)
                fail(sql); // the connection is unusable after a failed read
            mysql_free_result(res);
            if (!dropMoreResults(m))
                fail(sql);
            return rs;
        }
        rs.rows.append(r, mysql_fetch_lengths(res));
    }

    // The rest is read on a thread of its own while the caller shows these
    // rows; nothing else uses the handle until settle() has waited for it.
    pending_ = std::make_shared<PendingRows>([m, res, types, sql](PendingRows& out) {
        // The client library wants each thread that uses it set up and ended; the scope guard does
        // the latter also when the read throws. The lambda holds copies and no `this`, so the
        // thread touches the handle but no member of the Connection.
        mysql_thread_init();
        const auto end = qScopeGuard([] { mysql_thread_end(); });
        // Rows are handed over in steps of 2000: 4500 further rows arrive as 2000, 2000 and 500.
        constexpr size_t kStep = 2000;
        RawRows step(types);
        step.reserve(kStep);
        // Rows nobody wants any more are still fetched, only not kept: the handle takes no new
        // statement until the result has been read to its end.
        while (MYSQL_ROW r = mysql_fetch_row(res)) {
            if (out.discarded())
                continue;
            step.append(r, mysql_fetch_lengths(res));
            if (step.size() >= kStep) {
                out.deliver(std::move(step));
                // The old block was moved away, so a new one with the same column types takes its
                // place.
                step = RawRows(types);
                step.reserve(kStep);
            }
        }
        if (mysql_errno(m) != 0)
            throwHandleError(m, sql); // settle() closes a lost connection
        mysql_free_result(res);
        out.deliver(std::move(step));
        if (!dropMoreResults(m))
            throwHandleError(m, sql);
    });
    *rest = pending_;
    return rs;
}

// As query(), but the cells are kept in RawRows instead of being decoded into a QVariant each.
RawResult Connection::queryRaw(const QString& sql)
{
    RawResult rs;
    bool typed = false;
    // RawRows needs the column types, which are known only once fetch() has described the result,
    // so it is made at the first row, or after the fetch when there was none. An empty result is
    // thus typed like any other.
    auto type = [&rs, &typed](size_t count) {
        std::vector<FieldType> types;
        for (const ColumnInfo& c : rs.columns)
            types.push_back(c.type);
        rs.rows = RawRows(std::move(types));
        rs.rows.reserve(count);
        typed = true;
    };
    fetch(sql, rs.columns, [&](const char* const* cells, const unsigned long* lengths, size_t count) {
        if (!typed)
            type(count);
        rs.rows.append(cells, lengths);
    });
    if (!typed)
        type(0);
    return rs;
}

ResultSet Connection::query(const QString& sql)
{
    ResultSet rs;
    fetch(sql, rs.columns, [&rs](const char* const* cells, const unsigned long* lengths, size_t count) {
        if (rs.rows.empty())
            rs.rows.reserve(count);
        // Built for each row: cells point into the client library's memory, which is freed when
        // fetch() returns, so their values are decoded now.
        std::vector<QVariant> values;
        values.reserve(rs.columns.size());
        for (size_t i = 0; i < rs.columns.size(); ++i)
            values.push_back(decodeValue(cells[i], lengths[i], rs.columns[i].type));
        rs.rows.push_back(std::move(values));
    });
    return rs;
}

// Learns a statement's columns by preparing it without executing it: no row is read and nothing is
// changed. A statement that returns no rows gives an empty list.
std::vector<ColumnInfo> Connection::describe(const QString& sql)
{
    auto* stmt = static_cast<MYSQL_STMT*>(prepare(sql, statementBytes(sql)));
    std::vector<ColumnInfo> out;
    if (MYSQL_RES* meta = mysql_stmt_result_metadata(stmt)) {
        const unsigned int n = mysql_num_fields(meta);
        MYSQL_FIELD* fields = mysql_fetch_fields(meta);
        for (unsigned int i = 0; i < n; ++i)
            out.push_back(columnInfo(fields[i]));
        mysql_free_result(meta);
    }
    mysql_stmt_close(stmt);
    return out;
}

// Executes one prepared statement for all rows at once, one BulkColumn for each placeholder in
// order. Every column must hold as many rows as the first, whose size is taken for all. With 3
// columns of 500 rows there are 3 binds, each pointing to arrays of 500 values, lengths and null
// marks.
qint64 Connection::insertBulk(const QString& sql, const std::vector<BulkColumn>& columns)
{
    const size_t rows = columns.empty() ? 0 : columns.front().size();
    // Every value in the client library's arrays, encoded before anything
    // is sent: a character outside the code page fails here, as it fails
    // the statement written as text.
    std::vector<MYSQL_BIND> binds(columns.size());
    // Sized once and not resized after their addresses go into the binds: the client library reads
    // these arrays only at execute. The value pointers lead into the BulkColumns themselves, so
    // these must not change before then either.
    std::vector<std::vector<const char*>> values(columns.size());
    std::vector<std::vector<unsigned long>> lengths(columns.size());
    std::vector<std::vector<char>> indicators(columns.size());
    try {
        for (size_t c = 0; c < columns.size(); ++c) {
            const BulkColumn& column = columns[c];
            values[c].resize(rows);
            lengths[c].resize(rows);
            indicators[c].resize(rows);
            for (size_t r = 0; r < rows; ++r) {
                const bool null = column.isNull(r);
                values[c][r] = column.data(r);
                lengths[c][r] = null ? 0 : column.length(r);
                // The mark and not the length makes a value NULL: an empty text has length 0 too,
                // but goes as an empty text.
                indicators[c][r] = null ? STMT_INDICATOR_NULL : STMT_INDICATOR_NONE;
            }
            MYSQL_BIND& b = binds[c];
            std::memset(&b, 0, sizeof b);
            // A number goes as a decimal: the server reads it as it reads the
            // same digits written into the statement.
            b.buffer_type = column.numbers() ? MYSQL_TYPE_NEWDECIMAL : MYSQL_TYPE_STRING;
            b.buffer = values[c].data();
            b.length = lengths[c].data();
            b.u.indicator = indicators[c].data();
        }
    } catch (const DbError& e) {
        // The same error, naming the statement as the text path does.
        throw DbError(e.message(), e.serverErrno(), e.sqlState(), sql);
    }
    const QByteArray bytes = statementBytes(sql);
    auto* stmt = static_cast<MYSQL_STMT*>(prepare(sql, bytes));
    // prepare() leaves this out, so without it the inserted rows would not show in holdsWork_ and
    // commits_.
    noteWork(bytes);
    // Tells the client library that each bind is an array of this many rows; without it the
    // execute would take the binds for single values.
    unsigned int arraySize = static_cast<unsigned int>(rows);
    if (mysql_stmt_attr_set(stmt, STMT_ATTR_ARRAY_SIZE, &arraySize) != 0
        || mysql_stmt_bind_param(stmt, binds.data()) != 0 || mysql_stmt_execute(stmt) != 0)
        failStatement(stmt, sql);
    // Read before the close, which frees the statement that holds it.
    const auto key = static_cast<qint64>(mysql_stmt_insert_id(stmt));
    mysql_stmt_close(stmt);
    return key;
}

QVariant Connection::scalar(const QString& sql)
{
    return query(sql).scalar();
}

quint64 Connection::lastInsertId() const
{
    // The key belongs to the last statement on the handle, so it has to be asked for before
    // another is sent; 0 when not connected.
    return mysql_ ? mysql_insert_id(handle(mysql_)) : 0;
}

namespace {

// One counter for all connections of the program, atomic because they may run on different
// threads.
std::atomic<quint64>& deadlocks()
{
    static std::atomic<quint64> met{0};
    return met;
}

} // namespace

quint64 Connection::deadlocksMet()
{
    return deadlocks();
}

// Tells whether a unit that lost a lock conflict should be run again, after a short wait; running
// it is the caller's part. A deadlock (1213) may be repeated until `attempt` reaches
// kDeadlockAttempts, any other conflict once: attempt 1 gives true, attempt 2 false. Each deadlock
// is counted, also the one that is given up on.
bool Connection::againAfter(const LockConflict& conflict, int attempt)
{
    if (conflict.serverErrno() == 1213)
        ++deadlocks();
    const int attempts = conflict.serverErrno() == 1213 ? kDeadlockAttempts : 2;
    if (attempt >= attempts)
        return false;
    // A few milliseconds, drawn: the unit that won the meeting is usually
    // done by then, and two that lost it start again apart.
    const int most = 4 * std::clamp(attempt + 1, 2, kDeadlockAttempts);
    // bounded() draws from 0 up to but not including `most`: at attempt 1 `most` is 4 * 2 = 8, so
    // the wait is 1 to 8 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(1 + QRandomGenerator::global()->bounded(most)));
    return true;
}

void Connection::commit()
{
    // Sent as a statement, so noteWork() counts the commit and clears the held work. If it throws,
    // the lines below do not run, and the transaction's named locks are released only once the
    // server has committed.
    exec(QStringLiteral("commit"));
    // The guards open on it have nothing left to settle.
    openUnits_ = 0;
    unitDoomed_ = false;
    NamedLock::transactionEnded(*this);
}

// Follows the server's transaction from the first word of each statement, without asking the
// server. commits_ rises whenever a statement commits something, be it a commit, a defining
// statement or a change under auto-commit; holdsWork_ says that changes or row locks were made
// since the last end.
void Connection::noteWork(const QByteArray& bytes)
{
    // Opening brackets are skipped with the blanks, so "(select ...) union ..." is seen as a
    // select. A statement that begins with a comment gives an empty word, which is not among the
    // reads and counts as work.
    qsizetype i = 0;
    while (i < bytes.size() && (bytes.at(i) == ' ' || bytes.at(i) == '\t' || bytes.at(i) == '\r'
                                || bytes.at(i) == '\n' || bytes.at(i) == '('))
        ++i;
    qsizetype end = i;
    while (end < bytes.size() && std::isalpha(static_cast<unsigned char>(bytes.at(end))))
        ++end;
    const QByteArray word = bytes.mid(i, end - i).toLower();
    if (word == "commit" || word == "rollback") {
        if (word == "commit")
            ++commits_;
        holdsWork_ = false;
        explicitUnit_ = false;
        return;
    }
    if (word == "start" || word == "begin") {
        // The server commits what the session held before the new unit.
        if (holdsWork_)
            ++commits_;
        // Goes on below: "start" and "begin" are not among the reads, so holdsWork_ is set and
        // inTransaction() is true from here, with auto-commit on as well.
        explicitUnit_ = true;
    }
    // The server commits the open transaction before a statement that
    // defines, and such a statement is no work of a transaction itself
    // (temporary tables aside); so does UNLOCK TABLES, which also gives the
    // tables of LOCK TABLES back.
    static const QList<QByteArray> ending = {"create", "alter",  "drop",  "rename",
                                             "truncate", "grant", "revoke", "unlock"};
    if (ending.contains(word)) {
        // "create temporary table" does not commit, so it falls through and counts as work like an
        // insert; "create table" ends the transaction here.
        qsizetype next = end;
        while (next < bytes.size() && std::isspace(static_cast<unsigned char>(bytes.at(next))))
            ++next;
        if (bytes.mid(next, 9).toLower() != "temporary") {
            ++commits_;
            holdsWork_ = false;
            explicitUnit_ = false;
            return;
        }
    }
    static const QList<QByteArray> reads = {"select", "show", "describe", "desc", "explain", "set", "use", "do"};
    // A word not known as a read is taken for a change, so an unfamiliar statement is rather
    // counted as work than overlooked. Under auto-commit it is committed at once, hence the count.
    if (!reads.contains(word)) {
        if (autoCommit_ && !explicitUnit_)
            ++commits_;
        holdsWork_ = true;
        return;
    }
    // A plain select leaves holdsWork_ as it was; one that locks its rows holds them until the
    // transaction ends and counts as work. Only texts under 65536 bytes are searched.
    if (word == "select" && bytes.size() < (1 << 16)) {
        // Without a lower-case copy of the statement: selects are most of what is sent.
        auto contains = [&bytes](std::string_view words) {
            // ASCII folding: the words are ASCII, and the locale's tolower per
            // byte costs more than the rest of the statement's bookkeeping.
            return std::search(bytes.begin(), bytes.end(), words.begin(), words.end(), [](char a, char b) {
                       return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
                   }) != bytes.end();
        };
        if (contains("for update") || contains("lock in share mode"))
            holdsWork_ = true;
    }
}

// With auto-commit off even a plain select opens a transaction on the server, which would stay
// open while the program is idle. This commits it when nothing depends on it: no changes or row
// locks, no open unit, no named lock held for the transaction.
void Connection::endIdleRead()
{
    // A unit begun by its first statement holds nothing before it, and is
    // still the unit its nested guards join.
    if (!mysql_ || autoCommit_ || holdsWork_ || openUnits_ > 0 || NamedLock::heldForTransaction(*this))
        return;
    commit();
}

void Connection::rollback()
{
    // Runs on every way out, also when the rollback throws or there is no connection, so no unit
    // or named lock is left from a transaction that is gone. It runs after the statement, so the
    // locks outlast the changes being undone.
    auto release = qScopeGuard([this] {
        openUnits_ = 0;
        unitDoomed_ = false;
        NamedLock::transactionEnded(*this);
    });
    if (isConnected())
        exec(QStringLiteral("rollback"));
}

} // namespace db
