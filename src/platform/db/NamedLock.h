#pragma once

#include <QString>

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
/// series of different firm-years do not wait for each other.
class NamedLock {
public:
    NamedLock(Connection& connection, const QString& name, int timeoutSeconds = 30);
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    QString name() const { return name_; }

private:
    Connection* connection_;
    QString name_;
};

} // namespace db
