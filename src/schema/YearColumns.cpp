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
        {QStringLiteral("devzar_stavke"), QStringLiteral("dblKoefDin"), 0, QStringLiteral("double(15,3) DEFAULT NULL"),
         3},
    };
    return columns;
}

namespace {

/// "alter table database.table <change>", waiting at most `lockWaitSeconds`
/// for the table; false when a workstation holds it (the next start
/// changes it).
bool alterWhenFree(db::Connection& mysql, const QString& database, const QString& table, const QString& change,
                   int lockWaitSeconds)
{
    try {
        mysql.exec(QStringLiteral("set statement lock_wait_timeout=%1 for alter table %2.%3 %4")
                       .arg(lockWaitSeconds)
                       .arg(db::sql::identifier(database), db::sql::identifier(table), change));
        return true;
    } catch (const db::LockConflict&) {
        return false;
    } catch (const db::DbError& e) {
        // A table gone since it was listed: a restore is swapping its year
        // in; the next start finds the year whole.
        if (e.serverErrno() == 1146) // ER_NO_SUCH_TABLE
            return false;
        throw;
    }
}

} // namespace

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
            if (alterWhenFree(mysql, database, table,
                              QStringLiteral("modify ") + db::sql::identifier(column) + u' ' + c.definition,
                              lockWaitSeconds)
                && !widened.contains(database))
                widened << database;
        }
    }
    return widened;
}

namespace {

/// The fill of `Komponenta` ("%1" the request table, "%2" its database):
/// "neto" for a generated request to anyone but a payee of the public
/// revenues, else "javniprihod". Only the kinds whose requests the
/// contracts' writer generates (contracts, collective runs, scholarships,
/// compensations and their closings).
const QString kGeneratedComponentFill = QStringLiteral(
    "update %1 g set g.Komponenta = if(exists(select 1 from %2.zaposleni z where z.Sifra = g.SifraKomitenta and "
    "z.Status = 'primaoc'), 'javniprihod', 'neto') where g.Komponenta is null and g.VrstaDod in ('autor', 'delo', "
    "'angazovanje', 'plate', 'stimulacije', 'ucenik', 'student', 'sportista', 'prevoz', 'put', 'automobil', "
    "'devizne', 'prevozZatv', 'putZatv', 'automobilZatv', 'devizneZatv')");

} // namespace

const std::vector<YearColumn>& LateYearAddedColumns()
{
    static const std::vector<YearColumn> columns = {
        {QStringLiteral("hr_sp_rekap"), QStringLiteral("Korisnik"), QStringLiteral("varchar(50) DEFAULT NULL")},
        {QStringLiteral("hr_sp_rekap"), QStringLiteral("IntRun"), QStringLiteral("bigint(20) unsigned DEFAULT NULL")},
        {QStringLiteral("ulavansi"), QStringLiteral("PrenetRecord"), QStringLiteral("int(11) DEFAULT NULL")},
        {QStringLiteral("ulplacanja"), QStringLiteral("PrenetRecord"), QStringLiteral("int(11) DEFAULT NULL")},
        {QStringLiteral("devzar_izv_virmani"), QStringLiteral("strKonst_Sifra"),
         QStringLiteral("varchar(20) DEFAULT NULL")},
        // The rates and the general constants seeded by the program (the
        // template's, copied into every new year) are proposals; a value a
        // user changed is the user's.
        {QStringLiteral("devplate_konst"), QStringLiteral("blnPredlog"), QStringLiteral("tinyint(1) NOT NULL DEFAULT 0"),
         QStringLiteral("update %1 set blnPredlog = 1 where (strVrsta = 'DevZarPorIDopr' and (Sifra, "
                        "dblProcenat) in (('001KDZ', 12), ('002KDZ', 11), ('003KDZ', 6.15), ('004KDZ', 0.75), "
                        "('005KDZ', 11), ('006KDZ', 6.15), ('007KDZ', 0.75))) or (strVrsta = 'DevZarKonst' and "
                        "(dblNetoCenaRada, dblBrutoCenaRada, dblNeoporeziviIznos, dblMRProcenat) = "
                        "(2245.57, 3203.38, 6554, 0.4))")},
        // The requests the contracts' writer generated before the column
        // came get the part they pay from what their generator wrote: the
        // person's or the bank's net, or a tax or contribution to a payee of
        // the public revenues (whose kind the earlier program did not keep).
        {QStringLiteral("priloggla"), QStringLiteral("Komponenta"), QStringLiteral("varchar(20) DEFAULT NULL"),
         kGeneratedComponentFill},
        {QStringLiteral("priloggla1"), QStringLiteral("Komponenta"), QStringLiteral("varchar(20) DEFAULT NULL"),
         kGeneratedComponentFill},
        {QStringLiteral("priloggla"), QStringLiteral("SifraKomitentaGen"), QStringLiteral("varchar(20) DEFAULT NULL")},
        {QStringLiteral("priloggla1"), QStringLiteral("SifraKomitentaGen"),
         QStringLiteral("varchar(20) DEFAULT NULL")},
        {QStringLiteral("priloggla"), QStringLiteral("GodinaDod"), QStringLiteral("int(11) DEFAULT NULL")},
        {QStringLiteral("priloggla1"), QStringLiteral("GodinaDod"), QStringLiteral("int(11) DEFAULT NULL")},
        {QStringLiteral("priloggla5"), QStringLiteral("GodinaDod"), QStringLiteral("int(11) DEFAULT NULL")},
        {QStringLiteral("finglava"), QStringLiteral("GodinaDod"), QStringLiteral("int(11) DEFAULT NULL")},
        {QStringLiteral("finstavke"), QStringLiteral("GodinaDod"), QStringLiteral("int(11) DEFAULT NULL")},
    };
    return columns;
}

QStringList AddMissingYearColumns(db::Connection& mysql, int lockWaitSeconds)
{
    // Two flat lists in one statement, the year tables and the added columns
    // they have (a correlated look into the information schema would build
    // a temporary table per year).
    QStringList tables, columns;
    for (const YearColumn& c : LateYearAddedColumns()) {
        if (!tables.contains(db::sql::value(c.table)))
            tables << db::sql::value(c.table);
        if (!columns.contains(db::sql::value(c.column)))
            columns << db::sql::value(c.column);
    }
    const QString where = YearDatabaseCondition(QStringLiteral("table_schema"))
        + QStringLiteral(" and table_name in (%1)").arg(tables.join(u','));
    const db::ResultSet found = mysql.query(
        QStringLiteral("select '', table_schema, table_name from information_schema.tables where ") + where
        + QStringLiteral(" union all select column_name, table_schema, table_name from information_schema.columns "
                         "where ")
        + where + QStringLiteral(" and column_name in (%1) order by 2, 3").arg(columns.join(u',')));
    QStringList yearTables, present;
    for (const auto& row : found.rows) {
        const QString key = row.at(1).toString() + u'.' + row.at(2).toString();
        if (row.at(0).toString().isEmpty())
            yearTables << key;
        else
            present << (key + u'.' + row.at(0).toString()).toLower();
    }
    QStringList added;
    for (const QString& key : yearTables) {
        const QString database = key.section(u'.', 0, 0), table = key.section(u'.', 1);
        for (const YearColumn& c : LateYearAddedColumns()) {
            if (c.table.compare(table, Qt::CaseInsensitive) != 0
                || present.contains((key + u'.' + c.column).toLower()))
                continue;
            if (!alterWhenFree(mysql, database, table,
                               QStringLiteral("add column if not exists ") + db::sql::identifier(c.column) + u' '
                                   + c.definition,
                               lockWaitSeconds))
                break; // held open by a workstation: the next start adds its columns
            if (!c.fill.isEmpty()) {
                try {
                    mysql.exec(QString(c.fill)
                                   .replace(QStringLiteral("%2"), db::sql::identifier(database))
                                   .arg(db::sql::identifier(database) + u'.' + db::sql::identifier(table)));
                } catch (const db::DbError& e) {
                    // A table it reads moved away by a restore: the next start.
                    if (e.serverErrno() != 1146) // ER_NO_SUCH_TABLE
                        throw;
                    break;
                }
                if (!mysql.autoCommit())
                    mysql.commit();
            }
            if (!added.contains(database))
                added << database;
        }
    }
    return added;
}

} // namespace schema
