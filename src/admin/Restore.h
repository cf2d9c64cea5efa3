#pragma once

#include <QString>

namespace db {
class ScriptProcessor;
}

namespace admin {

/// Restores a backup file written by BackupSqlDump: reads the whole file (text
/// in code page 1250) and runs it on `processor` framed by
/// "start transaction;" and "commit;".
///
/// The file is the one the user chose; nothing else is added to the script.
/// A dump begins with "CREATE DATABASE", so it restores only where its
/// database does not exist; on a server that holds it the first line fails
/// and nothing changes. When a later statement fails, the rows of the open
/// transaction are rolled back before the error reaches the caller (tables
/// created before it stay: the server commits them at once).
///
/// Errors: throws db::DbError for a failing statement and std::runtime_error
/// for a file that cannot be read.
void RestoreBackup(db::ScriptProcessor& processor, const QString& path);

/// The whole text of a file in the code page of the data (code page 1250).
/// Throws std::runtime_error when the file cannot be read.
QString ReadCp1250File(const QString& path);

} // namespace admin
