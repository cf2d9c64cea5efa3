#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace db {
class Connection;
}

namespace schema {

// What a year keeps beside its rows by its own triggers: what the requests
// draw on each commitment line (DrawnAmounts.h) and the budget lines'
// balances (BudgetBalances.h). Each kept table carries a mark that says its
// rows are exact; the routines here are what every such table needs to be
// trusted: the tables it counts must be transactional and shaped as the
// schema makes them, and its triggers carry the program's own sql_mode.

/// Whether `table` (any case) is one a year keeps by its triggers: such a
/// table is never copied into a new year or moved in by a restore, but
/// counted again once the year's tables are in.
bool IsKeptTable(const QString& table);

/// Drops `database`'s kept tables and their triggers (each mark first),
/// before its tables are moved to another database: the server moves no
/// table with triggers there. Waits at most `lockWaitSeconds` for a table a
/// workstation holds (db::LockConflict).
void ForgetKeptTables(db::Connection& server, const QString& database, int lockWaitSeconds = 60);

/// Counts `database`'s kept tables anew and marks each exact, once its
/// tables are in (a new year, a restore). A kept table that cannot be
/// counted now is left without its mark (its readers sum) for the next
/// start; a lost connection is thrown.
void KeepKeptTables(db::Connection& server, const QString& database, int lockWaitSeconds = 60);

/// The tables of `tables` in `database` whose engine is not InnoDB: a kept
/// amount changed by a trigger would stay when the row that changed it is
/// rolled back (MyISAM, Aria) or lost with a restart (MEMORY). Tables the
/// database lacks are not named.
QStringList NonTransactionalTables(db::Connection& server, const QString& database, const QStringList& tables);

/// A column that a kept table counts by, as the schema makes it
/// (`column_type` and `collation_name` of the information schema; an empty
/// collation for a number or a date).
struct SchemaColumn {
    QString table;
    QString column;
    QString type;
    QString collation;
};

/// The columns of `columns` that `database` holds otherwise than the schema
/// makes them ("table.column type collation" as found, or "table.column" when
/// missing): a wider text would be cut in the kept table, one of another
/// collation compared otherwise than the kept copy.
QStringList ColumnsUnlikeSchema(db::Connection& server, const QString& database,
                                const std::vector<SchemaColumn>& columns);

/// An index a kept table's triggers name, as the schema makes it: its
/// table, its name and its first column.
struct SchemaIndex {
    QString table;
    QString index;
    QString firstColumn;
};

/// The indexes of `indexes` that `database` lacks ("table.index"): a
/// trigger naming one would refuse every row of its table.
QStringList MissingIndexes(db::Connection& server, const QString& database, const std::vector<SchemaIndex>& indexes);

/// The conditions on a row of `information_schema.columns` (or of
/// `information_schema.statistics`) that it is one of `columns` (of
/// `indexes`, as the index's first column) as the schema makes it: a
/// database holds them all when as many of its rows match. For queries that
/// look at several databases at once.
QString SchemaColumnsCondition(const std::vector<SchemaColumn>& columns);
QString SchemaIndexesCondition(const std::vector<SchemaIndex>& indexes);

} // namespace schema
