#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

namespace admin {

/// What a script of the import folder changes, by the beginning of its name.
enum class ChartScriptKind {
    None,      ///< a file the import does not run
    Chart,     ///< "kontniplan20...": the chart of accounts (`konta`)
    Pairing,   ///< "kontniplanuparivanje20...": the chart's pairing table (`kontaZatv`)
    Statement, ///< "obrazac5...": the template of the budget-execution statement
};

/// The kind of a script by its file name (the folder is ignored).
ChartScriptKind ChartScriptKindOf(const QString& fileName);

/// The tables a script of `kind` works on: the one it replaces (`konta`,
/// `kontazatv`, `obrazac5stavkeprazan`), the copy it renames it to first
/// (empty for a statement script) and those it may read besides (the
/// chart, for the pairings).
struct ChartScriptTables {
    QString replaced;
    QString copy;
    QStringList read;
};
ChartScriptTables ChartScriptTablesOf(ChartScriptKind kind);

/// Whether one statement of a chart, pairing or statement script (as
/// db::StatementReader gives it, comments dropped) is one such a script
/// runs, and works on its own tables (ChartScriptTablesOf) of the database
/// it runs in, nothing else. The scripts run as the server's administrator
/// in the template and every firm's year, so a statement that could reach
/// another table, database, the server's accounts or files is refused
/// before any of them runs.
///
/// Accepted: "RENAME TABLE <replaced> TO <copy>", "CREATE TABLE <replaced>
/// LIKE <copy>", and DELETE FROM, INSERT INTO and UPDATE of <replaced>,
/// whose other words are the script's tables (and DUAL) where a table is
/// named, `columns` (lower case: the columns of the script's tables),
/// names the statement gives a table or a value (AS), quoted texts,
/// numbers, the words of a query (SELECT, WHERE, GROUP BY, HAVING,
/// UNION, ...) and a short list of functions on values (MIN, COUNT,
/// CONCAT, IFNULL, ...). Refused: any other statement (DROP, CREATE
/// TRIGGER, SET, GRANT, CALL, LOAD DATA, ...), a name of another table or
/// database, a server variable (@@…) or user variable (@…), INTO OUTFILE,
/// any other function (LOAD_FILE, SLEEP, USER, ...), comments the server
/// would run (/*! … */) and a quote left open.
///
/// Returns false with the reason, in Serbian, in `*refusal`.
bool CheckChartScriptStatement(const QByteArray& statement, ChartScriptKind kind, const QSet<QString>& columns,
                               QString* refusal);

} // namespace admin
