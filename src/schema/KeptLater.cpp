#include "schema/KeptLater.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"

#include <QSet>
#include <QStringList>

#include <stdexcept>
#include <utility>
#include <vector>

namespace schema {

namespace {

/// The session variable the triggers of earlier programs asked: the names
/// of the tables (comma-separated, in lower case) whose rows the writer
/// keeps.
const QString kEarlierKeptLaterVariable = QStringLiteral("@brenvik_kept_later");

bool onDocuments(const KeptTrigger& t, const std::vector<KeptDocuments>& documents)
{
    for (const KeptDocuments& d : documents)
        if (t.table.compare(d.header, Qt::CaseInsensitive) == 0 || t.table.compare(d.lines, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

/// The kept tables that the connection's year keeps on the tables of
/// `documents`: those with a trigger on them there. A year without them
/// (the table refused or taken away, or not yet counted by a start) keeps
/// nothing of that table row by row either, and may lack the table itself:
/// its parts are not added.
std::vector<const KeptTable*> keptOn(db::Connection& c, const std::vector<KeptDocuments>& documents)
{
    QStringList tables;
    for (const KeptDocuments& d : documents)
        tables << db::sql::text(d.header.toLower()) << db::sql::text(d.lines.toLower());
    tables.removeDuplicates();
    QSet<QString> there;
    for (const auto& row : c.query(QStringLiteral("select lower(trigger_name) from information_schema.triggers where "
                                                  "trigger_schema = database() and lower(event_object_table) in (")
                                   + tables.join(u',') + u')')
                               .rows)
        there.insert(row[0].toString());
    std::vector<const KeptTable*> kept;
    for (const KeptTable* table : KeptTables()) {
        for (const KeptTrigger& t : table->triggers)
            if (onDocuments(t, documents) && there.contains(t.name.toLower())) {
                kept.push_back(table);
                break;
            }
    }
    return kept;
}

/// Whether every one of `kept` does for `documents` what its triggers
/// would (KeptTable::documentPart): only then may the triggers step aside.
bool partsKept(const std::vector<const KeptTable*>& kept)
{
    for (const KeptTable* table : kept)
        if (!table->documentPart)
            return false;
    return true;
}

/// The documents' tables stepped aside for the session while it lives; a
/// session that cannot be given its triggers back is ended.
class TriggersAside {
public:
    TriggersAside(db::Connection& c, const std::vector<KeptDocuments>& documents)
        : c_(c)
    {
        QStringList tables;
        for (const KeptDocuments& d : documents)
            for (const QString& table : {d.header, d.lines})
                if (!variables_.contains(KeptLaterVariable(table))) {
                    variables_ << KeptLaterVariable(table);
                    tables << table.toLower();
                }
        // The triggers of a year this program's start has not made anew
        // yet ask the one list of names the earlier programs set.
        c_.exec(QStringLiteral("set ") + variables_.join(QStringLiteral(" = 1, ")) + QStringLiteral(" = 1, ")
                + kEarlierKeptLaterVariable + QStringLiteral(" = ") + db::sql::text(tables.join(u',')));
    }
    ~TriggersAside()
    {
        try {
            c_.exec(QStringLiteral("set ") + variables_.join(QStringLiteral(" = NULL, ")) + QStringLiteral(" = NULL, ")
                    + kEarlierKeptLaterVariable + QStringLiteral(" = NULL"));
        } catch (...) {
            // Its own later writes would keep nothing: the session goes,
            // and its unit with it.
            c_.disconnect();
        }
    }
    TriggersAside(const TriggersAside&) = delete;
    TriggersAside& operator=(const TriggersAside&) = delete;

private:
    db::Connection& c_;
    QStringList variables_;
};

/// Whether the writer of `documents` adds their part of `table` itself.
bool byWriter(const KeptTable& table, const KeptDocuments& documents)
{
    return documents.keptByWriter.contains(table.name, Qt::CaseInsensitive);
}

/// Adds (`sign` empty) or takes away ("-") the documents' parts of the kept
/// tables, those their writer adds itself left out when `leaveWritersOwn` says so.
void addParts(db::Connection& c, const std::vector<const KeptTable*>& kept,
              const std::vector<KeptDocuments>& documents, const QString& sign, bool leaveWritersOwn)
{
    for (const KeptTable* table : kept)
        for (const KeptDocuments& d : documents)
            if (!leaveWritersOwn || !byWriter(*table, d))
                for (const QString& statement : table->documentPart(d, sign))
                    c.exec(statement);
}

/// The kept tables whose parts each connection's running writer adds itself
/// (KeptByWriter()), while it writes. A connection is used by one thread at
/// a time.
thread_local std::vector<std::pair<const db::Connection*, QStringList>> writersOwn;

/// Says for its lifetime that the writer on `c` adds its parts of `tables`.
class WritersOwn {
public:
    WritersOwn(const db::Connection& c, const QStringList& tables) { writersOwn.emplace_back(&c, tables); }
    ~WritersOwn() { writersOwn.pop_back(); }
    WritersOwn(const WritersOwn&) = delete;
    WritersOwn& operator=(const WritersOwn&) = delete;
};

/// Whether the triggers may step aside on `c` for `documents`, whose tables
/// the year keeps `kept` on: inside a unit that rolls back whole when
/// anything fails, and where every one of them can add the documents' parts
/// itself.
bool mayStepAside(db::Connection& c, const std::vector<const KeptTable*>& kept)
{
    return c.unitOpen() && partsKept(kept);
}

} // namespace

void WriteKeptLater(db::Connection& c, const std::vector<KeptDocuments>& documents, const std::function<void()>& write)
{
    const std::vector<const KeptTable*> kept = documents.empty() ? std::vector<const KeptTable*>() : keptOn(c, documents);
    if (!mayStepAside(c, kept)) {
        write();
        return;
    }
    // The parts a writer adds itself are its documents' alike: a part of
    // one left to the grouped statements would be counted twice.
    QStringList ownParts;
    for (const KeptTable* table : kept)
        for (const KeptDocuments& d : documents)
            if (byWriter(*table, d) && !ownParts.contains(table->name)) {
                // The writer's rows are in form as it writes them, or its
                // parts would be counted under keys the form step changes.
                for (const KeptDocuments& each : documents)
                    if (!byWriter(*table, each) || !each.codesInForm)
                        throw std::logic_error("a writer keeps its own parts only of all its documents, written in form");
                ownParts << table->name;
            }
    // What the documents' conditions found before the write is taken
    // away and what they find after it added: the difference is what the
    // write added, whatever else the conditions find. The rows are put in
    // form with the triggers still aside: a trigger on their update would
    // count them before their parts are added.
    const TriggersAside aside(c, documents);
    addParts(c, kept, documents, QStringLiteral("-"), true);
    {
        const WritersOwn own(c, ownParts);
        write();
    }
    addParts(c, kept, documents, {}, true);
}

void DeleteKeptLater(db::Connection& c, const std::vector<KeptDocuments>& documents,
                     const std::function<void()>& remove)
{
    const std::vector<const KeptTable*> kept = documents.empty() ? std::vector<const KeptTable*>() : keptOn(c, documents);
    if (!mayStepAside(c, kept)) {
        remove();
        return;
    }
    addParts(c, kept, documents, QStringLiteral("-"), false);
    const TriggersAside aside(c, documents);
    remove();
}

bool KeptByWriter(db::Connection& c, const QString& keptTable)
{
    for (auto it = writersOwn.rbegin(); it != writersOwn.rend(); ++it)
        if (it->first == &c)
            return it->second.contains(keptTable, Qt::CaseInsensitive);
    return false;
}

bool KeptLaterOn(db::Connection& c, const QString& table)
{
    return c.scalar(QStringLiteral("select ") + KeptLaterVariable(table) + QStringLiteral(" is not null")).toInt() > 0;
}

} // namespace schema
