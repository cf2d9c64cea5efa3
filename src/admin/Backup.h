#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

namespace admin {

/// The program's own backups: SQL text files written without any server tool.
///
/// A backup file holds, for each database dumped, "CREATE DATABASE <name>;",
/// then for each table its create statement as the server gives it (with the
/// database name put before the table name) and one INSERT per row, every
/// statement on a line of its own. Text is written as the code-page-1250 bytes
/// the databases hold. Values are written so that a restore gives back
/// exactly what was read: NULL stays NULL, texts keep apostrophes, backslashes
/// and line breaks (escaped), dates, times and time stamps keep their full ISO
/// text, numbers the server's own text, binary values their bytes (hex).
///
/// The dump reads one consistent snapshot: it runs on a connection of its own
/// (opened with the parameters of the catalogue connection) inside a single
/// repeatable-read transaction, so rows other workstations write meanwhile are
/// either wholly in the file or not at all.
///
/// @code
///   admin::BackupSqlDump dump(podaci.konfig.params());
///   dump.onTable = [&](const QString& t) { label1->setText(t); };
///   const QString file = dump.backup(folder, QDate::currentDate(), 1, 2024, false);
/// @endcode
///
/// Errors: throws db::DbError for a statement that fails and
/// std::runtime_error for a file that cannot be written; the part of the file
/// written so far stays in the folder.
class BackupSqlDump {
public:
    explicit BackupSqlDump(const db::ConnectionParams& server);

    /// "bck" + ddmmyy + "_" + n + subject + ".sql" in `folder`, with the
    /// smallest n from 1 whose file does not exist yet. `subject` is
    /// "Kor<firm>God<year>" or "KompletnaBaza".
    static QString FileName(const QString& folder, const QDate& day, const QString& subject);

    /// Whether a database of the server belongs in a whole-server backup:
    /// not `mysql` nor the server's own schemas, which cannot be created again.
    static bool IsUserDatabase(const QString& name);

    /// Writes a backup of the firm-year database Kor<firm>God<year>, or of
    /// every database of the server when `wholeServer`, into a new file of
    /// `folder` named by FileName. Returns the file's path.
    QString backup(const QString& folder, const QDate& day, int firm, int year, bool wholeServer);

    /// Appends the tables of `database` to `out`: for each table its create
    /// statement and its rows. The caller writes "CREATE DATABASE" before it.
    /// Outside backup() it opens and ends a snapshot of its own.
    void DumpDatabaseToSql(const QString& database, QIODevice& out);

    /// Progress: the table being written ("Kor1God2024.konta") and the rows
    /// written so far of it.
    std::function<void(const QString&)> onTable;
    std::function<void(qint64)> onRows;

private:
    void begin();
    void end();
    void dumpTable(const QString& database, const QString& table, QIODevice& out);

    db::Connection connection_;
    bool inSnapshot_ = false;
};

} // namespace admin
