/*
 * Keeps one process-wide record, guarded by a mutex, of the live connections and the named locks
 * noted for each, and turns it into a text report on request. Connections enter and leave it
 * through the heldwork functions, and lock names come and go through the two Note functions. Open
 * transactions are not recorded: HeldWork() asks each connection for that state while it builds
 * the report.
 */
#include "platform/db/HeldWork.h"

#include "platform/db/Connection.h"
#include "platform/prompt/HeldWorkRule.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace db {

namespace {

/// The connections of the process, in the order made, and the named locks
/// each holds. Connections of several threads share it.
struct HeldWorkRecord {
    std::mutex mutex;
    std::vector<const Connection*> connections;
    // Keyed by address, so an entry must not outlive its connection: a later one made at the same
    // address would inherit its locks.
    std::map<const Connection*, QStringList> locks;
};

HeldWorkRecord& heldWorkRecord()
{
    // Never destroyed: a connection may end after the static objects.
    static auto* record = new HeldWorkRecord;
    return *record;
}

QString connectionLabel(const Connection& c)
{
    QString label = c.name().isEmpty() ? QStringLiteral("a connection") : QStringLiteral("connection ") + c.name();
    if (!c.database().isEmpty())
        label += QStringLiteral(" (") + c.database() + u')';
    return label;
}

} // namespace

QString HeldWork()
{
    HeldWorkRecord& record = heldWorkRecord();
    const std::lock_guard<std::mutex> guard(record.mutex);
    QStringList lines;
    for (const Connection* c : record.connections) {
        // Tested before inTransaction(), so the state of a connection that belongs to another
        // thread is not read.
        if (!c->usedByThisThread())
            continue;
        QStringList held;
        if (c->inTransaction())
            held << QStringLiteral("an open transaction");
        const auto it = record.locks.find(c);
        if (it != record.locks.end() && !it->second.isEmpty())
            held << QStringLiteral("the named lock(s) ") + it->second.join(QStringLiteral(", "));
        if (!held.isEmpty())
            lines << connectionLabel(*c) + QStringLiteral(": ") + held.join(QStringLiteral("; "));
    }
    return lines.join(u'\n');
}

void NoteNamedLocksTaken(const Connection& connection, const QStringList& serverNames)
{
    if (serverNames.isEmpty())
        return;
    HeldWorkRecord& record = heldWorkRecord();
    const std::lock_guard<std::mutex> guard(record.mutex);
    // Creates the entry on the first lock and appends without looking for duplicates.
    record.locks[&connection] << serverNames;
}

void NoteNamedLocksReleased(const Connection& connection, const QStringList& serverNames)
{
    HeldWorkRecord& record = heldWorkRecord();
    const std::lock_guard<std::mutex> guard(record.mutex);
    const auto it = record.locks.find(&connection);
    if (it == record.locks.end())
        return;
    // Takes out one occurrence per call: a name noted twice is still reported after one release.
    // Unknown names are ignored.
    for (const QString& name : serverNames)
        it->second.removeOne(name);
    if (it->second.isEmpty())
        record.locks.erase(it);
}

namespace heldwork {

void connectionMade(const Connection& connection)
{
    static std::once_flag installed;
    // Runs for the first connection only; later ones leave the installed report as it is.
    std::call_once(installed, [] { ui::setHeldWorkReport(&HeldWork); });
    HeldWorkRecord& record = heldWorkRecord();
    const std::lock_guard<std::mutex> guard(record.mutex);
    record.connections.push_back(&connection);
}

void connectionGone(const Connection& connection)
{
    HeldWorkRecord& record = heldWorkRecord();
    const std::lock_guard<std::mutex> guard(record.mutex);
    record.connections.erase(std::remove(record.connections.begin(), record.connections.end(), &connection),
                             record.connections.end());
    record.locks.erase(&connection);
}

void sessionEnded(const Connection& connection)
{
    HeldWorkRecord& record = heldWorkRecord();
    const std::lock_guard<std::mutex> guard(record.mutex);
    // The connection itself stays listed, so locks noted after a reconnect are reported again.
    record.locks.erase(&connection);
}

} // namespace heldwork

} // namespace db
