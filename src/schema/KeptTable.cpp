#include "schema/KeptTable.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SessionSetting.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "schema/BudgetBalances.h"
#include "schema/CurrentFrame.h"
#include "schema/DrawnAmounts.h"
#include "schema/UpgradeStep.h"

#include <QCryptographicHash>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace schema {

namespace {

QString key(const QString& table, const QString& column)
{
    return table.toLower() + u'.' + column.toLower();
}

/// What a database holds of a kept table and its sources: each table's
/// engine, the type and collation of each copied key column in the sources
/// and in the kept table (by "table.column", in lower case), and the first
/// column of each index the triggers name (by "table.index", in lower case).
struct Found {
    std::map<QString, QString> engines;
    std::map<QString, QString> columns;
    std::map<QString, QString> indexes;
    bool has(const QString& table) const { return engines.contains(table.toLower()); }
    bool hasSources(const KeptTable& kept) const
    {
        for (const QString& s : kept.sources)
            if (!has(s))
                return false;
        return true;
    }
};

/// The tables a kept table involves, as a list of literals.
QString tableList(const KeptTable& kept)
{
    QStringList names;
    for (const QString& s : kept.sources)
        names << db::sql::text(s.toLower());
    names << db::sql::text(kept.name.toLower());
    return names.join(u',');
}

QString columnList(const KeptTable& kept)
{
    QStringList names;
    for (const KeptColumn& c : kept.copiedColumns)
        for (const QString& column : {c.column, c.kept()})
            if (!names.contains(db::sql::text(column.toLower())))
                names << db::sql::text(column.toLower());
    return names.join(u',');
}

QString indexList(const KeptTable& kept)
{
    QStringList names;
    for (const KeptIndex& i : kept.indexes)
        if (!names.contains(db::sql::text(i.name.toLower())))
            names << db::sql::text(i.name.toLower());
    return names.join(u',');
}

/// The part of a catalogue query that reads the engines ('T'), the copied
/// key columns ('C') and the first columns of the named indexes ('I') of
/// `kept`'s tables in the databases `where` (a condition on the column named
/// %1) finds.
QString catalogueOf(const KeptTable& kept, const QString& where)
{
    QString sql = QStringLiteral("select 'T', table_schema, lower(table_name), engine from information_schema.tables "
                                 "where ")
        + where.arg(QStringLiteral("table_schema")) + QStringLiteral(" and table_name in (") + tableList(kept)
        + u')';
    if (!kept.copiedColumns.empty())
        sql += QStringLiteral(" union all select 'C', table_schema, lower(concat(table_name, '.', column_name)), "
                              "concat_ws(' ', column_type, collation_name) from information_schema.columns where ")
            + where.arg(QStringLiteral("table_schema")) + QStringLiteral(" and table_name in (") + tableList(kept)
            + QStringLiteral(") and column_name in (") + columnList(kept) + u')';
    if (!kept.indexes.empty())
        sql += QStringLiteral(" union all select 'I', table_schema, lower(concat(table_name, '.', index_name)), "
                              "lower(column_name) from information_schema.statistics where ")
            + where.arg(QStringLiteral("table_schema")) + QStringLiteral(" and table_name in (") + tableList(kept)
            + QStringLiteral(") and index_name in (") + indexList(kept) + QStringLiteral(") and seq_in_index=1");
    return sql;
}

void note(Found& found, const QString& kind, const QString& name, const QString& value)
{
    if (kind == u'T')
        found.engines[name] = value;
    else if (kind == u'C')
        found.columns[name] = value;
    else if (kind == u'I')
        found.indexes[name] = value;
}

Found inspect(db::Connection& server, const QString& database, const KeptTable& kept)
{
    Found found;
    const QString here = QStringLiteral("%1=") + db::sql::text(database);
    for (const auto& row : server.query(catalogueOf(kept, here)).rows)
        note(found, row.at(0).toString(), row.at(2).toString(), row.at(3).toString());
    return found;
}

/// Why `kept` cannot be kept over the tables `found`, in Serbian; empty
/// when it can.
QString refusalOf(const Found& found, const KeptTable& kept)
{
    QStringList reasons;
    for (const QString& s : kept.sources) {
        const auto engine = found.engines.find(s.toLower());
        if (engine != found.engines.end() && engine->second.compare(kYearTableEngine, Qt::CaseInsensitive) != 0)
            reasons << QStringLiteral("tabela %1 je tipa %2, a program tabele godine vodi samo kao %3 (samo on "
                                      "poništava nedovršene izmene)")
                           .arg(s, engine->second, kYearTableEngine);
    }
    for (const KeptColumn& c : kept.copiedColumns) {
        const auto source = found.columns.find(key(c.table, c.column));
        const auto own = found.columns.find(key(kept.name, c.kept()));
        if (source == found.columns.end())
            reasons << QStringLiteral("tabela %1 nema kolonu %2").arg(c.table, c.column);
        else if (own != found.columns.end() && source->second != own->second)
            reasons << QStringLiteral("kolona %1.%2 je %3, a program je vodi kao %4")
                           .arg(c.table, c.column, source->second, own->second);
    }
    // A trigger that names an index its table lacks fails every write of
    // the table it sits on.
    for (const KeptIndex& i : kept.indexes) {
        const auto index = found.indexes.find(key(i.table, i.name));
        if (found.has(i.table) && (index == found.indexes.end() || index->second != i.column.toLower()))
            reasons << QStringLiteral("tabela %1 nema indeks %2 po koloni %3").arg(i.table, i.name, i.column);
    }
    return reasons.join(QStringLiteral("; "));
}

/// What a unit under LOCK TABLES that failed held: its writes and its
/// locks, given back.
void giveBackLocks(db::Connection& server) noexcept
{
    try {
        server.exec(QStringLiteral("rollback"));
        server.exec(QStringLiteral("unlock tables"));
    } catch (...) {
        // A lost connection gave its locks back with it.
    }
}

/// The tables that a write to `kept`'s sources reaches through the triggers
/// of the other kept tables that share a source with it (their sources and
/// their own table): under LOCK TABLES a statement may touch only tables
/// locked, those its triggers read and write included.
QStringList reachedByOthers(const KeptTable& kept)
{
    const auto named = [](const QStringList& list, const QString& table) {
        return list.contains(table, Qt::CaseInsensitive);
    };
    QStringList out;
    for (const KeptTable* other : KeptTables()) {
        if (other == &kept
            || std::none_of(other->sources.begin(), other->sources.end(),
                            [&](const QString& s) { return named(kept.sources, s); }))
            continue;
        for (const QString& t : other->sources + QStringList{other->name})
            if (!named(kept.sources, t) && !named({kept.name}, t) && !named(out, t))
                out << t;
    }
    return out;
}

/// The tables of `tables` that `database` holds.
QStringList tablesHeld(db::Connection& server, const QString& database, const QStringList& tables)
{
    if (tables.isEmpty())
        return {};
    QStringList names;
    for (const QString& t : tables)
        names << db::sql::text(t.toLower());
    QStringList held;
    for (const auto& row : server
                               .query(QStringLiteral("select table_name from information_schema.tables where "
                                                     "table_schema=")
                                      + db::sql::text(database) + QStringLiteral(" and table_name in (")
                                      + names.join(u',') + u')')
                               .rows)
        held << row.at(0).toString();
    return held;
}

void dropTriggers(db::Connection& server, const QString& database, const KeptTable& kept)
{
    for (const KeptTrigger& t : kept.triggers)
        server.exec(QStringLiteral("drop trigger if exists ") + db::sql::tableName(database + u'.' + t.name));
}

void createTable(db::Connection& server, const QString& database, const KeptTable& kept)
{
    server.exec(QStringLiteral("create table ") + db::sql::tableName(database + u'.' + kept.name)
                + QStringLiteral(" (\n") + kept.definition + QStringLiteral("\n) ENGINE=") + kYearTableEngine
                + QStringLiteral(" DEFAULT CHARSET=latin1"));
}

/// How a trigger stands in the server's catalogue when it is the one
/// KeepTable() makes: its table, event, timing, mode and body (by its digest).
QString triggerForm(const KeptTrigger& t)
{
    return QStringList{t.table.toLower(), t.event.toLower(), t.timing.toLower(), db::kProgramSqlMode,
                       QString::fromLatin1(QCryptographicHash::hash(t.body.toUtf8(), QCryptographicHash::Md5).toHex())}
        .join(u'|');
}

} // namespace

const std::vector<const KeptTable*>& KeptTables()
{
    static const std::vector<const KeptTable*> all = {&DrawnAmountsTable(), &BudgetBalancesTable(),
                                                      &CurrentFrameTable()};
    return all;
}

bool IsKeptTable(const QString& table)
{
    for (const KeptTable* kept : KeptTables())
        if (kept->name.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void KeepTable(db::Connection& server, const QString& database, const KeptTable& kept, int lockWaitSeconds)
{
    server.ensureConnected();
    server.exec(QStringLiteral("commit"));
    const QString table = db::sql::tableName(database + u'.' + kept.name);
    Found found = inspect(server, database, kept);
    const db::SessionSetting mode = db::SessionSetting::programSqlMode(server);
    const db::SessionSetting wait = db::SessionSetting::lockWait(server, lockWaitSeconds);
    // The mark goes first: from here until it is written again at the end,
    // whatever stops this leaves a year that is summed.
    if (found.has(kept.name)) {
        server.exec(QStringLiteral("delete from ") + table + QStringLiteral(" where ") + kept.markWhere);
        server.exec(QStringLiteral("commit"));
    }
    if (!found.hasSources(kept))
        return;
    dropTriggers(server, database, kept);
    server.exec(QStringLiteral("drop table if exists ") + table);
    createTable(server, database, kept);
    found = inspect(server, database, kept);
    if (const QString refusal = refusalOf(found, kept); !refusal.isEmpty()) {
        server.exec(QStringLiteral("drop table if exists ") + table);
        throw db::DbError(QStringLiteral("Godina ") + database + QStringLiteral(" ne može da vodi tabelu ")
                          + kept.name + QStringLiteral(": ") + refusal + u'.');
    }

    QStringList locks;
    for (const QString& s : kept.sources)
        locks << db::sql::tableName(database + u'.' + s) + QStringLiteral(" write");
    locks << table + QStringLiteral(" write");
    if (kept.prepare)
        for (const QString& t : tablesHeld(server, database, reachedByOthers(kept)))
            locks << db::sql::tableName(database + u'.' + t) + QStringLiteral(" write");
    server.exec(QStringLiteral("lock tables ") + locks.join(QStringLiteral(", ")));
    try {
        if (kept.prepare)
            for (const QString& statement : kept.prepare(database))
                server.exec(statement);
        for (const KeptTrigger& t : kept.triggers)
            server.exec(QStringLiteral("create trigger ") + db::sql::tableName(database + u'.' + t.name) + u' '
                        + t.timing + u' ' + t.event + QStringLiteral(" on ")
                        + db::sql::tableName(database + u'.' + t.table) + QStringLiteral(" for each row ")
                        + t.body);
        for (const QString& statement : kept.count(database))
            server.exec(statement);
        server.exec(QStringLiteral("insert into ") + table + u' ' + kept.markValues);
        server.exec(QStringLiteral("commit"));
        server.exec(QStringLiteral("unlock tables"));
    } catch (...) {
        giveBackLocks(server);
        throw;
    }
}

void ForgetTable(db::Connection& server, const QString& database, const KeptTable& kept)
{
    server.ensureConnected();
    server.exec(QStringLiteral("commit"));
    const Found found = inspect(server, database, kept);
    QStringList locks;
    for (const QString& s : kept.sources)
        if (found.has(s))
            locks << db::sql::tableName(database + u'.' + s) + QStringLiteral(" write");
    if (found.has(kept.name))
        locks << db::sql::tableName(database + u'.' + kept.name) + QStringLiteral(" write");
    if (locks.isEmpty())
        return;
    // Under the lock no workstation writes between the drops: the triggers
    // go together, and a lock not granted leaves the year as it was.
    server.exec(QStringLiteral("lock tables ") + locks.join(QStringLiteral(", ")));
    try {
        if (found.has(kept.name)) {
            server.exec(QStringLiteral("delete from ") + db::sql::tableName(database + u'.' + kept.name)
                        + QStringLiteral(" where ") + kept.markWhere);
            server.exec(QStringLiteral("commit"));
        }
        dropTriggers(server, database, kept);
        // Under a lock a table not locked cannot be named, even to drop it
        // if it exists.
        if (found.has(kept.name))
            server.exec(QStringLiteral("drop table ") + db::sql::tableName(database + u'.' + kept.name));
        server.exec(QStringLiteral("unlock tables"));
    } catch (...) {
        giveBackLocks(server);
        throw;
    }
}

void KeepTables(db::Connection& server, const QString& database, int lockWaitSeconds)
{
    std::exception_ptr first;
    for (const KeptTable* kept : KeptTables()) {
        try {
            KeepTable(server, database, *kept, lockWaitSeconds);
        } catch (const db::ConnectionLost&) {
            throw;
        } catch (const db::DbError&) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

void ForgetTables(db::Connection& server, const QString& database)
{
    for (const KeptTable* kept : KeptTables())
        ForgetTable(server, database, *kept);
}

QString PrepareKeptTables(db::Connection& server, const QString& database)
{
    QStringList refusals;
    for (const KeptTable* kept : KeptTables()) {
        server.exec(QStringLiteral("drop table if exists ") + db::sql::tableName(database + u'.' + kept->name));
        if (!inspect(server, database, *kept).hasSources(*kept))
            continue;
        createTable(server, database, *kept);
        if (const QString refusal = refusalOf(inspect(server, database, *kept), *kept); !refusal.isEmpty())
            refusals << refusal;
    }
    return refusals.join(QStringLiteral("; "));
}

QStringList KeepTablesEverywhere(db::Connection& mysql, int lockWaitSeconds)
{
    mysql.ensureConnected();
    const QString years = YearDatabaseCondition(QStringLiteral("%1"));
    // Per kept table: what each year holds of it ('T', 'C'), its triggers
    // ('G') and, in a second query, which years carry its mark.
    QStringList parts;
    QStringList triggerNames;
    for (const KeptTable* kept : KeptTables()) {
        parts << catalogueOf(*kept, years);
        for (const KeptTrigger& t : kept->triggers)
            triggerNames << db::sql::text(t.name.toLower());
    }
    parts << QStringLiteral("select 'G', trigger_schema, lower(trigger_name), concat_ws('|', "
                            "lower(event_object_table), lower(event_manipulation), lower(action_timing), sql_mode, "
                            "md5(action_statement)) from information_schema.triggers where ")
            + years.arg(QStringLiteral("trigger_schema")) + QStringLiteral(" and trigger_name in (")
            + triggerNames.join(u',') + u')';
    std::map<QString, Found> found;
    std::map<QString, std::map<QString, QString>> triggers;
    for (const auto& row : mysql.query(parts.join(QStringLiteral(" union all "))).rows) {
        const QString database = row.at(1).toString().toLower();
        if (row.at(0).toString() == u'G')
            triggers[database][row.at(2).toString()] = row.at(3).toString();
        else
            note(found[database], row.at(0).toString(), row.at(2).toString(), row.at(3).toString());
    }

    std::set<std::pair<QString, QString>> marked; // (database, kept table)
    {
        QStringList probes;
        for (const auto& [database, f] : found)
            for (const KeptTable* kept : KeptTables())
                if (f.has(kept->name))
                    probes << QStringLiteral("select ") + db::sql::text(database) + u',' + db::sql::text(kept->name)
                            + QStringLiteral(" from dual where exists (select 1 from ")
                            + db::sql::tableName(database + u'.' + kept->name) + QStringLiteral(" where ")
                            + kept->markWhere + u')';
        if (!probes.isEmpty())
            for (const auto& row : mysql.query(probes.join(QStringLiteral(" union all "))).rows)
                marked.emplace(row.at(0).toString(), row.at(1).toString());
    }

    QStringList made;
    std::optional<ui::BusyCursor> busy; // counting a large year takes a moment
    for (const auto& [database, f] : found) {
        bool keptHere = false;
        for (const KeptTable* kept : KeptTables()) {
            if (!f.hasSources(*kept))
                continue;
            bool complete = marked.contains({database, kept->name}) && refusalOf(f, *kept).isEmpty()
                && f.engines.at(kept->name.toLower()).compare(kYearTableEngine, Qt::CaseInsensitive) == 0;
            const auto& own = triggers[database];
            for (const KeptTrigger& t : kept->triggers) {
                const auto it = own.find(t.name.toLower());
                complete = complete && it != own.end() && it->second == triggerForm(t);
            }
            if (complete)
                continue;
            if (!busy)
                busy.emplace();
            try {
                KeepTable(mysql, database, *kept, lockWaitSeconds);
                keptHere = true;
            } catch (const db::ConnectionLost&) {
                throw;
            } catch (const db::DbError&) {
                // Held open by a workstation, refused to this login, or a
                // year whose tables cannot be kept: its readers sum.
            }
        }
        if (keptHere)
            made << database;
    }
    return made;
}

} // namespace schema
