#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace db {

/// What a column of a result is, as far as the program needs to know.
enum class FieldType { Integer, Float, Text, Date, DateTime, Time, Blob };

/// A column of a result set, from the server's metadata.
struct ColumnInfo {
    QString name;
    QString table;       ///< the original table, empty for expressions
    FieldType type = FieldType::Text;
    int size = 0;        ///< display length in characters
    int decimals = 0;
    bool notNull = false;
    bool primaryKey = false;
    bool autoIncrement = false;
    bool hasDefault = true;
};

/// A whole result held in memory: column metadata and rows of values.
/// Text arrives converted from code page 1250; integers as qlonglong,
/// floats as double, dates as QDate, date-times as QDateTime; NULL as a
/// null QVariant.
struct ResultSet {
    std::vector<ColumnInfo> columns;
    std::vector<std::vector<QVariant>> rows;

    int columnIndex(const QString& name) const; ///< case-insensitive, -1 when absent
    bool empty() const { return rows.empty(); }
    /// The first column of the first row, null when there is no row.
    QVariant scalar() const;
};

class BulkColumn;
class LockConflict;
class RawRows;
struct RawResult;
class PendingRows;
class RowCursor;

/// Connection parameters; `database` may be empty (server-level session).
struct ConnectionParams {
    QString host = QStringLiteral("127.0.0.1");
    unsigned int port = 3306;
    QString user = QStringLiteral("root");
    QString password;
    QString database;
};

/// One MariaDB session (the stand-in for the platform's connection component).
///
/// Sessions use the latin1 character set (the stored bytes are code page 1250
/// and are converted at this boundary), read-committed isolation, strict
/// sql_mode without ANSI_QUOTES and ONLY_FULL_GROUP_BY. Auto-commit is a
/// property of the connection and is re-applied on every connect.
///
/// @code
///   db::Connection c;
///   c.setParams({host, 3306, "root", password, "konfiguracija"});
///   c.connect();                      // throws DbError
///   c.exec("delete from log where recgla=" + db::sql::integer(id));
///   c.commit();
/// @endcode
///
/// Errors: every operation throws DbError (or a subclass) on failure.
/// Not copyable; use from one thread.
class Connection {
public:
    explicit Connection(QString name = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString name() const { return name_; }

    void setParams(const ConnectionParams& params) { params_ = params; }
    const ConnectionParams& params() const { return params_; }
    void setDatabase(const QString& database) { params_.database = database; }
    QString database() const { return params_.database; }

    /// Auto-commit of the session; applied at once when connected.
    void setAutoCommit(bool on);
    bool autoCommit() const { return autoCommit_; }

    void connect();
    void disconnect();
    bool isConnected() const;

    /// Keeps the user variable `name` ("@x") of the session at `value` (a
    /// whole number): set now when connected, and again on every connect,
    /// as the session's settings are. Sends nothing when it holds that
    /// value already. Throws DbError.
    void setSessionVariable(const QString& name, qint64 value);
    /// The value setSessionVariable() keeps for `name`; none when it keeps
    /// none.
    std::optional<qint64> sessionVariable(const QString& name) const;
    /// Connects when not connected (datasets open on a closed connection).
    void ensureConnected();

    /// Runs a statement that returns no rows; returns the affected-row count.
    quint64 exec(const QString& sql);
    /// Runs a statement and returns its whole result.
    ResultSet query(const QString& sql);
    /// The same, with the rows kept as the server sent them (RawRows.h):
    /// values are decoded when read.
    RawResult queryRaw(const QString& sql);
    /// Runs a query and hands its rows to `row` one at a time as the server
    /// sends them, holding none (the client library's unbuffered fetch): a
    /// table of any size costs one row of memory. Cells are the server's bytes
    /// (code page 1250 for text; a null pointer for NULL); `columns` is filled
    /// before the first row. No other statement may run on this connection
    /// until it returns. When `row` throws, the rest of the result is read
    /// and dropped and the exception reaches the caller.
    using CellSink = std::function<void(const char* const* cells, const unsigned long* lengths)>;
    void streamRows(const QString& sql, std::vector<ColumnInfo>& columns, const CellSink& row);
    /// The same rows taken one at a time by the caller (RowCursor): a
    /// report that lays its pages out as its rows arrive pulls them. No
    /// other statement may run on this connection while the cursor is open
    /// (one that tries throws std::logic_error).
    RowCursor openRows(const QString& sql);
    /// Runs a statement given as the bytes the server takes (code page 1250),
    /// as exec() does after converting its text.
    quint64 execBytes(const QByteArray& sql);
    /// The first `count` rows of a query's result, as queryRaw() gives them,
    /// as soon as they arrive. When the result has more, `rest` receives the
    /// reader that takes them off the connection meanwhile (PendingRows.h);
    /// otherwise it is reset. Any later statement on this connection first
    /// waits for that reader to end.
    RawResult queryFirstRows(const QString& sql, size_t count, std::shared_ptr<PendingRows>* rest);
    /// Runs an insert for many rows in one round trip (the server's bulk
    /// execution of a prepared statement): `sql` names a `?` for each of
    /// `columns`, which give every row its values (all of one length, one
    /// row at least); the rows are written in order. Answers the key of the
    /// first row (of an auto-increment key column). A row the server refuses
    /// fails the whole statement, as a multi-row insert does. Throws DbError.
    qint64 insertBulk(const QString& sql, const std::vector<BulkColumn>& columns);
    /// The first column of the first row of a query; null when there is none.
    QVariant scalar(const QString& sql);
    quint64 lastInsertId() const;
    /// The columns a statement would return, from the server's metadata,
    /// without running it (a prepared statement). Throws DbError.
    std::vector<ColumnInfo> describe(const QString& sql);

    void commit();
    void rollback();

    /// Ends the transaction of a connection without auto-commit when it has
    /// only read since its last commit: a window that shows a list keeps no
    /// read transaction open (and with it the metadata locks of its tables,
    /// which make a RENAME or ALTER of the tables and every reader queued
    /// behind it wait). Nothing happens while the transaction holds work: a
    /// write, "start transaction" (a db::Transaction, also one begun by its
    /// first statement and not sent yet), or a SELECT … FOR UPDATE / LOCK IN
    /// SHARE MODE since the last commit or rollback.
    void endIdleRead();
    /// Whether the transaction holds work in the sense of endIdleRead().
    bool holdsWork() const { return holdsWork_; }
    /// Whether the session is in a transaction that others may wait for: a
    /// db::Transaction of it is not settled yet (by the guard, or by a
    /// commit or rollback of the connection), or it holds work (above)
    /// without auto-commit or since an explicit "start transaction". A
    /// session without auto-commit that has only read is not: it holds no
    /// row another session waits for (endIdleRead() ends it). A statement
    /// that defines (CREATE, ALTER, DROP, ...) ends the transaction, as the
    /// server commits before it.
    bool inTransaction() const;
    /// Whether a db::Transaction of this connection is open (not settled).
    bool unitOpen() const { return openUnits_ > 0; }

    /// Runs `work` in a transaction and commits it; a deadlock or lock-wait
    /// timeout rolls back and runs it again (as againAfter() says) before
    /// the error reaches the caller. Any other error rolls back and
    /// rethrows. A unit nested in another unit of the connection joins it
    /// (db::Transaction) and is not run again: the server's rollback took
    /// the outer unit's work too, which only the outermost unit can do
    /// again, and its error goes up to that unit.
    ///
    /// Work that takes the unit's guard (`work(db::Transaction&)`) settles
    /// it itself, as a guard of its own would be: `commit()` lands it, and a
    /// return without one rolls it back (a refusal found under the locks).
    /// A conflict met after its commit is not run again: the work has landed.
    ///
    /// Everything the work sets up is set up again on each run: what it
    /// keeps past the commit (a numbering lock, a writer holding one) lives
    /// outside and is reset at the top of the work.
    template <typename Work>
    void transaction(Work&& work);

    /// Whether a unit whose run `attempt` (1 the first) met `conflict` is
    /// run again, after a short pause that grows and differs between
    /// workstations (so that two units that met do not meet again at
    /// once): after a deadlock up to kDeadlockAttempts runs in all (the
    /// units that write budget lines take what they write in one order and
    /// do not meet so, schema/KeptRowsFirst.h; a writer that does not, or a
    /// statement whose plan reads rows of others, still may), after a
    /// lock-wait timeout once more (the unit has already waited the
    /// server's whole timeout for a row another unit holds).
    static bool againAfter(const LockConflict& conflict, int attempt);
    static constexpr int kDeadlockAttempts = 8;
    /// How many deadlocks the units of this process have met (each one that
    /// againAfter() was asked about), whether run again or not: the units
    /// take what they write in one order (schema/KeptRowsFirst.h), so a
    /// count that grows while workstations write tells of a writer that
    /// does not.
    static quint64 deadlocksMet();

    /// Counts the statements this session sent (for tests of query counts).
    quint64 statementCount() const { return statements_; }
    /// Counts the times the session's work may have landed, as each is sent:
    /// a commit, a statement the server commits before (CREATE, ALTER, ...),
    /// auto-commit turned on, a write under auto-commit outside a unit. A
    /// step that finds the count as it was when it began writing knows that
    /// nothing it wrote has landed, whatever its handlers did since (a
    /// rollback of their own included): it may be taken again whole.
    quint64 commitCount() const { return commits_; }

    /// Called with each statement (the server's bytes) just before it is
    /// sent; none by default. A test stops a routine of several statements
    /// there, between any two of them, as a killed program or another
    /// workstation would. The observer may throw: the statement is not sent.
    using StatementObserver = std::function<void(const QByteArray& statement)>;
    void setStatementObserver(StatementObserver observer) { observer_ = std::move(observer); }

    /// Called with the table of each INSERT or REPLACE this session is about
    /// to send (InsertedTable), whatever routine built it, unless a
    /// GuardedInsertsOpen lives on the calling thread; none by default. The
    /// guard refuses a table by throwing: the statement is not sent.
    using InsertGuard = std::function<void(const QString& table)>;
    void setInsertGuard(InsertGuard guard) { insertGuard_ = std::move(guard); }

    /// Whether the calling thread sent this session's last statement (or
    /// made the connection, before the first). A workstation's connections
    /// are used from its one thread: tests that run two workstations at once
    /// give each a thread.
    bool usedByThisThread() const;

private:
    /// Runs a statement and hands each row of its result to `row` (cells,
    /// their lengths, the number of rows), after filling `columns`.
    using RowSink = std::function<void(const char* const*, const unsigned long*, size_t)>;
    void fetch(const QString& sql, std::vector<ColumnInfo>& columns, const RowSink& row, bool buffered = true);
    /// Sends a statement (after any result still arriving); throws DbError
    /// when the server refuses it.
    void send(const QByteArray& bytes, const QString& sql);
    /// Reads further results of a multi-result statement (CALL) and drops them.
    void drainResults(const QString& sql);

    [[noreturn]] void fail(const QString& sql);
    /// A prepared statement (a MYSQL_STMT*) of `sql` (its bytes `bytes`),
    /// for the caller to close; throws DbError.
    void* prepare(const QString& sql, const QByteArray& bytes);
    /// The same as fail() for a prepared statement, which it closes.
    [[noreturn]] void failStatement(void* stmt, const QString& sql);
    void applySessionSettings();
    /// Waits for the reader of a result still arriving (queryFirstRows).
    void settle();
    /// Keeps holdsWork_ up to date with a statement about to be sent.
    void noteWork(const QByteArray& bytes);

    QString name_;
    ConnectionParams params_;
    // Read by the record of what the process holds (HeldWork.h), from
    // whichever thread shows a prompt.
    std::atomic<bool> autoCommit_ = false;
    std::atomic<bool> holdsWork_ = false;
    /// "start transaction" sent (and not settled): a unit open also under
    /// auto-commit.
    std::atomic<bool> explicitUnit_ = false;
    /// db::Transaction guards of this connection not yet settled.
    std::atomic<int> openUnits_ = 0;
    /// A guard joined to the open unit was left without a commit: the
    /// outermost guard may not commit (db::Transaction).
    bool unitDoomed_ = false;
    /// The thread that sent the last statement (see usedByThisThread()).
    std::atomic<const void*> user_ = nullptr;
    friend class Transaction;
    void* mysql_ = nullptr; // MYSQL*, kept opaque so that only this layer sees mysql.h
    quint64 statements_ = 0;
    quint64 commits_ = 0;
    StatementObserver observer_;
    InsertGuard insertGuard_;
    /// The user variables setSessionVariable() keeps, by name.
    std::vector<std::pair<QString, qint64>> sessionVariables_;
    /// Asks the insert guard of a statement about to be sent.
    void guardInsert(const QByteArray& bytes) const;
    std::shared_ptr<PendingRows> pending_;
    /// The result a RowCursor reads (a MYSQL_RES*), null when none is open.
    void* cursor_ = nullptr;
    friend class RowCursor;
};

/// The rows of a query taken one at a time as the server sends them (the
/// client library's unbuffered fetch): a result of any size costs one row.
/// Cells are the server's bytes (code page 1250 for text; a null pointer
/// for NULL), valid until the next call of next().
///
/// @code
///   db::RowCursor rows = connection.openRows(sql);
///   while (rows.next())
///       use(rows.cells(), rows.lengths());
/// @endcode
///
/// Errors: next() throws DbError when the server breaks the result off.
/// Closing the cursor (its destructor, or close()) reads and drops what is
/// left of the result.
class RowCursor {
public:
    RowCursor(RowCursor&& other) noexcept;
    RowCursor& operator=(RowCursor&&) = delete;
    RowCursor(const RowCursor&) = delete;
    ~RowCursor();

    const std::vector<ColumnInfo>& columns() const { return columns_; }
    /// Moves to the next row; false after the last (the cursor is closed).
    bool next();
    const char* const* cells() const { return cells_; }
    const unsigned long* lengths() const { return lengths_; }
    /// Ends the result early; what is left is read and dropped.
    void close() noexcept;

private:
    friend class Connection;
    RowCursor(Connection& connection, QString sql);

    Connection* connection_;
    QString sql_;
    std::vector<ColumnInfo> columns_;
    const char* const* cells_ = nullptr;
    const unsigned long* lengths_ = nullptr;
};

} // namespace db

#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

namespace db {

template <typename Work>
void Connection::transaction(Work&& work)
{
    const bool outermost = !unitOpen();
    for (int attempt = 1;; ++attempt) {
        std::optional<Transaction> unit;
        try {
            unit.emplace(*this);
            if constexpr (std::is_invocable_v<Work&, Transaction&>) {
                work(*unit);
            } else {
                work();
                unit->commit();
            }
            return;
        } catch (const LockConflict& conflict) {
            const bool landed = unit && unit->committed();
            unit.reset(); // rolls back what has not landed
            if (landed || !outermost || !againAfter(conflict, attempt))
                throw;
        }
    }
}

} // namespace db
