#include "shell/EditGuards.h"

#include "platform/core/Transliteration.h"
#include "platform/db/Dataset.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <set>
#include <stdexcept>

namespace shell {

namespace {

/// What the data module keeps for these routines: a child object, so that
/// it lives and dies with the module (and its locks before the connections).
class GuardState : public QObject {
public:
    explicit GuardState(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("EditGuardState")); }
    std::optional<std::pair<QString, qint64>> bypass; // lower-case table, key
    /// The server locks of this session's marks, by name. Held by name, not
    /// by db::NamedLock objects: the module's children outlive its
    /// connections, and the server gives the locks back when a session ends.
    std::set<QString> markLocks;
};

GuardState& state(TPodaciF& podaci)
{
    // Found by its name alone (a plain object has no type of its own to cast to).
    if (QObject* s = podaci.findChild<QObject*>(QStringLiteral("EditGuardState"), Qt::FindDirectChildrenOnly))
        return *static_cast<GuardState*>(s);
    return *new GuardState(&podaci);
}

QString checkedTable(const QString& table)
{
    if (!db::sql::isIdentifier(table))
        throw std::invalid_argument("not a table name: " + table.toStdString());
    return table;
}

QString markWhere(const QString& table, qint64 key)
{
    return QStringLiteral(" from locktable where tablename=") + db::sql::text(table) + QStringLiteral(" and record=")
        + db::sql::integer(key);
}

} // namespace

void SkipEditGuardsOnce(TPodaciF& podaci, const db::Dataset& dataset)
{
    const db::Field* f = dataset.findField(QStringLiteral("Record"));
    SkipEditGuardsOnce(podaci, dataset.tableName(), f && !f->isNull() ? f->asInteger() : 0);
}

void SkipEditGuardsOnce(TPodaciF& podaci, const QString& table, qint64 key)
{
    state(podaci).bypass = std::make_pair(table.toLower(), key);
}

bool TakeSkipEditGuards(TPodaciF& podaci, const QString& table, qint64 key)
{
    GuardState& s = state(podaci);
    const bool pass = s.bypass && s.bypass->first == table.toLower() && s.bypass->second == key;
    s.bypass.reset();
    return pass;
}

QString TableMarkLockName(const QString& table, qint64 key)
{
    return QStringLiteral("locktable.") + table.toLower() + u'.' + QString::number(key);
}

std::optional<QString> TableMarkOwner(TPodaciF& podaci, const QString& table, qint64 key)
{
    const QString t = checkedTable(table);
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    const db::ResultSet rs = c.query(QStringLiteral("select kor") + markWhere(t, key));
    if (rs.empty())
        return std::nullopt;
    if (!db::NamedLock::isHeld(c, TableMarkLockName(t, key))) {
        // Left by a session that is gone.
        c.exec(QStringLiteral("delete") + markWhere(t, key));
        return std::nullopt;
    }
    return rs.rows.front().front().toString();
}

bool MarkTableRecord(TPodaciF& podaci, const QString& table, qint64 key)
{
    const QString t = checkedTable(table);
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    c.setAutoCommit(false);
    GuardState& s = state(podaci);
    const QString name = TableMarkLockName(t, key);
    // The lock first, then the row: whoever holds the lock owns the one mark
    // of the document, so two workstations never both write one.
    if (s.markLocks.count(name) == 0) {
        if (c.scalar(QStringLiteral("select get_lock(") + db::sql::text(db::NamedLock::serverName(c, name))
                     + QStringLiteral(", 0)"))
                .toInt()
            != 1)
            return false;
        s.markLocks.insert(name);
    }
    c.exec(QStringLiteral("delete") + markWhere(t, key));
    c.exec(QStringLiteral("insert into locktable(tablename, record, kor) values (") + db::sql::text(t) + u','
           + db::sql::integer(key) + u',' + db::sql::text(core::CyrillicToLatin(podaci.session().UserFullName)) + u')');
    c.commit();
    return true;
}

void UnmarkTableRecord(TPodaciF& podaci, const QString& table, qint64 key)
{
    const QString t = checkedTable(table);
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    c.setAutoCommit(false);
    c.exec(QStringLiteral("delete") + markWhere(t, key));
    c.commit();
    const QString name = TableMarkLockName(t, key);
    if (state(podaci).markLocks.erase(name) > 0)
        c.scalar(QStringLiteral("select release_lock(") + db::sql::text(db::NamedLock::serverName(c, name))
                 + u')');
}

} // namespace shell
