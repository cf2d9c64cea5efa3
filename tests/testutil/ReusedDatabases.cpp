/*
 * Keeps test databases from one test to the next and brings them back to what their schema file
 * builds. After a full build, the state read from the server and the file's insert and trigger
 * statements are noted under the file's name. A later restore compares the database with that
 * note, repairs the triggers and rows that differ, and reads the result again. Two function-local
 * statics hold the notes and the kept names for the life of the process. For one test the order is
 * StartKeptTest, ClaimKept in the set-up, KeepForReuse when the database is let go, then
 * EndKeptTest.
 */
#include "testutil/ReusedDatabases.h"

#include "platform/db/ScriptProcessor.h"
#include "platform/db/SqlLiteral.h"
#include "testutil/TestDb.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace testutil {

namespace {

/// What a schema file builds: the state of a fresh build, and per table the
/// file's statements that give it its rows. A file with other statements on
/// rows (an update, a delete) is never restored, only built.
struct FreshBuild {
    DatabaseState state;
    // Lower-case table name -> its insert statements in file order, run again after a truncate.
    QHash<QString, QStringList> rows;
    // Lower-case table name -> its create statements in file order; triggers of one time and event
    // fire in the order they were created.
    QHash<QString, QStringList> triggers;
    bool restorable = true;
};

// Keyed by schema file and not by database, so a build noted under one database name can serve to
// restore another.
QHash<QString, FreshBuild>& freshBuilds()
{
    static QHash<QString, FreshBuild> builds;
    return builds;
}

/// The databases of a fixture's set-up that the tests hand on to the next.
struct Kept {
    std::string suite;
    QSet<QString> fromEarlier; ///< left by the test before, not taken up yet
    QSet<QString> left;        ///< left by the running test
};

Kept& kept()
{
    static Kept k;
    return k;
}

void dropDatabases(const QSet<QString>& names)
{
    // EndKeptTest comes here after every test. Connecting claims a test server and aborts when no
    // port is set, so tests that keep no database must not get that far.
    if (names.isEmpty())
        return;
    try {
        db::Connection c;
        connectAdmin(c);
        for (const QString& name : names)
            c.exec(QStringLiteral("drop database if exists ") + db::sql::identifier(name));
    } catch (const std::exception& e) {
        // Recorded and not thrown on, so that the callers still go on to reset their sets.
        ADD_FAILURE() << "could not drop the test databases: " << e.what();
    }
}

/// A statement without its leading comment lines.
QString withoutComments(const QString& statement)
{
    // The patterns in readScript are anchored to the start of the statement: an insert below a
    // comment line would otherwise match none of them, and its rows would be missing from the
    // build.
    QStringList lines = statement.split(u'\n');
    while (!lines.isEmpty() && (lines.first().trimmed().isEmpty() || lines.first().trimmed().startsWith(u"--")))
        lines.removeFirst();
    return lines.join(u'\n').trimmed();
}

// Sorts the file's statements by their first words. Plain inserts and triggers are collected per
// table; statements that match neither pattern, such as tables and indexes, are passed over, as
// their effect shows in the structure digest.
FreshBuild readScript(const QString& script)
{
    static const QRegularExpression insert(QStringLiteral("^insert\\s+into\\s+`?(\\w+)`?[\\s(]"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression onRows(QStringLiteral("^(insert|update|delete|replace|load|call|truncate)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression trigger(
        QStringLiteral("^create\\s+(definer\\s*=\\s*\\S+\\s+)?trigger\\s+\\S+\\s+(before|after)\\s+\\w+\\s+on\\s+`?(\\w+)`?\\s"),
        QRegularExpression::CaseInsensitiveOption);
    FreshBuild out;
    for (const QString& s : db::ScriptProcessor::split(script)) {
        const QString statement = withoutComments(s);
        const QRegularExpressionMatch m = insert.match(statement);
        const QRegularExpressionMatch t = trigger.match(statement);
        // Tested before onRows, which matches inserts too: "insert into a" is kept as a row
        // statement, while "insert ignore into a" falls through to onRows and makes the file one
        // that is only built.
        if (m.hasMatch())
            out.rows[m.captured(1).toLower()].append(statement);
        else if (t.hasMatch())
            out.triggers[t.captured(3).toLower()].append(statement);
        else if (onRows.match(statement).hasMatch())
            out.restorable = false;
    }
    return out;
}

QString schemaLiteral(const QString& database)
{
    // The server keeps the names in lower case (lower_case_table_names=1).
    return db::sql::text(database.toLower());
}

/// Reads "checksum/next auto-increment" of `names` (all tables when empty).
QMap<QString, QString> tableStates(db::Connection& c, const QString& database, const QSet<QString>& names = {})
{
    QMap<QString, QString> out;
    QStringList qualified;
    for (const auto& row : c.query(QStringLiteral("select lower(table_name), auto_increment from "
                                                  "information_schema.tables where table_type='BASE TABLE' and "
                                                  "table_schema=")
                                   + schemaLiteral(database))
                               .rows) {
        const QString table = row[0].toString();
        if (!names.isEmpty() && !names.contains(table))
            continue;
        // The value is put together in two steps: "/5" here, then the checksum in front of it
        // below, giving "123/5". A table without an auto-increment column reads "123/-".
        out[table] = QStringLiteral("/") + (row[1].isNull() ? QStringLiteral("-") : row[1].toString());
        qualified << db::sql::identifier(database) + u'.' + db::sql::identifier(table);
    }
    if (qualified.isEmpty())
        return out;
    for (const auto& row : c.query(QStringLiteral("checksum table ") + qualified.join(u',')).rows) {
        // The server names each table as "database.table"; the part after the first dot is the key
        // used above.
        const QString table = row[0].toString().section(u'.', 1).toLower();
        out[table] = (row[1].isNull() ? QStringLiteral("-") : row[1].toString()) + out[table];
    }
    return out;
}

} // namespace

DatabaseState ReadDatabaseState(db::Connection& c, const QString& database)
{
    const QString schema = schemaLiteral(database);
    // group_concat cuts its result at this length with no more than a warning. A cut list would
    // give two different structures the same digest.
    c.exec(QStringLiteral("set session group_concat_max_len=67108864"));
    DatabaseState state;
    // Each subquery lists one kind of object in a fixed order, so equal structures give equal
    // digests. concat_ws leaves out nulls, hence the ifnull around columns that may be null:
    // without it a value could move into its neighbour's place unnoticed. The outer count(*) gives
    // one row even when no such database exists, and so the empty string.
    state.structure =
        c.scalar(
             QStringLiteral(
                 "select if(count(*)=0, '', md5(concat_ws('#', "
                 "(select concat_ws('|', default_character_set_name, default_collation_name) from "
                 "information_schema.schemata where schema_name=%1), "
                 "(select group_concat(concat_ws('|', table_name, table_type, engine, row_format, table_collation, "
                 "create_options, table_comment) order by table_name separator ';') from information_schema.tables "
                 "where table_schema=%1), "
                 "(select group_concat(concat_ws('|', table_name, column_name, ordinal_position, column_type, "
                 "ifnull(column_default, '<null>'), is_nullable, ifnull(collation_name, ''), extra, column_comment, "
                 "ifnull(generation_expression, '')) order by table_name, ordinal_position separator ';') from "
                 "information_schema.columns where table_schema=%1), "
                 "(select group_concat(concat_ws('|', table_name, index_name, seq_in_index, column_name, non_unique, "
                 "ifnull(sub_part, ''), index_type, ifnull(collation, '')) order by table_name, index_name, "
                 "seq_in_index separator ';') from information_schema.statistics where table_schema=%1), "
                 "(select group_concat(concat_ws('|', constraint_name, table_name, referenced_table_name, "
                 "update_rule, delete_rule) order by constraint_name separator ';') from "
                 "information_schema.referential_constraints where constraint_schema=%1), "
                 "(select group_concat(concat_ws('|', table_name, constraint_name, check_clause) order by "
                 "table_name, constraint_name separator ';') from information_schema.check_constraints where "
                 "constraint_schema=%1), "
                 "(select group_concat(concat_ws('|', routine_type, routine_name, md5(routine_definition)) order by "
                 "routine_name separator ';') from information_schema.routines where routine_schema=%1), "
                 "(select group_concat(event_name order by event_name separator ';') from information_schema.events "
                 "where event_schema=%1)))) from information_schema.schemata where schema_name=%1")
                 .arg(schema))
            .toString();
    if (state.structure.isEmpty())
        return state;
    for (const auto& row : c.query(QStringLiteral("select lower(event_object_table), md5(group_concat(concat_ws('|', "
                                                  "trigger_name, action_timing, event_manipulation, action_order, "
                                                  "sql_mode, definer, md5(action_statement)) order by action_timing, "
                                                  "event_manipulation, action_order separator ';')) from "
                                                  "information_schema.triggers where trigger_schema=%1 group by 1")
                                       .arg(schema))
                           .rows)
        state.triggers[row[0].toString()] = row[1].toString();
    state.tables = tableStates(c, database);
    return state;
}

void NoteFreshDatabase(db::Connection& c, const QString& database, const QString& schemaFile)
{
    // The first build noted for a file stands for the whole process. The caller must come here
    // before a test writes to the database, or the test's rows would count as the file's.
    if (freshBuilds().contains(schemaFile))
        return;
    FreshBuild build = readScript(schemaText(schemaFile));
    build.state = ReadDatabaseState(c, database);
    freshBuilds().insert(schemaFile, build);
}

bool RestoreFreshDatabase(db::Connection& c, const QString& database, const QString& schemaFile)
{
    const auto found = freshBuilds().constFind(schemaFile);
    // An empty structure means that the database did not exist when it was noted, so there is
    // nothing to compare with.
    if (found == freshBuilds().constEnd() || !found->restorable || found->state.structure.isEmpty())
        return false;
    const FreshBuild& fresh = *found;
    try {
        const DatabaseState now = ReadDatabaseState(c, database);
        if (now.structure != fresh.state.structure || now.tables.keys() != fresh.state.tables.keys())
            return false;
        // Triggers that a test took off and put back (bulk writes do) may
        // fire in another order now: a table whose triggers differ gets the
        // file's again, in the file's order.
        QSet<QString> triggered(fresh.state.triggers.keyBegin(), fresh.state.triggers.keyEnd());
        // Tables that have triggers only now are looked at too: the file has no statements for
        // them, so their triggers are just dropped.
        for (auto it = now.triggers.cbegin(); it != now.triggers.cend(); ++it)
            triggered.insert(it.key());
        bool triggersPutBack = false;
        for (const QString& table : triggered) {
            if (now.triggers.value(table) == fresh.state.triggers.value(table))
                continue;
            if (!fresh.state.tables.contains(table))
                return false;
            const QString schema = schemaLiteral(database);
            for (const auto& row : c.query(QStringLiteral("select trigger_name from information_schema.triggers where "
                                                          "trigger_schema=%1 and lower(event_object_table)=%2")
                                               .arg(schema, db::sql::text(table)))
                                       .rows)
                c.exec(QStringLiteral("drop trigger ") + db::sql::identifier(database) + u'.'
                       + db::sql::identifier(row[0].toString()));
            // The file's statements run as they stand, without a database name put in front, so
            // they need the right default database, as in the build.
            c.exec(QStringLiteral("use ") + db::sql::identifier(database));
            for (const QString& statement : fresh.triggers.value(table))
                c.exec(statement);
            triggersPutBack = true;
        }
        // The digest also covers sql_mode and definer, so triggers created again under other
        // session settings are noticed here.
        if (triggersPutBack && ReadDatabaseState(c, database).triggers != fresh.state.triggers)
            return false;
        QSet<QString> changed;
        // The next auto-increment value counts as well as the rows: a test that inserts one row
        // and deletes it again turns "123/5" into "123/6", and the next test would get other ids.
        for (auto it = now.tables.cbegin(); it != now.tables.cend(); ++it)
            if (it.value() != fresh.state.tables.value(it.key()))
                changed.insert(it.key());
        if (changed.isEmpty())
            return true;
        // Emptying a table fires no trigger and starts its auto-increment
        // again; the file's rows then take the values they took in the build.
        c.exec(QStringLiteral("use ") + db::sql::identifier(database));
        for (const QString& table : changed) {
            c.exec(QStringLiteral("truncate table ") + db::sql::identifier(table));
            for (const QString& statement : fresh.rows.value(table))
                c.exec(statement);
        }
        // A row's trigger may have written into another table: the whole
        // database must read as the fresh build did.
        return tableStates(c, database) == fresh.state.tables;
    } catch (const std::exception&) {
        // The database may be half repaired by now, for instance when the server refused to
        // truncate a table that a foreign key refers to. The caller must build it afresh after
        // false.
        return false;
    }
}

void KeepForReuse(const QString& database)
{
    kept().left.insert(database.toLower());
}

void ClaimKept(const QString& database)
{
    Kept& k = kept();
    // A claimed name belongs to the running test, and EndKeptTest no longer drops it. It is taken
    // off both sets because a test may let a database go and make it again.
    k.fromEarlier.remove(database.toLower());
    k.left.remove(database.toLower());
}

void StartKeptTest(const std::string& suite)
{
    Kept& k = kept();
    if (k.suite == suite)
        return;
    // Also what a fixture's own databases (SetUpTestSuite) left at its end.
    dropDatabases(k.fromEarlier + k.left);
    k = Kept();
    k.suite = suite;
}

void EndKeptTest()
{
    Kept& k = kept();
    // What is still in fromEarlier was not claimed by this test, so it goes. What the test left
    // moves up for the next one: a database survives one test that does not use it at most until
    // that test's end.
    dropDatabases(k.fromEarlier);
    k.fromEarlier = k.left;
    k.left.clear();
}

void DropKeptDatabases()
{
    Kept& k = kept();
    dropDatabases(k.fromEarlier + k.left);
    k = Kept();
}

} // namespace testutil
