#include "schema/StartingData.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedLock.h"
#include "platform/db/ScriptProcessor.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "schema/FreshSchema.h"
#include "schema/UpgradeStep.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <stdexcept>

// The data file is built into the library (a static one, hence the explicit
// initialisation of its resource).
static void initStartingDataResource()
{
    Q_INIT_RESOURCE(starting_data);
}

namespace schema {

namespace {

/// The condition of LacksStartingData on the tables of database `d` (a quoted identifier).
QString lacksCondition(const QString& d)
{
    return QStringLiteral("not exists (select 1 from %1.konta where konto='791111') or not exists (select 1 from "
                          "%1.sifrarnici where Sifrarnik='Dokument glavna knjige' and Sifra='002X3') or not exists "
                          "(select 1 from %1.zaposleni where Status='Namene') or not exists (select 1 from %1.zaposleni where "
                          "Status='Avansi OS') or not exists (select 1 from %1.sifrarnicistalni where "
                          "Sifrarnik='Stope PDV' and (Sifra='4/2014' or (SifraGla=4 and Datum='2014-01-01'))) or not "
                          "exists (select 1 from %1.zaposleni where "
                          "Status='NaknadeKategorije') or exists (select 1 from %1.devplate_konst k where k.strJR_Sifra in "
                          "('0011JS', '0087JS', '0088JS', '0089JS', '0090JS', '0091JS', '0092JS') and not exists "
                          "(select 1 from %1.zaposleni z where z.Status='primaoc' and z.Sifra=k.strJR_Sifra))")
        .arg(d);
}

} // namespace

QString StartingDataScript()
{
    initStartingDataResource();
    QFile f(QStringLiteral(":/schema/") + kStartingDataFile);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("the starting data of a year is missing from the program");
    return QString::fromUtf8(f.readAll());
}

bool LacksStartingData(db::Connection& server, const QString& database)
{
    return server.scalar(QStringLiteral("select ") + lacksCondition(db::sql::identifier(database))).toInt() != 0;
}

bool HoldsStartingDataTables(db::Connection& server, const QString& database)
{
    static const QRegularExpression written(QStringLiteral("(?:insert\\s+(?:ignore\\s+)?into|update)\\s+`?(\\w+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The script's own working tables are made by the script.
    static const QRegularExpression created(QStringLiteral("create\\s+(?:temporary\\s+)?table\\s+(?:if\\s+not\\s+exists\\s+)?`?(\\w+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString script = StartingDataScript();
    QSet<QString> tables;
    for (auto it = written.globalMatch(script); it.hasNext();)
        tables.insert(it.next().captured(1).toLower());
    for (auto it = created.globalMatch(script); it.hasNext();)
        tables.remove(it.next().captured(1).toLower());
    QStringList names;
    for (const QString& t : tables)
        names << db::sql::text(t);
    const int present = server
                            .scalar(QStringLiteral("select count(*) from information_schema.tables where table_schema=")
                                    + db::sql::text(database) + QStringLiteral(" and lower(table_name) in (")
                                    + names.join(u',') + u')')
                            .toInt();
    return present == tables.size();
}

void AddStartingData(db::Connection& server, const QString& database)
{
    const QString script = StartingDataScript();
    server.ensureConnected();
    // Two workstations starting at once: the second finds the rows there.
    db::NamedLock filling(server, QStringLiteral("pocetni_podaci"), 600, database);
    DefaultDatabase in(server, database);
    db::ScriptProcessor processor(server, QStringLiteral("PocetniPodaci"));
    processor.setScript(script);
    processor.executeInTransaction();
}

QStringList AddMissingStartingData(db::Connection& mysql)
{
    // The reads must not keep their transaction, and with it their locks on
    // the years' tables, after this returns (auto-commit is off on the
    // program's connections).
    struct EndReads {
        db::Connection& connection;
        ~EndReads()
        {
            try {
                if (!connection.autoCommit())
                    connection.commit();
            } catch (const db::DbError&) {
            }
        }
    } endReads{mysql};
    // The year databases by their names, as the late indexes find them: the
    // staging databases of a year being built or restored do not match.
    const db::ResultSet years = mysql.query(
        QStringLiteral("select t.table_schema from information_schema.tables t where ")
        + YearDatabaseCondition(QStringLiteral("t.table_schema"))
        + QStringLiteral(" and t.table_name='sifrarnici' and exists (select 1 from information_schema.tables k where "
                         "k.table_schema=t.table_schema and k.table_name='konta') order by t.table_schema"));
    QStringList lacking;
    for (const auto& row : years.rows) {
        const QString database = row.at(0).toString();
        if (LacksStartingData(mysql, database))
            lacking << database;
    }
    if (lacking.isEmpty())
        return {};
    ui::BusyCursor busy;
    QStringList added;
    for (const QString& database : lacking) {
        if (!LacksStartingData(mysql, database))
            continue; // another workstation was quicker
        AddStartingData(mysql, database);
        added << database;
    }
    return added;
}

} // namespace schema
