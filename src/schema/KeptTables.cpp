/*
 * Counts and drops the kept tables of one year, and checks through the server's information schema
 * that the tables, columns and indexes they rest on stand as the schema makes them.
 * KeepKeptTables() and ForgetKeptTables() change the database, in opposite orders; the other
 * routines only read the catalogue or build conditions for such a read. The three checks answer
 * with an empty list when nothing differs, and match names in lower case while reporting columns
 * and indexes in the caller's spelling.
 */
#include "schema/KeptTables.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "schema/BudgetBalances.h"
#include "schema/DrawnAmounts.h"

#include <map>

namespace schema {

bool IsKeptTable(const QString& table)
{
    return table.compare(kDrawnAmountsTable, Qt::CaseInsensitive) == 0
        || table.compare(kBudgetBalancesTable, Qt::CaseInsensitive) == 0;
}

void ForgetKeptTables(db::Connection& server, const QString& database, int lockWaitSeconds)
{
    // The balances go first, the reverse of the counting order. A throw here ends the routine
    // before the drawn amounts are touched.
    ForgetBudgetBalances(server, database, lockWaitSeconds);
    ForgetDrawnAmounts(server, database);
}

void KeepKeptTables(db::Connection& server, const QString& database, int lockWaitSeconds)
{
    // Each count runs in its own try, so a table that fails does not keep the next one from being
    // counted.
    const auto keep = [&](void (*count)(db::Connection&, const QString&, int)) {
        try {
            count(server, database, lockWaitSeconds);
        } catch (const db::ConnectionLost&) {
            // Caught ahead of DbError, so that a lost connection reaches the caller instead of
            // passing for a year left to be summed.
            throw;
        } catch (const db::DbError&) {
            // Left without its mark: summed until the next start counts it.
        }
    };
    keep(&KeepDrawnAmounts);
    keep(&KeepBudgetBalances);
}

QStringList NonTransactionalTables(db::Connection& server, const QString& database, const QStringList& tables)
{
    // `tables` must name at least one table, since SQL takes no empty `in ()` list.
    QStringList names;
    for (const QString& t : tables)
        names << db::sql::text(t.toLower());
    QStringList found;
    // A null engine is read as '' and so counts as not InnoDB; without the coalesce the comparison
    // would yield null and drop the row.
    for (const auto& row : server
                               .query(QStringLiteral("select table_name, coalesce(engine, '') from "
                                                     "information_schema.tables where table_schema=")
                                      + db::sql::text(database) + QStringLiteral(" and lower(table_name) in (")
                                      + names.join(u',') + QStringLiteral(") and coalesce(upper(engine), '')<>'INNODB' "
                                                                         "order by table_name"))
                               .rows)
        found << row.at(0).toString() + u' ' + row.at(1).toString();
    return found;
}

QStringList ColumnsUnlikeSchema(db::Connection& server, const QString& database,
                                const std::vector<SchemaColumn>& columns)
{
    QStringList tables;
    for (const SchemaColumn& c : columns)
        if (!tables.contains(db::sql::text(c.table.toLower())))
            tables << db::sql::text(c.table.toLower());
    // Nothing to compare, and an empty `in ()` would be a syntax error.
    if (tables.isEmpty())
        return {};
    std::map<QString, std::pair<QString, QString>> held; // "table.column" in lower case -> type, collation
    for (const auto& row : server
                               .query(QStringLiteral("select lower(table_name), lower(column_name), column_type, "
                                                     "coalesce(collation_name, '') from information_schema.columns "
                                                     "where table_schema=")
                                      + db::sql::text(database) + QStringLiteral(" and lower(table_name) in (")
                                      + tables.join(u',') + u')')
                               .rows)
        held[row.at(0).toString() + u'.' + row.at(1).toString()] = {row.at(2).toString(), row.at(3).toString()};
    QStringList unlike;
    for (const SchemaColumn& c : columns) {
        const QString name = c.table + u'.' + c.column;
        // The keys were lowered by the server, so the name looked up must be lowered too.
        const auto at = held.find(name.toLower());
        // With "int(11)" expected and "bigint(20)" held, the answer is "table.column bigint(20)";
        // a collation follows only where the column has one.
        if (at == held.end())
            unlike << name;
        else if (at->second.first.compare(c.type, Qt::CaseInsensitive) != 0
                 || at->second.second.compare(c.collation, Qt::CaseInsensitive) != 0)
            unlike << name + u' ' + at->second.first + (at->second.second.isEmpty() ? QString() : u' ' + at->second.second);
    }
    return unlike;
}

QString SchemaColumnsCondition(const std::vector<SchemaColumn>& columns)
{
    // `columns` must not be empty, or the result is "()". Distinct columns match one row each, so
    // three of them are all in place when three rows match.
    QStringList each;
    for (const SchemaColumn& c : columns)
        each << QStringLiteral("(table_name=%1 and column_name=%2 and column_type=%3 and coalesce(collation_name, '')=%4)")
                    .arg(db::sql::text(c.table.toLower()), db::sql::text(c.column), db::sql::text(c.type),
                         db::sql::text(c.collation));
    return QStringLiteral("(") + each.join(QStringLiteral(" or ")) + u')';
}

QString SchemaIndexesCondition(const std::vector<SchemaIndex>& indexes)
{
    QStringList each;
    for (const SchemaIndex& i : indexes)
        each << QStringLiteral("(table_name=%1 and index_name=%2 and column_name=%3)")
                    .arg(db::sql::text(i.table.toLower()), db::sql::text(i.index), db::sql::text(i.firstColumn));
    // The statistics view has a row per indexed column; position 1 keeps the leading one, so an
    // index over two columns still counts once.
    return QStringLiteral("(seq_in_index=1 and (") + each.join(QStringLiteral(" or ")) + QStringLiteral("))");
}

QStringList MissingIndexes(db::Connection& server, const QString& database, const std::vector<SchemaIndex>& indexes)
{
    if (indexes.empty())
        return {};
    QStringList found;
    for (const auto& row : server
                               .query(QStringLiteral("select lower(concat(table_name, '.', index_name)) from "
                                                     "information_schema.statistics where table_schema=")
                                      + db::sql::text(database) + QStringLiteral(" and ") + SchemaIndexesCondition(indexes))
                               .rows)
        found << row.at(0).toString();
    // An index of the right name that leads with another column was not found above, and is
    // reported as missing.
    QStringList missing;
    for (const SchemaIndex& i : indexes)
        if (!found.contains((i.table + u'.' + i.index).toLower()))
            missing << i.table + u'.' + i.index;
    return missing;
}

} // namespace schema
