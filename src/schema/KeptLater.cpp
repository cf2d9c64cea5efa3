#include "schema/KeptLater.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace schema {

namespace {

/// The session variable the triggers of earlier programs asked: the names
/// of the tables (comma-separated, in lower case) whose rows the writer
/// keeps.
const QString kEarlierKeptLaterVariable = QStringLiteral("@brenvik_kept_later");

/// Whether `t` keeps rows of the documents' tables (a refusal keeps none:
/// it runs whoever writes, and never steps aside).
bool onDocuments(const KeptTrigger& t, const std::vector<KeptDocuments>& documents)
{
    if (!t.stepsAside)
        return false;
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

/// The documents' tables stepped aside for the session while it lives, the
/// session's variables given back as it found them (a session that cannot
/// be told so is ended).
///
/// A bulk write nested in another on one of the same tables is refused (a
/// std::logic_error, before anything is set): the outer one adds, after its
/// write, what its documents' conditions then find, the inner one's rows
/// among them when the conditions find those too, and the inner one adds
/// its own as well, so those would be counted twice. Nested on other tables
/// it is exact: each adds the parts of its own tables, and the outer's
/// triggers stay aside under the inner.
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
        const db::ResultSet found = c_.query(QStringLiteral("select ") + variables_.join(QStringLiteral(", "))
                                             + QStringLiteral(", ") + kEarlierKeptLaterVariable);
        const auto& values = found.rows.at(0);
        QStringList earlier;
        if (!values.back().isNull()) {
            earlier_ = values.back().toString();
            earlier = earlier_.split(u',', Qt::SkipEmptyParts);
        }
        for (qsizetype i = 0; i < tables.size(); ++i)
            if (!values.at(static_cast<size_t>(i)).isNull() || earlier.contains(tables.at(i)))
                throw std::logic_error("a bulk write nested in another on the same table (" + tables.at(i).toStdString()
                                       + ") would count its rows twice");
        // The triggers of a year this program's start has not made anew
        // yet ask the one list of names the earlier programs set: the
        // outer write's tables stay in it.
        c_.exec(QStringLiteral("set ") + variables_.join(QStringLiteral(" = 1, ")) + QStringLiteral(" = 1, ")
                + kEarlierKeptLaterVariable + QStringLiteral(" = ") + db::sql::text((earlier + tables).join(u',')));
    }
    ~TriggersAside()
    {
        try {
            c_.exec(QStringLiteral("set ") + variables_.join(QStringLiteral(" = NULL, ")) + QStringLiteral(" = NULL, ")
                    + kEarlierKeptLaterVariable + QStringLiteral(" = ")
                    + (earlier_.isNull() ? QStringLiteral("NULL") : db::sql::text(earlier_)));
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
    QString earlier_; ///< the earlier programs' list as found; null when it was not set
};

/// Whether the writer of `documents` adds their part of `table` itself.
bool byWriter(const KeptTable& table, const KeptDocuments& documents)
{
    return documents.keptByWriter.contains(table.name, Qt::CaseInsensitive);
}

/// A kept table whose part of the rows written into a line table the
/// writer adds itself.
struct OwnPart {
    QString table, lines;
    bool operator==(const OwnPart& o) const
    {
        return table.compare(o.table, Qt::CaseInsensitive) == 0 && lines.compare(o.lines, Qt::CaseInsensitive) == 0;
    }
};

/// Adds (`sign` empty) or takes away ("-") the documents' parts of the kept
/// tables, but those of `writersOwn`.
void addParts(db::Connection& c, const std::vector<const KeptTable*>& kept,
              const std::vector<KeptDocuments>& documents, const QString& sign,
              const std::vector<OwnPart>& writersOwn = {})
{
    for (const KeptTable* table : kept)
        for (const KeptDocuments& d : documents)
            if (std::find(writersOwn.cbegin(), writersOwn.cend(), OwnPart{table->name, d.lines}) == writersOwn.cend())
                for (const QString& statement : table->documentPart(d, sign))
                    c.exec(statement);
}

/// The parts each connection's running writer adds itself (KeptByWriter()),
/// while it writes. A connection is used by one thread at a time.
thread_local std::vector<std::pair<const db::Connection*, std::vector<OwnPart>>> writersOwn;

/// Says for its lifetime that the writer on `c` adds `parts`.
class WritersOwn {
public:
    WritersOwn(const db::Connection& c, const std::vector<OwnPart>& parts) { writersOwn.emplace_back(&c, parts); }
    ~WritersOwn() { writersOwn.pop_back(); }
    WritersOwn(const WritersOwn&) = delete;
    WritersOwn& operator=(const WritersOwn&) = delete;
};

/// The parts the writer of `documents` adds itself: of each kept table it
/// names whose triggers the year has on the documents' tables. Throws
/// std::logic_error for a writer that names a table for documents not
/// written in form (its parts would be counted under keys the form step
/// changes), or for some of its documents of a line table and not for
/// others: it adds what it writes into the table, and a part left to the
/// grouped statements would be counted twice.
std::vector<OwnPart> ownParts(const std::vector<const KeptTable*>& kept, const std::vector<KeptDocuments>& documents)
{
    std::vector<OwnPart> out;
    for (const KeptTable* table : kept)
        for (const KeptDocuments& d : documents) {
            if (!byWriter(*table, d))
                continue;
            if (!d.codesInForm)
                throw std::logic_error("a writer keeps its own parts only of documents written in form");
            for (const KeptDocuments& each : documents)
                if (each.lines.compare(d.lines, Qt::CaseInsensitive) == 0 && !byWriter(*table, each))
                    throw std::logic_error("a writer keeps its own parts of all its documents of a table or of none");
            const bool triggered = std::any_of(table->triggers.cbegin(), table->triggers.cend(), [&](const KeptTrigger& t) {
                return onDocuments(t, {d});
            });
            const OwnPart part{table->name, d.lines};
            if (triggered && std::find(out.cbegin(), out.cend(), part) == out.cend())
                out.push_back(part);
        }
    return out;
}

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
    // No documents: nothing of theirs to keep, the triggers stay.
    const std::vector<const KeptTable*> kept = documents.empty() ? std::vector<const KeptTable*>() : keptOn(c, documents);
    if (documents.empty() || !mayStepAside(c, kept)) {
        write();
        return;
    }
    const std::vector<OwnPart> own = ownParts(kept, documents);
    // What the documents' conditions found before the write is taken
    // away and what they find after it added: the difference is what the
    // write added, whatever else the conditions find. The rows are put in
    // form with the triggers still aside: a trigger on their update would
    // count them before their parts are added.
    const TriggersAside aside(c, documents);
    addParts(c, kept, documents, QStringLiteral("-"), own);
    {
        const WritersOwn writing(c, own);
        write();
    }
    addParts(c, kept, documents, {}, own);
}

void DeleteKeptLater(db::Connection& c, const std::vector<KeptDocuments>& documents,
                     const std::function<void()>& remove)
{
    const std::vector<const KeptTable*> kept = documents.empty() ? std::vector<const KeptTable*>() : keptOn(c, documents);
    if (documents.empty() || !mayStepAside(c, kept)) {
        remove();
        return;
    }
    // Aside first, so that a nested one is refused before anything is
    // taken away; taking the parts away writes only the kept tables.
    const TriggersAside aside(c, documents);
    addParts(c, kept, documents, QStringLiteral("-"));
    remove();
}

bool KeptByWriter(db::Connection& c, const QString& keptTable, const QString& lines)
{
    for (auto it = writersOwn.rbegin(); it != writersOwn.rend(); ++it)
        if (it->first == &c)
            return std::find(it->second.cbegin(), it->second.cend(), OwnPart{keptTable, lines}) != it->second.cend();
    return false;
}

bool KeptLaterOn(db::Connection& c, const QString& table)
{
    return c.scalar(QStringLiteral("select ") + KeptLaterVariable(table) + QStringLiteral(" is not null")).toInt() > 0;
}

} // namespace schema
