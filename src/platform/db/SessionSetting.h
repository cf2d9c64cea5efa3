#pragma once

#include <QString>
#include <QVariant>

namespace db {

class Connection;

/// The sql_mode every session of the program works under (Connection sets
/// it on connect): a value that does not fit is an error, not a silent cut,
/// and texts keep their double quotes (no ANSI_QUOTES).
inline const QString kProgramSqlMode = QStringLiteral("STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION");

/// Gives a session variable a value for as long as the guard lives, and the
/// session back the value it had afterwards.
///
/// Two uses are named: the program's own sql_mode (a session that ran a
/// backup file's settings works in the file's mode, while whatever must not
/// depend on the file, such as the triggers a year keeps, which take the
/// mode they are made under, and the counts that fill their tables, runs
/// under the program's), and a limit to how long the session waits for a
/// table's lock (lock_wait_timeout: LOCK TABLES, a DDL statement, a table
/// another session holds open; a wait that runs out throws LockConflict from
/// the statement that waited).
///
/// @code
///   const db::SessionSetting strict = db::SessionSetting::programSqlMode(server);
///   const db::SessionSetting oneSecond = db::SessionSetting::lockWait(server, 1);
///   server.exec("lock tables ... write");     // LockConflict after a second
///   server.exec("create trigger ...");        // made under the program's mode
/// @endcode                                     // the session's own values back
///
/// Throws DbError when the variable cannot be read or set; the destructor
/// swallows a failure (a lost connection takes its settings with it).
class SessionSetting {
public:
    /// `variable` is a name the program gives (never input); `value` an SQL
    /// literal (db::sql).
    SessionSetting(Connection& connection, const QString& variable, const QString& value);
    ~SessionSetting();
    SessionSetting(const SessionSetting&) = delete;
    SessionSetting& operator=(const SessionSetting&) = delete;

    /// The program's own sql_mode, kProgramSqlMode.
    static SessionSetting programSqlMode(Connection& connection);
    /// At most `seconds` of waiting for a table's lock.
    static SessionSetting lockWait(Connection& connection, int seconds);

private:
    Connection& connection_;
    QString variable_;
    QVariant previous_;
};

} // namespace db
