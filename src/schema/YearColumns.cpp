#include "schema/YearColumns.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "schema/UpgradeStep.h"

namespace schema {

const std::vector<YearColumnWidth>& LateYearColumns()
{
    static const std::vector<YearColumnWidth> columns = {
        {QStringLiteral("priloggla"), QStringLiteral("strSvrha"), 255, QStringLiteral("varchar(255) DEFAULT NULL")},
        {QStringLiteral("devzar_stavke"), QStringLiteral("dblKoefRS"), 0, QStringLiteral("double(15,8) DEFAULT NULL"),
         8},
        {QStringLiteral("devzar_stavke"), QStringLiteral("dblBolovanjeKoef"), 0,
         QStringLiteral("double(15,8) DEFAULT NULL"), 8},
    };
    return columns;
}

QStringList WidenYearColumns(db::Connection& mysql, int lockWaitSeconds)
{
    // The year databases by their names, as the late indexes find them: the
    // staging databases of a year being built or restored do not match.
    QStringList narrower;
    for (const YearColumnWidth& c : LateYearColumns())
        narrower << QStringLiteral("(table_name=%1 and column_name=%2 and %3<%4)")
                        .arg(db::sql::value(c.table), db::sql::value(c.column),
                             c.scale > 0 ? QStringLiteral("numeric_scale") : QStringLiteral("character_maximum_length"))
                        .arg(c.scale > 0 ? c.scale : c.length);
    const db::ResultSet found = mysql.query(
        QStringLiteral("select table_schema, table_name, column_name from information_schema.columns where ")
        + YearDatabaseCondition(QStringLiteral("table_schema"))
        + QStringLiteral(" and (%1) order by table_schema").arg(narrower.join(QStringLiteral(" or "))));
    QStringList widened;
    for (const auto& row : found.rows) {
        const QString database = row.at(0).toString(), table = row.at(1).toString(), column = row.at(2).toString();
        for (const YearColumnWidth& c : LateYearColumns()) {
            if (c.table.compare(table, Qt::CaseInsensitive) != 0 || c.column.compare(column, Qt::CaseInsensitive) != 0)
                continue;
            try {
                mysql.exec(QStringLiteral("set statement lock_wait_timeout=%1 for alter table %2.%3 modify %4 %5")
                               .arg(lockWaitSeconds)
                               .arg(db::sql::identifier(database), db::sql::identifier(table),
                                    db::sql::identifier(column), c.definition));
                if (!widened.contains(database))
                    widened << database;
            } catch (const db::LockConflict&) {
                // Held open by a workstation: the next start widens it.
            }
        }
    }
    return widened;
}

} // namespace schema
