#pragma once

#include <QString>

namespace db {

class Connection;

/// Limits how long a session waits for a table's lock (lock_wait_timeout:
/// LOCK TABLES, a DDL statement, a table another session holds open) for
/// as long as it lives, and gives the session back its earlier limit. A
/// wait that runs out throws LockConflict from the statement that waited.
///
/// @code
///   db::LockWaitLimit oneSecond(mysql, 1);
///   mysql.exec("lock tables ... write");   // LockConflict after a second
/// @endcode
///
/// Throws DbError when the limit cannot be read or set; the destructor
/// swallows a failure (a lost connection takes its setting with it).
class LockWaitLimit {
public:
    LockWaitLimit(Connection& connection, int seconds);
    ~LockWaitLimit();
    LockWaitLimit(const LockWaitLimit&) = delete;
    LockWaitLimit& operator=(const LockWaitLimit&) = delete;

private:
    Connection& connection_;
    QString previous_;
};

} // namespace db
