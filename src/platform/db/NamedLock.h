#pragma once

#include <QString>

#include <memory>

namespace db {

class Connection;

/// A server-wide named lock (GET_LOCK) held for the lifetime of the object,
/// so that work on several workstations that must not interleave runs one at
/// a time: taking the next number of a document series and committing the
/// row that uses it, for example.
///
/// @code
///   db::NamedLock series(dm.budzet, "finglava.Broj");   // waits for the others
///   const qint64 broj = shell::NextNumber(finglava, "Broj", where);
///   ... insert the row with broj, commit ...
/// @endcode                                            // released here
///
/// Named locks belong to the session, not to the transaction: release comes
/// from the destructor, after the caller's commit. Throws LockConflict when the
/// lock is not granted within `timeoutSeconds`, DbError on a server error.
/// The name is escaped; it is prefixed with the connection's database so that
/// series of different firm-years do not wait for each other, and compared
/// in lower case (database names are, on this server).
///
/// The server releases a session's locks when its connection ends, however
/// it ends: a lock held for as long as something lasts (a record being
/// edited, a user logged in) tells the other workstations that its owner is
/// still there (isHeld()).
class NamedLock {
public:
    NamedLock(Connection& connection, const QString& name, int timeoutSeconds = 30);
    /// The lock that sessions on database `database` take under `name`,
    /// taken on `connection` (a command that writes into another business
    /// year's database through its own connection).
    NamedLock(Connection& connection, const QString& database, const QString& name, int timeoutSeconds);
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    QString name() const { return name_; }

    /// Takes the lock without waiting: null when another session holds it.
    static std::unique_ptr<NamedLock> tryAcquire(Connection& connection, const QString& name);
    /// True while some session, this one included, holds the lock `name`
    /// (prefixed as above). Throws DbError.
    static bool isHeld(Connection& connection, const QString& name);
    /// The name the server knows the lock `name` by on `connection`.
    static QString serverName(Connection& connection, const QString& name);
    /// The same for sessions on `database`.
    static QString serverName(const QString& database, const QString& name);

private:
    void acquire(int timeoutSeconds);

    Connection* connection_;
    QString name_;
};

} // namespace db
