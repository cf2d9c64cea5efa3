#include "schema/YearIndexes.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "schema/UpgradeStep.h"

namespace schema {

const std::vector<YearIndex>& LateYearIndexes()
{
    static const std::vector<YearIndex> indexes = {
        {QStringLiteral("zaposleni"), QStringLiteral("idx_zaposleni_naziv"), {QStringLiteral("Naziv")}},
    };
    return indexes;
}

QStringList AddMissingYearIndexes(db::Connection& mysql, int lockWaitSeconds)
{
    // The year databases by their names: the staging databases of a year
    // being built or restored (…_priprema, …_obnova, …_zamenjena) do not
    // match, and no catalogue is needed.
    QStringList wanted;
    for (const YearIndex& ix : LateYearIndexes())
        wanted << QStringLiteral("(t.table_name=%1 and not exists (select 1 from information_schema.statistics s"
                                 " where s.table_schema=t.table_schema and s.table_name=t.table_name"
                                 " and s.index_name=%2))")
                      .arg(db::sql::value(ix.table), db::sql::value(ix.name));
    const db::ResultSet missing = mysql.query(
        QStringLiteral("select t.table_schema, t.table_name from information_schema.tables t"
                       " where (t.table_schema=%1 or t.table_schema regexp '^kor[0-9]+god[0-9]+$') and (")
            .arg(db::sql::value(kTemplateDatabase))
        + wanted.join(QStringLiteral(" or ")) + QStringLiteral(") order by t.table_schema"));

    QStringList added;
    if (missing.rows.empty())
        return added;
    // Indexing a large table takes a moment.
    ui::BusyCursor busy;
    for (const auto& row : missing.rows) {
        const QString database = row.at(0).toString();
        const QString table = row.at(1).toString();
        for (const YearIndex& ix : LateYearIndexes()) {
            if (ix.table.compare(table, Qt::CaseInsensitive) != 0)
                continue;
            QStringList columns;
            for (const QString& c : ix.columns)
                columns << db::sql::identifier(c);
            try {
                mysql.exec(QStringLiteral("set statement lock_wait_timeout=%1 for alter table %2.%3"
                                          " add index if not exists %4 (%5)")
                               .arg(lockWaitSeconds)
                               .arg(db::sql::identifier(database), db::sql::identifier(table),
                                    db::sql::identifier(ix.name), columns.join(u',')));
                added << database;
            } catch (const db::LockConflict&) {
                // Held open by a workstation: the next start adds it.
            }
        }
    }
    return added;
}

} // namespace schema
