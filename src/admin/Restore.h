#pragma once

#include "platform/db/Connection.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QFile;

#include <functional>
#include <memory>
#include <stdexcept>

namespace db {
class NamedLock;
}

namespace admin {

/// How far a restore has come.
struct RestoreProgress {
    enum class Stage {
        Statement, ///< a statement of the file has run
        Swapping,  ///< a database is complete and is about to take its place
    };
    Stage stage = Stage::Statement;
    QString database;      ///< the database being restored; empty before the first
    qint64 statements = 0; ///< statements of the file run so far
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
};

/// A restore that did not complete, with a message for the user that names
/// the database, the line of the file and the statement where it stopped.
class RestoreFailed : public std::runtime_error {
public:
    explicit RestoreFailed(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

/// Whether a database is one a restore works in (a database being restored,
/// or the one it replaces); only a restore that was killed leaves one behind,
/// and the next restore of the same database drops it.
bool IsRestoreLeftover(const QString& name);

/// What a backup file may restore, by its name (BackupSqlDump::FileName):
/// a year's file ("…Kor<firm>God<year>.sql") that year's database only, a
/// whole-server file ("…KompletnaBaza.sql") any database, the catalogue
/// included; a file of any other name nothing.
struct BackupScope {
    enum class Kind { Unknown, Year, WholeServer };
    Kind kind = Kind::Unknown;
    QString year; ///< the database a year's file names ("Kor1God2024")

    static BackupScope OfFile(const QString& fileName);
    /// Empty when the file may restore `database`; otherwise the message of
    /// the refusal, in Serbian, naming the file.
    QString refusal(const QString& fileName, const QString& database) const;
};

/// The question a restore asks before it replaces a database that exists;
/// for the catalogue it says what replacing it means (users, passwords,
/// rights, firms and years as the backup has them).
QString ReplaceQuestion(const QString& database);

/// Restores a backup file written by BackupSqlDump (or by earlier versions of
/// the program), reading it statement by statement: memory does not grow
/// with the file.
///
/// Each database of the file is built under a working name first and takes
/// its place only when its last statement has run: all its tables move in one
/// RENAME TABLE, which the server carries out whole or not at all. So a
/// failure or a killed program leaves the databases before it complete and
/// the failed one as it was, and the same restore can simply be run again.
/// A database that exists (and holds tables) is replaced only when
/// replaceExisting says so; otherwise the restore stops there. A year
/// database (Kor<firm>God<year>) gets its row in the catalogue's list of
/// years when the firm is there and the row is missing.
///
/// The file's name says which databases it may restore (BackupScope); a
/// file of another name, or one holding a database its name does not allow,
/// is refused before anything is restored, and so is a file holding a
/// statement longer than BackupSqlDump::kLongestStatement, as soon as that
/// much of it has been read.
///
/// A file that begins with BackupSqlDump::kFirstLine must end with kLastLine:
/// a file cut off is refused before anything is restored. So is a file that
/// holds any statement the backup writer does not write (CheckBackupStatement:
/// no USE, DROP, DELETE, GRANT, CREATE USER, file writes, nor a table of
/// another database than the one being restored, nor one of the server's own
/// databases) and a file without a database: the whole file is read once
/// before the first statement runs.
///
/// The tables a year keeps by triggers (schema::KeptTables) are never
/// restored from the file: they are counted again once the tables are in.
/// A year whose tables they could not be kept over is refused before the
/// swap (schema::PrepareKeptTables). Whatever stops a swap, the year is left
/// with its kept tables' triggers and marks, or without the marks (its
/// readers sum, and the next start counts it).
///
/// Two workstations restoring the same database wait for each other (a
/// named lock per database). A database that another workstation works in
/// (a session of the server whose database it is; ownSessions and a session
/// the server is ending aside) is not replaced: asked before the file's
/// first statement of it runs and again before the swap changes anything,
/// the restore says so and leaves nothing behind, before its swap would
/// make the readers of the year's tables wait. A workstation that holds one
/// of the tables the year's kept tables are kept over refuses the swap
/// with every mark standing (schema::ForgetTables() takes one lock of them
/// all).
///
/// @code
///   admin::BackupRestore restore(podaci.budzet.params());
///   restore.replaceExisting = [](const QString& db) { return askUser(db); };
///   restore.restore(path);   // throws RestoreFailed
/// @endcode
///
/// Errors: throws RestoreFailed for a file that cannot be read, is cut off,
/// is not a backup, or holds a statement that is refused or fails, and for a
/// database not replaced.
class BackupRestore {
public:
    explicit BackupRestore(const db::ConnectionParams& server);
    ~BackupRestore();

    void restore(const QString& path);

    /// How long the swap of a database waits for a workstation that began
    /// to use it after the check, in seconds.
    static constexpr int kSwapWaitSeconds = 5;
    /// The same for this restore (a test shortens it); the count of the
    /// year's kept tables after the swap waits as long.
    int swapWaitSeconds = kSwapWaitSeconds;

    /// The server sessions of the restoring program itself (its own
    /// connections to the year), which do not count as other workstations.
    /// Their reads must have ended before the swap (onProgress at
    /// RestoreProgress::Stage::Swapping is the last moment): a table one of
    /// them holds refuses the swap as another workstation's would.
    QList<qint64> ownSessions;

    std::function<void(const RestoreProgress&)> onProgress;
    /// Called with each statement the restore is about to send the server
    /// (its bytes), before it goes; a test stops the restore there, as a
    /// killed program would stop it, or writes as another workstation
    /// between two of them.
    std::function<void(const QByteArray& statement)> beforeStatement;
    /// Asked once for each database of the file that exists; true replaces it.
    std::function<bool(const QString& database)> replaceExisting;

private:
    /// Reads the whole file once before anything runs: every statement must
    /// be one of the backup's own forms (CheckBackupStatement), and the file
    /// must hold a database. Throws RestoreFailed naming the line.
    void checkStatements(QFile& file, const QString& fileName);
    void beginDatabase(const QString& name);
    void finishDatabase();
    /// Drops what the restore of the current database made; the text of
    /// what could not be dropped, empty when nothing is left.
    QString abandonDatabase();
    void registerYear(const QString& name);
    /// Whether a session other than this program's works in the database
    /// being restored (its default database is that one).
    bool inUseByOthers();
    QString inUseMessage() const;
    bool hasTables(const QString& database);
    void report(RestoreProgress::Stage stage);

    db::Connection connection_;
    RestoreProgress progress_;
    QString database_; ///< the database being restored
    QString staging_;  ///< where it is built
    QString replaced_; ///< where the database it replaces goes
    QByteArray databaseBytes_;
    QByteArray stagingBytes_;
    bool exists_ = false;
    /// The replaced year's kept tables were taken away and the swap has not
    /// yet gone through.
    bool forgotten_ = false;
    BackupScope scope_;
    std::unique_ptr<db::NamedLock> lock_;
    QStringList restored_;
};

/// The whole text of a file in the code page of the data (code page 1250).
/// Throws std::runtime_error when the file cannot be read.
QString ReadCp1250File(const QString& path);

} // namespace admin
