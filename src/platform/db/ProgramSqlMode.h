#pragma once

#include <QString>

namespace db {

class Connection;

/// The sql_mode every session of the program works under (Connection sets
/// it on connect): a value that does not fit is an error, not a silent cut,
/// and texts keep their double quotes (no ANSI_QUOTES).
inline const QString kProgramSqlMode = QStringLiteral("STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION");

/// Puts a session under the program's own sql_mode for as long as it lives
/// and gives it back the mode it had. A session that ran a backup file's
/// settings (a restore) works in the file's mode; whatever must not depend
/// on the file (the triggers a year keeps, which take the mode they are made
/// under, and the counts that fill the tables they keep) runs under this.
///
/// @code
///   db::ProgramSqlMode strict(server); // the file's mode comes back afterwards
///   server.exec("create trigger ...");
/// @endcode
///
/// Throws DbError when the mode cannot be read or set; the destructor
/// swallows a failure (a lost connection takes its mode with it).
class ProgramSqlMode {
public:
    explicit ProgramSqlMode(Connection& connection);
    ~ProgramSqlMode();
    ProgramSqlMode(const ProgramSqlMode&) = delete;
    ProgramSqlMode& operator=(const ProgramSqlMode&) = delete;

private:
    Connection& connection_;
    QString previous_;
};

} // namespace db
