#pragma once

#include <QByteArray>
#include <QString>

namespace admin {

/// A statement of a backup file that a restore may run: one of the forms
/// BackupSqlDump writes, and nothing else.
struct BackupStatement {
    enum class Kind {
        Setting,        ///< SET time_zone='…' or SET sql_mode='…'
        CreateDatabase, ///< CREATE DATABASE <name>
        CreateTable,    ///< CREATE TABLE <database>.<table> (…) <table options>
        Insert,         ///< INSERT INTO <database>.<table>(<columns>) values (<literals>),…
    };
    Kind kind = Kind::Setting;
    QString database; ///< the database a CREATE DATABASE names
};

/// Checks one statement of a backup file (as db::StatementReader gives it)
/// against the forms the backup writer writes. `database` is the database
/// the file is restoring at that point (its last CREATE DATABASE; empty
/// before the first): a table and its rows go only into that database.
///
/// Accepted: the two session settings; CREATE DATABASE of a plain name that
/// is not one of the server's own databases (mysql, sys, performance_schema,
/// information_schema) nor a restore's working name; CREATE TABLE of that
/// database with a table definition (no SELECT, no files, no executable
/// comments, a storage engine of the server's own); INSERT INTO that
/// database with a list of columns and rows of plain literals only (NULL,
/// numbers, quoted texts, hex bytes). Everything else is refused: USE,
/// DROP, DELETE, UPDATE, GRANT, CREATE USER, SELECT … INTO OUTFILE, …
///
/// Returns false with the reason, in Serbian, in `*refusal`.
bool CheckBackupStatement(const QByteArray& statement, const QString& database, BackupStatement* out,
                          QString* refusal);

} // namespace admin
