#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QIODevice;

namespace admin {

/// How far a backup has come: the table being written, the tables done of
/// all, and the rows written of the server's estimate of all rows.
struct BackupProgress {
    QString table;          ///< "Kor1God2024.konta"
    int tablesDone = 0;
    int tables = 0;
    qint64 rows = 0;
    qint64 rowsExpected = 0; ///< an estimate; never below `rows`
};

/// The program's own backups: SQL text files written without any server tool.
///
/// A backup file begins with a comment line (kFirstLine) and the session
/// settings its values need, then holds, for each database dumped,
/// "CREATE DATABASE <name>;" and for each table its create statement as the
/// server gives it (with the database name put before the table name) and
/// its rows as INSERT statements of many rows each (up to about
/// kStatementBytes), every statement on a line of its own; the last line
/// (kLastLine) tells that the file is complete. Text is written as the
/// code-page-1250 bytes the databases hold. Every value reads back exactly:
/// NULL stays NULL, texts keep apostrophes, backslashes, NUL and line breaks
/// (escaped), numbers, dates and times the server's own text (FLOAT as the
/// double it holds, so that no digit is lost), binary values their bytes (hex).
///
/// The rows are streamed from the server to the file, one row in memory at a
/// time, from one consistent snapshot: a connection of its own (opened with
/// the parameters of the catalogue connection) inside a single
/// repeatable-read transaction, so rows other workstations write meanwhile
/// are either wholly in the file or not at all.
///
/// The file is written under a hidden temporary name in the backup folder,
/// readable only by its owner, and takes its name only when it is complete:
/// a failed or cancelled backup leaves no file.
///
/// @code
///   admin::BackupSqlDump dump(podaci.konfig.params());
///   dump.onProgress = [&](const admin::BackupProgress& p) { bar->setValue(...); return !cancelled; };
///   const QString file = dump.backup(folder, QDate::currentDate(), 1, 2024, false);
/// @endcode
///
/// Errors: throws db::DbError for a statement that fails and
/// std::runtime_error for a file that cannot be written.
class BackupSqlDump {
public:
    explicit BackupSqlDump(const db::ConnectionParams& server);

    /// The first and last lines of a file this class writes.
    static const QByteArray kFirstLine;
    static const QByteArray kLastLine;
    /// The session settings the file sets before its first database, each
    /// statement without its ";": time stamps in UTC, a zero in an
    /// auto-increment key kept as zero. A restore accepts these and no others.
    static const QList<QByteArray> kSessionSettings;
    /// The size an INSERT statement grows to before the next one begins.
    static constexpr qsizetype kStatementBytes = 1 << 20;
    /// The longest statement a backup file holds: an INSERT ends with the
    /// row that takes it past kStatementBytes, and no row of the program's
    /// tables comes near the rest. It is also the longest statement the
    /// server takes with its own settings (max_allowed_packet). The writer
    /// refuses a row that would make a longer one, and a restore refuses a
    /// file that holds one as soon as it has read that far.
    static constexpr qsizetype kLongestStatement = 16 << 20;

    /// "bck" + ddmmyy + "_" + n + subject + ".sql" in `folder`, with the
    /// smallest n from 1 whose file does not exist yet. `subject` is
    /// "Kor<firm>God<year>" or "KompletnaBaza".
    static QString FileName(const QString& folder, const QDate& day, const QString& subject);

    /// Whether a database of the server belongs in a whole-server backup:
    /// not `mysql` nor the server's own schemas, which cannot be created
    /// again, nor what a restore left behind (Restore.h).
    static bool IsUserDatabase(const QString& name);

    /// Writes a backup of the firm-year database Kor<firm>God<year>, or of
    /// every database of the server when `wholeServer`, into a new file of
    /// `folder` named by FileName. Returns the file's path, or an empty
    /// text when onProgress cancelled it.
    QString backup(const QString& folder, const QDate& day, int firm, int year, bool wholeServer);

    /// Appends the tables of `database` to `out`: for each table its create
    /// statement and its rows. The caller writes "CREATE DATABASE" before it.
    /// Outside backup() it opens and ends a snapshot of its own.
    void DumpDatabaseToSql(const QString& database, QIODevice& out);

    /// Called when a table begins and after each statement written; returning
    /// false cancels the backup.
    std::function<bool(const BackupProgress&)> onProgress;

private:
    void begin();
    void end();
    void dumpTable(const QString& database, const QString& table, QIODevice& out);
    void report();

    db::Connection connection_;
    std::optional<db::Transaction> snapshot_; ///< the one read-only snapshot of a backup
    BackupProgress progress_;
};

} // namespace admin
