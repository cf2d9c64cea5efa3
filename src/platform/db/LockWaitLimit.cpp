/*
 * Changes the session's lock_wait_timeout for the lifetime of an object and then restores the
 * value read beforehand.
 */
#include "platform/db/LockWaitLimit.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"

namespace db {

// The old value is read in the initialiser list, before the body overwrites it. If either
// statement throws, the destructor does not run.
LockWaitLimit::LockWaitLimit(Connection& connection, int seconds)
    : connection_(connection)
    , previous_(connection.scalar(QStringLiteral("select @@session.lock_wait_timeout")).toString())
{
    connection_.exec(QStringLiteral("set session lock_wait_timeout=") + sql::integer(seconds));
}

LockWaitLimit::~LockWaitLimit()
{
    try {
        if (connection_.isConnected())
            connection_.exec(QStringLiteral("set session lock_wait_timeout=") + sql::integer(previous_.toLongLong()));
    } catch (const DbError&) {
        // The session is gone, and its setting with it.
    }
}

} // namespace db
