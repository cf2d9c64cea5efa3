#include "schema/KeptLater.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"

#include <QStringList>

namespace schema {

namespace {

/// Whether every kept table with a trigger on a table of `documents` does
/// for them what its triggers would (KeptTable::documentPart): only then
/// may the triggers step aside.
bool partsKept(const std::vector<KeptDocuments>& documents)
{
    for (const KeptTable* kept : KeptTables())
        for (const KeptTrigger& t : kept->triggers)
            for (const KeptDocuments& d : documents)
                if ((t.table.compare(d.header, Qt::CaseInsensitive) == 0
                     || t.table.compare(d.lines, Qt::CaseInsensitive) == 0)
                    && !kept->documentPart)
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
            tables << d.header.toLower() << d.lines.toLower();
        tables.removeDuplicates();
        c_.exec(QStringLiteral("set ") + kKeptLaterVariable + QStringLiteral(" = ")
                + db::sql::text(tables.join(u',')));
    }
    ~TriggersAside()
    {
        try {
            c_.exec(QStringLiteral("set ") + kKeptLaterVariable + QStringLiteral(" = NULL"));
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
};

void addParts(db::Connection& c, const std::vector<KeptDocuments>& documents, const QString& sign)
{
    for (const KeptTable* kept : KeptTables())
        if (kept->documentPart)
            for (const KeptDocuments& d : documents)
                for (const QString& statement : kept->documentPart(d, sign))
                    c.exec(statement);
}

/// Whether the triggers may step aside on `c` for `documents`: inside a
/// unit that rolls back whole when anything fails, and where every kept
/// table can add the documents' parts itself.
bool mayStepAside(db::Connection& c, const std::vector<KeptDocuments>& documents)
{
    return c.unitOpen() && partsKept(documents);
}

} // namespace

void WriteKeptLater(db::Connection& c, const std::vector<KeptDocuments>& documents, const std::function<void()>& write)
{
    if (!mayStepAside(c, documents)) {
        write();
        return;
    }
    // What the documents' conditions found before the write is taken
    // away and what they find after it added: the difference is what the
    // write added, whatever else the conditions find. The rows are put in
    // form with the triggers still aside: a trigger on their update would
    // count them before their parts are added.
    const TriggersAside aside(c, documents);
    addParts(c, documents, QStringLiteral("-"));
    write();
    addParts(c, documents, {});
}

void DeleteKeptLater(db::Connection& c, const std::vector<KeptDocuments>& documents,
                     const std::function<void()>& remove)
{
    if (!mayStepAside(c, documents)) {
        remove();
        return;
    }
    addParts(c, documents, QStringLiteral("-"));
    const TriggersAside aside(c, documents);
    remove();
}

bool KeptLaterOn(db::Connection& c, const QString& table)
{
    return c.scalar(QStringLiteral("select coalesce(find_in_set(") + db::sql::text(table.toLower())
                    + QStringLiteral(", ") + kKeptLaterVariable + QStringLiteral("), 0)"))
               .toInt()
        > 0;
}

} // namespace schema
