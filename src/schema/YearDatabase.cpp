#include "schema/YearDatabase.h"

#include "schema/StatementLayout.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/InsertGuard.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "schema/KeptTable.h"
#include "schema/StartingData.h"
#include "schema/UpgradeStep.h"

#include <QRegularExpression>


namespace schema {

namespace {

/// A database or table name as it goes into a statement (std::invalid_argument
/// for anything but a plain name).
QString q(const QString& name)
{
    return db::sql::identifier(name);
}

/// The template's CREATE TABLE of `table`, creating it in `database` instead.
QString createStatementIn(db::Connection& server, const QString& table, const QString& database)
{
    const db::ResultSet created =
        server.query(QStringLiteral("show create table ") + kTemplateDatabase + u'.' + db::sql::identifier(table));
    if (created.rows.empty() || created.rows.front().size() < 2)
        throw db::DbError(QStringLiteral("show create table returned nothing for ") + table);
    QString ddl = created.rows.front().at(1).toString();
    static const QRegularExpression createTable(QStringLiteral("CREATE TABLE"), QRegularExpression::CaseInsensitiveOption);
    ddl.replace(createTable, QStringLiteral("CREATE TABLE ") + q(database) + u'.');
    return ddl;
}

/// Copies every table of the template into `staging`, then moves them all
/// into `target` with one statement.
void assemble(db::Connection& server, const QString& staging, const QString& target, const PreviousYear& previous,
              const BuildProgress& progress)
{
    QStringList tables;
    for (const auto& row : server.query(QStringLiteral("show tables from ") + kTemplateDatabase).rows)
        // The kept tables are counted once the tables are in (below):
        // copied, they would be marked exact without their triggers.
        if (!IsKeptTable(row.at(0).toString()))
            tables << row.at(0).toString();
    // A step per table copied, one when all are ready to move, one once
    // they are in with their kept tables counted.
    const int total = static_cast<int>(tables.size()) + 2;
    if (progress)
        progress(0, total);

    int done = 0;
    QStringList moves;
    for (const QString& table : tables) {
        const QString name = q(table);
        const bool fromPrevious =
            !previous.database.isEmpty() && previous.tables.contains(table, Qt::CaseInsensitive);
        const QString source = fromPrevious ? previous.database : kTemplateDatabase;
        server.exec(createStatementIn(server, table, staging));
        db::Transaction rows(server);
        // A table copied whole into a year being built: the template's
        // request tables are copied as they stand, no request is written.
        const db::GuardedInsertsOpen copied;
        server.exec(QStringLiteral("insert into ") + q(staging) + u'.' + name + QStringLiteral(" select * from ")
                    + q(source) + u'.' + name);
        rows.commit();
        moves << q(staging) + u'.' + name + QStringLiteral(" to ") + q(target) + u'.' + name;
        if (progress)
            progress(++done, total);
    }

    // The lists a previous year gave may predate the starting data.
    if (!previous.database.isEmpty() && HoldsStartingDataTables(server, staging) && LacksStartingData(server, staging))
        AddStartingData(server, staging);

    // The year's budget-execution statement layout (the template holds only
    // a few of its lines).
    static const QRegularExpression yearOf(QStringLiteral("God(\\d{4})$"), QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = yearOf.match(target);
        m.hasMatch() && tables.contains(QStringLiteral("obrazac5stavkeprazan"), Qt::CaseInsensitive))
        LoadStatementLayout(server, staging, m.captured(1).toInt());

    if (progress)
        progress(++done, total);
    // All tables arrive at once: a year database never exists half built.
    server.exec(QStringLiteral("create database ") + q(target));
    if (!moves.isEmpty())
        server.exec(QStringLiteral("rename table ") + moves.join(QStringLiteral(", ")));
    server.exec(QStringLiteral("drop database ") + q(staging));
    // Nobody works in the year yet: the lock is granted at once. Should the
    // count fail, the year is summed until the next start counts it.
    try {
        KeepTables(server, target, 60);
    } catch (const db::ConnectionLost&) {
        throw;
    } catch (const db::DbError&) {
    }
    if (progress)
        progress(total, total);
}

} // namespace

const QStringList& YearCodeListTables()
{
    static const QStringList lists = {QStringLiteral("sifrarnici"),     QStringLiteral("sifrarnicistalni"),
                                      QStringLiteral("zaposleni"),      QStringLiteral("imenikfirme"),
                                      QStringLiteral("mydirkorisnici"), QStringLiteral("myindirkorisnici")};
    return lists;
}

bool IsYearCodeList(const QString& table)
{
    return YearCodeListTables().contains(table.toLower());
}

const QStringList& YearChartTables()
{
    static const QStringList chart = {QStringLiteral("konta"), QStringLiteral("kontazatv")};
    return chart;
}

PreviousYear TakenFromPreviousYear(const QString& database, bool withChart)
{
    if (database.isEmpty())
        return {};
    PreviousYear previous{database, YearCodeListTables()};
    if (withChart)
        previous.tables += YearChartTables();
    return previous;
}

QString StagingDatabaseName(const QString& target)
{
    return target.toLower() + QStringLiteral("_priprema");
}

void BuildYearDatabase(db::Connection& server, const QString& target, const PreviousYear& previous,
                       const BuildProgress& progress)
{
    const QString staging = StagingDatabaseName(target);

    db::NamedLock building(server, QStringLiteral("godina.") + target.toLower(), 600);
    // The remains of a build that was cut short.
    server.exec(QStringLiteral("drop database if exists ") + q(staging));
    server.exec(QStringLiteral("create database ") + q(staging));

    try {
        assemble(server, staging, target, previous, progress);
    } catch (...) {
        DropStagingDatabase(server, target);
        throw;
    }
}

void DropStagingDatabase(db::Connection& server, const QString& target) noexcept
{
    try {
        server.exec(QStringLiteral("drop database if exists ") + q(StagingDatabaseName(target)));
    } catch (...) {
        // Left for the next build of the year, which drops it first.
    }
}

} // namespace schema
