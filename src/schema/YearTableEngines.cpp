/*
 * Brings year tables of another engine to kYearTableEngine, one table at a time. A query of
 * information_schema gives the work list; for each row the kept tables found by keptOver() lose
 * their mark first, then the table is altered. The server commits each alter by itself, so a run
 * that stops early leaves the finished tables converted and the next run finds just the rest.
 */
#include "schema/YearTableEngines.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SessionSetting.h"
#include "platform/db/SqlLiteral.h"
#include "schema/KeptTable.h"
#include "schema/UpgradeStep.h"

#include <map>

namespace schema {

namespace {

/// The kept tables of `table`: those it is, or is a source of.
std::vector<const KeptTable*> keptOver(const QString& table)
{
    // Names match without regard to case, so the spelling the server reports need not be that of
    // KeptTables().
    std::vector<const KeptTable*> out;
    for (const KeptTable* kept : KeptTables()) {
        bool involved = kept->name.compare(table, Qt::CaseInsensitive) == 0;
        for (const QString& source : kept->sources)
            involved = involved || source.compare(table, Qt::CaseInsensitive) == 0;
        if (involved)
            out.push_back(kept);
    }
    return out;
}

} // namespace

YearEngineConversion MakeYearTablesTransactional(db::Connection& mysql, int lockWaitSeconds)
{
    mysql.ensureConnected();
    const db::ResultSet found = mysql.query(
        QStringLiteral("select table_schema, table_name, engine from information_schema.tables where ")
        + YearDatabaseCondition(QStringLiteral("table_schema"))
        + QStringLiteral(" and table_type='BASE TABLE' and engine<>") + db::sql::text(kYearTableEngine)
        + QStringLiteral(" order by table_schema, table_name"));
    YearEngineConversion done;
    if (found.rows.empty())
        return done;
    const db::SessionSetting wait = db::SessionSetting::lockWait(mysql, lockWaitSeconds);
    std::map<QString, QStringList> forgotten; // per database, the kept tables whose mark is gone
    for (const auto& row : found.rows) {
        const QString database = row.at(0).toString();
        const QString table = row.at(1).toString();
        const QString name = database + u'.' + table;
        try {
            for (const KeptTable* kept : keptOver(table)) {
                // A kept table with two sources in the list is met twice: the first source forgets
                // its mark, the second skips it here.
                if (forgotten[database].contains(kept->name))
                    continue;
                // The mark goes before the alter, and stays gone if the alter then meets a lock.
                ForgetTable(mysql, database, *kept);
                // Noted after ForgetTable() has returned, so if it throws, a later table over the
                // same kept table tries again.
                forgotten[database] << kept->name;
            }
            mysql.exec(QStringLiteral("alter table ") + db::sql::identifier(database) + u'.'
                       + db::sql::identifier(table) + QStringLiteral(" engine=") + kYearTableEngine);
            done.converted << name;
        } catch (const db::LockConflict&) {
            // Held open by a workstation: the next start converts it.
        } catch (const db::ConnectionLost&) {
            // A lost connection ends the whole run instead of being listed as this table's
            // refusal.
            throw;
        } catch (const db::DbError& e) {
            done.refused << name + QStringLiteral(" (") + e.message() + u')';
        }
    }
    return done;
}

QString YearEnginesRefusedMessage(const QStringList& refused)
{
    return QStringLiteral("Program nije mogao da prevede u tip ") + kYearTableEngine
        + QStringLiteral(" tabele godina: ") + refused.join(QStringLiteral(", "))
        + QStringLiteral(".\r\nU tabelama drugog tipa ostaje zapisano i ono što je trebalo da bude poništeno, pa "
                         "obratite se službi za podršku.");
}

} // namespace schema
