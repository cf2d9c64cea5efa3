#include "schema/DrawnAmounts.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "schema/UpgradeStep.h"

#include <array>
#include <map>
#include <cmath>

namespace schema {

namespace {

/// The kept table, as `godina.sql` makes it. The key columns are those of
/// `prilogstavke` (latin1, compared as its numbers and lines are).
const QString kCreateTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS %1 (\n"
    "  `BrojZahteva` varchar(15) NOT NULL,\n"
    "  `PodRB` varchar(5) NOT NULL,\n"
    "  `Iznos` decimal(20,2) NOT NULL DEFAULT 0,\n"
    "  PRIMARY KEY (`BrojZahteva`,`PodRB`)\n"
    ") ENGINE=InnoDB DEFAULT CHARSET=latin1");

/// A line's amount as the program counts it: its stored value (three
/// decimals) rounded to cents, halves to even as the program rounds.
QString cents(const QString& row)
{
    const QString d = QStringLiteral("cast(coalesce(%1.`Iznos`, 0) as decimal(20,3))").arg(row);
    return QStringLiteral("if(mod(%1 * 1000, 10) in (5, -5), 2 * round(%1 * 50), round(%1 * 100)) / 100").arg(d);
}

/// Adds the rows of `select` (number, line, amount) to the kept amounts.
QString addTo(const QString& select)
{
    return QStringLiteral("insert into `prilogpovuceno` (`BrojZahteva`, `PodRB`, `Iznos`) ") + select
        + QStringLiteral(" on duplicate key update `Iznos` = `prilogpovuceno`.`Iznos` + values(`Iznos`)");
}

/// Which lines count: those drawn on a commitment, as the sums by number
/// and line find them (a NULL never matches).
QString drawn(const QString& row)
{
    return QStringLiteral("%1.`BrojZahteva` <> '' and %1.`PodRB` is not null").arg(row);
}

struct Trigger {
    const char* name;
    const char* event;
    QString body;
};

/// The three triggers of `prilogstavke`, one statement each. An update that
/// changes neither the number, the line nor the amount (a posting's marks)
/// touches no kept row.
const std::array<Trigger, 3>& triggers()
{
    static const std::array<Trigger, 3> all = {{
        {"prilogstavke_povuceno_ai", "insert",
         addTo(QStringLiteral("select NEW.`BrojZahteva`, NEW.`PodRB`, ") + cents(QStringLiteral("NEW"))
               + QStringLiteral(" from dual where ") + drawn(QStringLiteral("NEW")))},
        {"prilogstavke_povuceno_au", "update",
         addTo(QStringLiteral("select x.`BrojZahteva`, x.`PodRB`, x.`Iznos` from (select OLD.`BrojZahteva` as "
                              "`BrojZahteva`, OLD.`PodRB` as `PodRB`, -")
               + cents(QStringLiteral("OLD"))
               + QStringLiteral(" as `Iznos` union all select NEW.`BrojZahteva`, NEW.`PodRB`, ")
               + cents(QStringLiteral("NEW")) + QStringLiteral(") x where ") + drawn(QStringLiteral("x"))
               + QStringLiteral(" and not (OLD.`BrojZahteva` <=> NEW.`BrojZahteva` and OLD.`PodRB` <=> "
                                "NEW.`PodRB` and OLD.`Iznos` <=> NEW.`Iznos`)"))},
        {"prilogstavke_povuceno_ad", "delete",
         addTo(QStringLiteral("select OLD.`BrojZahteva`, OLD.`PodRB`, -") + cents(QStringLiteral("OLD"))
               + QStringLiteral(" from dual where ") + drawn(QStringLiteral("OLD")))},
    }};
    return all;
}

QString qualified(const QString& database, const QString& table)
{
    return db::sql::identifier(database) + u'.' + db::sql::identifier(table);
}

/// The row that says the kept amounts are exact (see the header).
const QString kMarkWhere = QStringLiteral("`BrojZahteva`='' and `PodRB`=''");

} // namespace

void KeepDrawnAmounts(db::Connection& server, const QString& database, int lockWaitSeconds)
{
    server.ensureConnected();
    const bool hasLines = server
                              .scalar(QStringLiteral("select count(*) from information_schema.tables where "
                                                     "table_schema=")
                                      + db::sql::text(database)
                                      + QStringLiteral(" and table_name='prilogstavke'"))
                              .toLongLong()
        > 0;
    if (!hasLines)
        return;
    const QString lines = qualified(database, QStringLiteral("prilogstavke"));
    const QString kept = qualified(database, kDrawnAmountsTable);
    server.exec(QStringLiteral("commit"));
    server.exec(kCreateTable.arg(kept));

    const QVariant previousWait = server.scalar(QStringLiteral("select @@session.lock_wait_timeout"));
    server.exec(QStringLiteral("set session lock_wait_timeout=%1").arg(lockWaitSeconds));
    bool locked = false;
    try {
        server.exec(QStringLiteral("lock tables ") + lines + QStringLiteral(" write, ") + kept
                    + QStringLiteral(" write"));
        locked = true;
        // The mark goes first and comes back last: a run stopped half-way
        // leaves a year that is summed, and the next start runs it again.
        server.exec(QStringLiteral("delete from ") + kept + QStringLiteral(" where ") + kMarkWhere);
        server.exec(QStringLiteral("commit"));
        for (const Trigger& t : triggers()) {
            const QString name = qualified(database, QString::fromLatin1(t.name));
            server.exec(QStringLiteral("drop trigger if exists ") + name);
            server.exec(QStringLiteral("create trigger ") + name + QStringLiteral(" after ")
                        + QString::fromLatin1(t.event) + QStringLiteral(" on ") + lines
                        + QStringLiteral(" for each row ") + t.body);
        }
        server.exec(QStringLiteral("delete from ") + kept);
        server.exec(QStringLiteral("insert into ") + kept
                    + QStringLiteral(" (`BrojZahteva`, `PodRB`, `Iznos`) select `BrojZahteva`, `PodRB`, sum(")
                    + cents(lines) + QStringLiteral(") from ") + lines + QStringLiteral(" where ") + drawn(lines)
                    + QStringLiteral(" group by `BrojZahteva`, `PodRB`"));
        server.exec(QStringLiteral("insert into ") + kept
                    + QStringLiteral(" (`BrojZahteva`, `PodRB`, `Iznos`) values ('', '', 0)"));
        server.exec(QStringLiteral("commit"));
        server.exec(QStringLiteral("unlock tables"));
        locked = false;
    } catch (...) {
        try {
            if (locked) {
                server.exec(QStringLiteral("rollback"));
                server.exec(QStringLiteral("unlock tables"));
            }
            server.exec(QStringLiteral("set session lock_wait_timeout=") + previousWait.toString());
        } catch (const db::DbError&) {
            // A lost connection gave its locks back with it.
        }
        throw;
    }
    server.exec(QStringLiteral("set session lock_wait_timeout=") + previousWait.toString());
}

void ForgetDrawnAmounts(db::Connection& server, const QString& database)
{
    for (const Trigger& t : triggers())
        server.exec(QStringLiteral("drop trigger if exists ") + qualified(database, QString::fromLatin1(t.name)));
    server.exec(QStringLiteral("drop table if exists ") + qualified(database, kDrawnAmountsTable));
}

QStringList KeepDrawnAmountsEverywhere(db::Connection& mysql, int lockWaitSeconds)
{
    mysql.ensureConnected();
    // The years with request lines, those with the kept table, and the
    // triggers each has.
    const db::ResultSet found = mysql.query(
        QStringLiteral("select 'T', table_schema, lower(table_name) from information_schema.tables where ")
        + YearDatabaseCondition(QStringLiteral("table_schema"))
        + QStringLiteral(" and table_name in ('prilogstavke', ") + db::sql::text(kDrawnAmountsTable)
        + QStringLiteral(") union all select 'G', trigger_schema, lower(trigger_name) from "
                         "information_schema.triggers where ")
        + YearDatabaseCondition(QStringLiteral("trigger_schema"))
        + QStringLiteral(" and event_object_table='prilogstavke'"));
    std::map<QString, QStringList> has;
    for (const auto& row : found.rows)
        has[row.at(1).toString()] << row.at(0).toString() + u':' + row.at(2).toString();

    QStringList marked;
    {
        QStringList withTable;
        for (const auto& [database, what] : has)
            if (what.contains(QStringLiteral("T:") + kDrawnAmountsTable))
                withTable << QStringLiteral("select ") + db::sql::text(database)
                        + QStringLiteral(" from dual where exists (select 1 from ")
                        + qualified(database, kDrawnAmountsTable) + QStringLiteral(" where ") + kMarkWhere
                        + u')';
        if (!withTable.isEmpty())
            for (const auto& row : mysql.query(withTable.join(QStringLiteral(" union all "))).rows)
                marked << row.at(0).toString();
    }

    QStringList made;
    std::optional<ui::BusyCursor> busy; // counting a large year takes a moment
    for (const auto& [database, what] : has) {
        if (!what.contains(QStringLiteral("T:prilogstavke")))
            continue;
        bool complete = marked.contains(database);
        for (const Trigger& t : triggers())
            complete = complete && what.contains(QStringLiteral("G:") + QString::fromLatin1(t.name));
        if (complete)
            continue;
        if (!busy)
            busy.emplace();
        try {
            KeepDrawnAmounts(mysql, database, lockWaitSeconds);
            made << database;
        } catch (const db::ConnectionLost&) {
            throw;
        } catch (const db::DbError&) {
            // Held open by a workstation (or refused to this login): its
            // readers sum until a start can count it.
        }
    }
    return made;
}

std::optional<qint64> KeptDrawnOnLine(db::Connection& c, const QString& database, const QString& number,
                                      const QString& line)
{
    if (number.trimmed().isEmpty())
        return std::nullopt;
    const QString kept = database.isEmpty() ? db::sql::identifier(kDrawnAmountsTable)
                                            : qualified(database, kDrawnAmountsTable);
    db::ResultSet rs;
    try {
        rs = c.query(QStringLiteral("select max(`BrojZahteva`=''), sum(if(`BrojZahteva`='', 0, `Iznos`)) from ")
                     + kept + QStringLiteral(" where (") + kMarkWhere + QStringLiteral(") or (`BrojZahteva`=")
                     + db::sql::text(number) + QStringLiteral(" and `PodRB`=") + db::sql::text(line)
                     + QStringLiteral(")"));
    } catch (const db::DbError& e) {
        if (e.serverErrno() == 1146) // a year the program has not yet reached
            return std::nullopt;
        throw;
    }
    if (rs.rows.empty() || rs.rows.front().at(0).toLongLong() != 1)
        return std::nullopt;
    const QVariant amount = rs.rows.front().at(1);
    return amount.isNull() ? 0 : std::llround(amount.toDouble() * 100.0);
}

} // namespace schema
