#include "schema/KeptTable.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SessionSetting.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "schema/BudgetBalances.h"
#include "schema/CodeForms.h"
#include "schema/CurrentFrame.h"
#include "schema/DrawnAmounts.h"
#include "schema/KeptColumns.h"
#include "schema/RowRefusals.h"
#include "schema/UpgradeStep.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <memory>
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
/// and in the kept table and of each column its statements name in the
/// sources (by "table.column", in lower case), and the first column of each
/// index the triggers name (by "table.index", in lower case).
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
    const auto add = [&](const QString& column) {
        if (!names.contains(db::sql::text(column.toLower())))
            names << db::sql::text(column.toLower());
    };
    for (const KeptColumn& c : kept.copiedColumns)
        for (const QString& column : {c.column, c.kept()})
            add(column);
    for (const NamedColumn& c : NamedSourceColumns(kept))
        add(c.column);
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
    if (!kept.copiedColumns.empty() || !NamedSourceColumns(kept).empty())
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

/// A column's form as the catalogue query reads it ("varchar(4)
/// latin1_swedish_ci"): its type's name, length and what follows.
struct ColumnForm {
    QString type;
    qint64 length = -1;
    QString rest;
    bool read(const QString& form)
    {
        static const QRegularExpression shape(QStringLiteral("^([a-z]+)\\((\\d+)\\)(.*)$"),
                                              QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = shape.match(form);
        if (!m.hasMatch())
            return false;
        type = m.captured(1).toLower();
        length = m.captured(2).toLongLong();
        rest = m.captured(3);
        return true;
    }
};

/// Whether a source column of form `source` is `own` with fewer characters
/// (the same type and collation): every value it holds fits the kept
/// column, and widening it to the kept column's length keeps them all.
bool narrower(const QString& source, const QString& own)
{
    ColumnForm s, o;
    return s.read(source) && o.read(own) && s.type == o.type && s.rest == o.rest && s.length < o.length;
}

/// What keeping `kept` over the tables `found` takes: the sources of an
/// earlier layout brought up to date (a narrower key column widened, an
/// index its triggers name added), or why it cannot be kept at all.
struct Shortfall {
    struct Widening {
        QString table;
        QString column;
        QString own; ///< the kept column's form
    };
    /// Columns the statements name that a source lacks and the program's
    /// upgrade adds.
    std::vector<const NamedColumn*> missingColumns;
    std::vector<Widening> widenings;
    std::vector<const KeptIndex*> missingIndexes;
    QStringList refusals;
    bool none() const
    {
        return missingColumns.empty() && widenings.empty() && missingIndexes.empty() && refusals.isEmpty();
    }
    /// Why the table cannot be kept, once what could be brought up to date
    /// was: the refusals, and what is still not up to date.
    QString refusal() const
    {
        QStringList out = refusals;
        for (const NamedColumn* c : missingColumns)
            out << QStringLiteral("tabela %1 nema kolonu %2").arg(c->table, c->column);
        for (const Widening& w : widenings)
            out << QStringLiteral("kolona %1.%2 je uža nego što je program vodi (%3)").arg(w.table, w.column, w.own);
        for (const KeptIndex* i : missingIndexes)
            out << QStringLiteral("tabela %1 nema indeks %2 po koloni %3").arg(i->table, i->name, i->column);
        return out.join(QStringLiteral("; "));
    }
};

Shortfall shortfallOf(const Found& found, const KeptTable& kept)
{
    Shortfall out;
    for (const QString& s : kept.sources) {
        const auto engine = found.engines.find(s.toLower());
        if (engine != found.engines.end() && engine->second.compare(kYearTableEngine, Qt::CaseInsensitive) != 0)
            out.refusals << QStringLiteral("tabela %1 je tipa %2, a program tabele godine vodi samo kao %3 (samo on "
                                           "poništava nedovršene izmene)")
                                .arg(s, engine->second, kYearTableEngine);
    }
    // A column the statements name that a source of an earlier layout
    // lacks is added as the program's upgrade adds it; one it never adds
    // refuses the year (a trigger naming it would refuse every write of
    // its table, a reader every sum).
    const std::vector<NamedColumn>& named = NamedSourceColumns(kept);
    for (const NamedColumn& c : named)
        if (found.has(c.table) && !found.columns.contains(key(c.table, c.column))) {
            if (ProgramAddsColumn(c.table, c.column))
                out.missingColumns.push_back(&c);
            else
                out.refusals << QStringLiteral("tabela %1 nema kolonu %2").arg(c.table, c.column);
        }
    const auto isNamed = [&](const KeptColumn& c) {
        return std::any_of(named.begin(), named.end(), [&](const NamedColumn& n) {
            return key(n.table, n.column) == key(c.table, c.column);
        });
    };
    for (const KeptColumn& c : kept.copiedColumns) {
        const auto source = found.columns.find(key(c.table, c.column));
        const auto own = found.columns.find(key(kept.name, c.kept()));
        if (source == found.columns.end()) {
            if (!isNamed(c)) // said above
                out.refusals << QStringLiteral("tabela %1 nema kolonu %2").arg(c.table, c.column);
        } else if (own == found.columns.end() || source->second == own->second)
            continue;
        else if (narrower(source->second, own->second)) {
            const bool listed = std::any_of(out.widenings.begin(), out.widenings.end(), [&](const auto& w) {
                return key(w.table, w.column) == key(c.table, c.column);
            });
            if (!listed)
                out.widenings.push_back({c.table, c.column, own->second});
        } else
            out.refusals << QStringLiteral("kolona %1.%2 je %3, a program je vodi kao %4")
                                .arg(c.table, c.column, source->second, own->second);
    }
    // A trigger that names an index its table lacks fails every write of
    // the table it sits on; one of that name over another column would
    // read the wrong rows.
    for (const KeptIndex& i : kept.indexes) {
        if (!found.has(i.table))
            continue;
        const auto index = found.indexes.find(key(i.table, i.name));
        if (index == found.indexes.end())
            out.missingIndexes.push_back(&i);
        else if (index->second != i.column.toLower())
            out.refusals << QStringLiteral("tabela %1 ima indeks %2 po koloni %3, a program ga vodi po koloni %4")
                                .arg(i.table, i.name, index->second, i.column);
    }
    return out;
}

/// A column default as the catalogue shows it that a widened column can be
/// given again as it stands: NULL, a quoted text or a number.
bool plainDefault(const QString& value)
{
    static const QRegularExpression plain(QStringLiteral("^(NULL|'([^'\\\\]|''|\\\\.)*'|-?[0-9]+(\\.[0-9]+)?)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return plain.match(value).hasMatch();
}

/// Widens `column` of `database`.`table` to the type of form `own`,
/// keeping its character set, collation, nullability and default.
void widen(db::Connection& server, const QString& database, const QString& table, const QString& column,
           const QString& own)
{
    ColumnForm form;
    form.read(own);
    const db::ResultSet found = server.query(
        QStringLiteral("select is_nullable, column_default, character_set_name, collation_name from "
                       "information_schema.columns where table_schema=")
        + db::sql::text(database) + QStringLiteral(" and table_name=") + db::sql::text(table.toLower())
        + QStringLiteral(" and column_name=") + db::sql::text(column));
    if (found.rows.empty())
        return; // gone meanwhile: the check after it refuses the year
    const auto& row = found.rows.front();
    QString definition = form.type + u'(' + QString::number(form.length) + u')';
    const QString charset = row.at(2).toString(), collation = row.at(3).toString();
    if (!row.at(2).isNull() && db::sql::isIdentifier(charset) && db::sql::isIdentifier(collation))
        definition += QStringLiteral(" character set ") + charset + QStringLiteral(" collate ") + collation;
    definition += row.at(0).toString() == u"NO" ? QStringLiteral(" not null") : QStringLiteral(" null");
    if (!row.at(1).isNull()) {
        if (!plainDefault(row.at(1).toString()))
            throw db::DbError(QStringLiteral("Godina ") + database + QStringLiteral(": kolona ") + table + u'.'
                              + column + QStringLiteral(" ima podrazumevanu vrednost ") + row.at(1).toString()
                              + QStringLiteral(", pa je program ne proširuje"));
        definition += QStringLiteral(" default ") + row.at(1).toString();
    }
    server.exec(QStringLiteral("alter table ") + db::sql::tableName(database + u'.' + table) + QStringLiteral(" modify ")
                + db::sql::identifier(column) + u' ' + definition);
}

/// Brings the sources of `kept` in `database` to what the kept table needs
/// (Shortfall), and answers what still stands in the way, read anew.
Shortfall fitSources(db::Connection& server, const QString& database, const KeptTable& kept)
{
    const Shortfall first = shortfallOf(inspect(server, database, kept), kept);
    if (!first.refusals.isEmpty())
        return first;
    // The missing columns of a table in one statement, at its end, as the
    // schema defines them (what the upgrade steps make of them).
    std::map<QString, QStringList> additions;
    for (const NamedColumn* c : first.missingColumns)
        additions[c->table] << QStringLiteral("add column if not exists ") + db::sql::identifier(c->column) + u' '
                + c->definition;
    for (const auto& [table, columns] : additions)
        server.exec(QStringLiteral("alter table ") + db::sql::tableName(database + u'.' + table) + u' '
                    + columns.join(QStringLiteral(", ")));
    for (const Shortfall::Widening& w : first.widenings)
        widen(server, database, w.table, w.column, w.own);
    for (const KeptIndex* i : first.missingIndexes) {
        QStringList columns{db::sql::identifier(i->column)};
        for (const QString& c : i->rest)
            columns << db::sql::identifier(c);
        server.exec(QStringLiteral("alter table ") + db::sql::tableName(database + u'.' + i->table)
                    + QStringLiteral(" add index if not exists ") + db::sql::identifier(i->name) + QStringLiteral(" (")
                    + columns.join(u',') + u')');
    }
    if (first.none())
        return first;
    return shortfallOf(inspect(server, database, kept), kept);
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
/// KeepTable() makes: its table, event, timing, mode and statement (by its
/// digest).
QString triggerForm(const KeptTrigger& t)
{
    return QStringList{t.table.toLower(), t.event.toLower(), t.timing.toLower(), db::kProgramSqlMode,
                       QString::fromLatin1(
                           QCryptographicHash::hash(KeptTriggerStatement(t).toUtf8(), QCryptographicHash::Md5).toHex())}
        .join(u'|');
}

/// The query that reads, of the databases `where` (a condition on the
/// column named %1) finds, the triggers of `kept` as triggerForm() gives
/// them: kind 'G', database, name, form.
QString triggerCatalogue(const std::vector<const KeptTable*>& kept, const QString& where)
{
    QStringList names;
    for (const KeptTable* k : kept)
        for (const KeptTrigger& t : k->triggers)
            names << db::sql::text(t.name.toLower());
    return QStringLiteral("select 'G', trigger_schema, lower(trigger_name), concat_ws('|', "
                          "lower(event_object_table), lower(event_manipulation), lower(action_timing), sql_mode, "
                          "md5(action_statement)) from information_schema.triggers where ")
        + where.arg(QStringLiteral("trigger_schema")) + QStringLiteral(" and trigger_name in (") + names.join(u',')
        + u')';
}

/// Whether every trigger of `kept` stands in `triggers` (by name, in lower
/// case) as KeepTable() makes it.
bool triggersAsMade(const KeptTable& kept, const std::map<QString, QString>& triggers)
{
    for (const KeptTrigger& t : kept.triggers) {
        const auto it = triggers.find(t.name.toLower());
        if (it == triggers.end() || it->second != triggerForm(t))
            return false;
    }
    return true;
}

/// Whether `kept` stands in `database` as KeepTable() makes it but for its
/// rows: the table on the year's engine, its sources needing nothing, and
/// every trigger of the program's form.
bool standsAsMade(db::Connection& server, const QString& database, const KeptTable& kept, const Found& found)
{
    if (!found.has(kept.name)
        || found.engines.at(kept.name.toLower()).compare(kYearTableEngine, Qt::CaseInsensitive) != 0
        || !shortfallOf(found, kept).none())
        return false;
    std::map<QString, QString> triggers;
    for (const auto& row : server.query(triggerCatalogue({&kept}, QStringLiteral("%1=") + db::sql::text(database))).rows)
        triggers[row.at(2).toString()] = row.at(3).toString();
    return triggersAsMade(kept, triggers);
}

/// Makes the trigger `t` of a kept table in `database`.
void createTrigger(db::Connection& server, const QString& database, const KeptTrigger& t)
{
    server.exec(QStringLiteral("create trigger ") + db::sql::tableName(database + u'.' + t.name) + u' ' + t.timing + u' '
                + t.event + QStringLiteral(" on ") + db::sql::tableName(database + u'.' + t.table)
                + QStringLiteral(" for each row ") + KeptTriggerStatement(t));
}

bool onItself(const KeptTable& kept, const KeptTrigger& t)
{
    return t.table.compare(kept.name, Qt::CaseInsensitive) == 0;
}

} // namespace

KeptTable MarkOnlyTable(const QString& name, int mark)
{
    KeptTable t;
    t.name = name;
    t.definition = QStringLiteral("  `Oznaka` tinyint(4) NOT NULL,\n  PRIMARY KEY (`Oznaka`)");
    t.markWhere = QStringLiteral("`Oznaka`=%1").arg(mark);
    t.markValues = QStringLiteral("(`Oznaka`) values (%1)").arg(mark);
    return t;
}

QString KeptTriggerStatement(const KeptTrigger& t)
{
    if (!t.stepsAside)
        return t.body;
    // Not a condition of the body's own statement: the server would still
    // run it, row by row, to find that it writes nothing.
    // The condition joins the variable's: a trigger's statement is one IF,
    // which the schema's script reader takes whole (db::StatementReader).
    return QStringLiteral("if ") + KeptLaterVariable(t.table) + QStringLiteral(" is null")
        + (t.when.isEmpty() ? QString() : QStringLiteral(" and ") + t.when) + QStringLiteral(" then ") + t.body
        + QStringLiteral("; end if");
}

QString KeptLaterVariable(const QString& table)
{
    QString name = QStringLiteral("@brenvik_kept_later_");
    for (const QChar c : table.toLower())
        name += (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ? c : QChar(u'_');
    return name;
}

const std::vector<const KeptTable*>& KeptTables()
{
    // The codes' form first: the others count rows already in it.
    static const std::vector<const KeptTable*> all = {&CodeFormsTable(), &DrawnAmountsTable(),
                                                      &BudgetBalancesTable(), &CurrentFrameTable(),
                                                      &RowRefusalsTable()};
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
    const Found found = inspect(server, database, kept);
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
    // A table and triggers already as the program makes them (a year whose
    // mark a stopped writer or a restore took away) stay: only the rows are
    // counted again. Making a trigger makes the server read its table's
    // triggers anew, seconds for a year's tables under the count's lock.
    // Meanwhile the triggers go on keeping (and refusing) what others write;
    // the count below empties the table first.
    const bool asMade = standsAsMade(server, database, kept, found);
    // The triggers on the sources are made before the lock where nothing
    // rewrites the sources under it: made under LOCK TABLES, every trigger
    // made has the server open and read anew the triggers of every table the
    // lock holds, seconds for a year's tables. From the first one made they
    // keep what others write into a table that is not trusted until its
    // mark; the count under the lock empties it first.
    const bool triggersFirst = !asMade && !kept.prepare;
    if (!asMade) {
        dropTriggers(server, database, kept);
        server.exec(QStringLiteral("drop table if exists ") + table);
        createTable(server, database, kept);
        // What an earlier layout lacks is brought up to date; what is left
        // refuses the year, which keeps no table to be taken for kept.
        QString refusal;
        try {
            refusal = fitSources(server, database, kept).refusal();
        } catch (const db::DbError&) {
            server.exec(QStringLiteral("drop table if exists ") + table);
            throw;
        }
        if (!refusal.isEmpty()) {
            server.exec(QStringLiteral("drop table if exists ") + table);
            throw db::DbError(QStringLiteral("Godina ") + database + QStringLiteral(" ne može da vodi tabelu ")
                              + kept.name + QStringLiteral(": ") + refusal + u'.');
        }
        if (triggersFirst)
            for (const KeptTrigger& t : kept.triggers)
                if (!onItself(kept, t))
                    createTrigger(server, database, t);
    }
    // A table that counts nothing and judges nothing of its own (the rows'
    // refusals) needs no lock: its triggers hold from the moment they are
    // made, and the mark says they all are.
    const QStringList count = kept.count(database);
    const bool judgesItself = std::any_of(kept.triggers.cbegin(), kept.triggers.cend(),
                                          [&](const KeptTrigger& t) { return onItself(kept, t); });
    if (!kept.prepare && count.isEmpty() && !judgesItself) {
        server.exec(QStringLiteral("delete from ") + table);
        server.exec(QStringLiteral("insert into ") + table + u' ' + kept.markValues);
        server.exec(QStringLiteral("commit"));
        return;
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
        // The triggers on the table itself (which judge its rows) come once
        // it is counted: the count writes every row anew, and a trigger
        // made under the lock could not read a table it names by another
        // name (the server resolves such names as the lock is taken).
        if (asMade) {
            for (const KeptTrigger& t : kept.triggers)
                if (onItself(kept, t))
                    server.exec(QStringLiteral("drop trigger ") + db::sql::tableName(database + u'.' + t.name));
            server.exec(QStringLiteral("delete from ") + table);
        } else if (triggersFirst) {
            server.exec(QStringLiteral("delete from ") + table);
        } else {
            for (const KeptTrigger& t : kept.triggers)
                if (!onItself(kept, t))
                    createTrigger(server, database, t);
        }
        for (const QString& statement : count)
            server.exec(statement);
        server.exec(QStringLiteral("insert into ") + table + u' ' + kept.markValues);
        for (const KeptTrigger& t : kept.triggers)
            if (onItself(kept, t))
                createTrigger(server, database, t);
        server.exec(QStringLiteral("commit"));
        server.exec(QStringLiteral("unlock tables"));
    } catch (...) {
        giveBackLocks(server);
        throw;
    }
}

namespace {

/// Takes `tables` away from `database` under one write lock of all of them
/// and their sources (see ForgetTable()): every mark first, then the
/// triggers and the tables.
void forget(db::Connection& server, const QString& database, const std::vector<const KeptTable*>& tables,
            bool* marksTaken)
{
    if (marksTaken)
        *marksTaken = false;
    server.ensureConnected();
    server.exec(QStringLiteral("commit"));
    std::vector<std::pair<const KeptTable*, Found>> found;
    QStringList locks;
    const auto lock = [&](const QString& table) {
        const QString l = db::sql::tableName(database + u'.' + table) + QStringLiteral(" write");
        if (!locks.contains(l, Qt::CaseInsensitive))
            locks << l;
    };
    for (const KeptTable* kept : tables) {
        const Found& f = found.emplace_back(kept, inspect(server, database, *kept)).second;
        for (const QString& s : kept->sources)
            if (f.has(s))
                lock(s);
        if (f.has(kept->name))
            lock(kept->name);
    }
    if (locks.isEmpty())
        return;
    // The marks go under the lock: a lock not granted leaves the year as it
    // was, and no workstation is between two of them.
    server.exec(QStringLiteral("lock tables ") + locks.join(QStringLiteral(", ")));
    try {
        for (const auto& [kept, f] : found)
            if (f.has(kept->name)) {
                server.exec(QStringLiteral("delete from ") + db::sql::tableName(database + u'.' + kept->name)
                            + QStringLiteral(" where ") + kept->markWhere);
                server.exec(QStringLiteral("commit"));
            }
        server.exec(QStringLiteral("unlock tables"));
    } catch (...) {
        giveBackLocks(server);
        throw;
    }
    if (marksTaken)
        *marksTaken = true;
    // The triggers and the tables go after it: dropped under LOCK TABLES,
    // every trigger had the server open and read anew the triggers of every
    // table the lock holds, seconds for a year's tables. Without their marks
    // the tables are trusted by no reader; every trigger goes before any
    // table, since a trigger of one may write another.
    for (const auto& [kept, f] : found)
        dropTriggers(server, database, *kept);
    for (const auto& [kept, f] : found)
        if (f.has(kept->name))
            server.exec(QStringLiteral("drop table if exists ") + db::sql::tableName(database + u'.' + kept->name));
}

} // namespace

void ForgetTable(db::Connection& server, const QString& database, const KeptTable& kept)
{
    forget(server, database, {&kept}, nullptr);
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

void ForgetTables(db::Connection& server, const QString& database, bool* marksTaken)
{
    forget(server, database, KeptTables(), marksTaken);
}

QString PrepareKeptTables(db::Connection& server, const QString& database)
{
    QStringList refusals;
    for (const KeptTable* kept : KeptTables()) {
        server.exec(QStringLiteral("drop table if exists ") + db::sql::tableName(database + u'.' + kept->name));
        if (!inspect(server, database, *kept).hasSources(*kept))
            continue;
        createTable(server, database, *kept);
        if (const QString refusal = fitSources(server, database, *kept).refusal(); !refusal.isEmpty())
            refusals << refusal;
    }
    return refusals.join(QStringLiteral("; "));
}

QString SummedYearsMessage(const std::vector<SummedYear>& summed)
{
    if (summed.empty())
        return {};
    QStringList lines;
    for (const SummedYear& y : summed)
        lines << QStringLiteral("- ") + y.reason;
    return QStringLiteral("Program ne vodi stanja budžetskih linija i povučene iznose u sledećim godinama, pa ih pri "
                          "svakoj proveri sabira iz svih stavki, što traje znatno duže:\r\n")
        + lines.join(QStringLiteral("\r\n"))
        + QStringLiteral("\r\nKada se uzrok otkloni, program će godinu ponovo prebrojati pri sledećem pokretanju ili "
                         "otvaranju prozora \"Administracija direktnih korisnika i poslovnih godina\".");
}

QStringList KeepTablesEverywhere(db::Connection& mysql, int lockWaitSeconds, std::vector<SummedYear>* summed)
{
    mysql.ensureConnected();
    // No table lock is waited for longer than a count would wait: a year
    // a restore holds under its lock is read again at the next start.
    const db::SessionSetting wait = db::SessionSetting::lockWait(mysql, lockWaitSeconds);
    const QString years = YearDatabaseCondition(QStringLiteral("%1"));
    // Per kept table: what each year holds of it ('T', 'C'), its triggers
    // ('G') and, in a second query, which years carry its mark.
    QStringList parts;
    for (const KeptTable* kept : KeptTables())
        parts << catalogueOf(*kept, years);
    parts << triggerCatalogue(KeptTables(), years);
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
    std::set<QString> unread;                      // years whose marks could not be read now
    {
        std::vector<std::pair<QString, QString>> probed;
        for (const auto& [database, f] : found)
            for (const KeptTable* kept : KeptTables())
                if (f.has(kept->name))
                    probed.emplace_back(database, kept->name);
        const auto probe = [](const QString& database, const QString& table) {
            const KeptTable& kept = **std::find_if(KeptTables().begin(), KeptTables().end(),
                                                   [&](const KeptTable* k) { return k->name == table; });
            return QStringLiteral("select ") + db::sql::text(database) + u',' + db::sql::text(kept.name)
                + QStringLiteral(" from dual where exists (select 1 from ")
                + db::sql::tableName(database + u'.' + kept.name) + QStringLiteral(" where ") + kept.markWhere + u')';
        };
        QStringList probes;
        for (const auto& [database, table] : probed)
            probes << probe(database, table);
        try {
            if (!probes.isEmpty())
                for (const auto& row : mysql.query(probes.join(QStringLiteral(" union all "))).rows)
                    marked.emplace(row.at(0).toString(), row.at(1).toString());
        } catch (const db::ConnectionLost&) {
            throw;
        } catch (const db::DbError&) {
            // A kept table gone since the catalogue was read (a restore's
            // swap) or held under another session's lock: each year alone.
            for (const auto& [database, table] : probed) {
                try {
                    if (!mysql.query(probe(database, table)).rows.empty())
                        marked.emplace(database, table);
                } catch (const db::ConnectionLost&) {
                    throw;
                } catch (const db::DbError& e) {
                    if (e.serverErrno() != 1146)
                        unread.insert(database);
                }
            }
        }
        mysql.exec(QStringLiteral("commit"));
    }

    QStringList made;
    std::optional<ui::BusyCursor> busy; // counting a large year takes a moment
    for (const auto& [database, f] : found) {
        if (unread.contains(database))
            continue;
        std::vector<const KeptTable*> due;
        for (const KeptTable* kept : KeptTables()) {
            if (!f.hasSources(*kept))
                continue;
            const bool complete = marked.contains({database, kept->name}) && shortfallOf(f, *kept).none()
                && f.engines.at(kept->name.toLower()).compare(kYearTableEngine, Qt::CaseInsensitive) == 0
                && triggersAsMade(*kept, triggers[database]);
            if (!complete)
                due.push_back(kept);
        }
        if (due.empty())
            continue;
        // A year a restore is replacing is the restore's to count.
        const std::unique_ptr<db::NamedLock> restoring = db::NamedLock::tryAcquire(mysql, kRestoreLock, database);
        if (!restoring)
            continue;
        if (!busy)
            busy.emplace();
        bool keptHere = false;
        for (const KeptTable* kept : due) {
            try {
                KeepTable(mysql, database, *kept, lockWaitSeconds);
                keptHere = true;
            } catch (const db::ConnectionLost&) {
                throw;
            } catch (const db::LockConflict&) {
                // Held open by a workstation: the next start counts it.
            } catch (const db::DbError& e) {
                // Refused (or refused to this login): its readers sum.
                if (summed)
                    summed->push_back({database, kept->name,
                                       e.message().startsWith(QStringLiteral("Godina "))
                                           ? e.message()
                                           : QStringLiteral("Godina %1 ne može da vodi tabelu %2: %3")
                                                 .arg(database, kept->name, e.message())});
            }
        }
        if (keptHere)
            made << database;
    }
    return made;
}

} // namespace schema
