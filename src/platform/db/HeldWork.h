#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Connection;

/// What the connections of this workstation hold that another session may
/// wait for, one line per connection; empty when nothing is held. The
/// program is one workstation: every connection it has, since they are all
/// used from its one thread; where a test runs two workstations at once,
/// each on a thread of its own, the connections the calling thread used
/// last. What counts:
///
/// - an open transaction: a db::Transaction not yet settled, or work sent
///   since the last commit or rollback (a write, "start transaction", a
///   locking read; see Connection::inTransaction());
/// - named locks: those of db::NamedLock objects, those held for a
///   transaction (NamedLock::holdForTransaction) and those a caller took by
///   a statement of its own and noted (NoteNamedLocksTaken);
/// - operation marks (NamedLock::tryAcquire with NamedLock::Mark::Operation):
///   no one waits for them, but every other workstation's step on what they
///   name is refused while they are held.
///
/// Marks that only say their owner is there (NamedLock::tryAcquire: a record
/// being edited, a user logged in) are not counted: no one waits for them,
/// and nothing is refused by them.
///
/// The prompt seam asks this before every dialog (ui::checkNothingHeld);
/// the first Connection made installs it there.
QString HeldWork();

/// Notes named locks (their server names, NamedLock::serverName) that the
/// caller took by a statement of its own on `connection`, so that HeldWork()
/// counts them until NoteNamedLocksReleased or the session's end.
void NoteNamedLocksTaken(const Connection& connection, const QStringList& serverNames);
/// Notes that the caller gave those locks back.
void NoteNamedLocksReleased(const Connection& connection, const QStringList& serverNames);

namespace heldwork {
// The record kept for HeldWork(), fed by Connection and NamedLock.
void connectionMade(const Connection& connection);
void connectionGone(const Connection& connection);
/// The session ended: the server gave its named locks back.
void sessionEnded(const Connection& connection);
} // namespace heldwork

} // namespace db
