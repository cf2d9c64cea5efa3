/*
 * Saves a session variable's value, sets another, and writes the saved one back on destruction.
 */
#include "platform/db/SessionSetting.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"

namespace db {

SessionSetting::SessionSetting(Connection& connection, const QString& variable, const QString& value)
    : connection_(connection)
    , variable_(variable)
    , previous_(connection.scalar(QStringLiteral("select @@session.") + variable))
{
    // The old value is already in previous_ here; if reading it throws, nothing has been set.
    connection_.exec(QStringLiteral("set session ") + variable_ + u'=' + value);
}

SessionSetting::~SessionSetting()
{
    try {
        if (connection_.isConnected())
            connection_.exec(QStringLiteral("set session ") + variable_ + u'=' + sql::value(previous_));
    } catch (const DbError&) {
        // The session is gone, and its settings with it.
    }
}

SessionSetting SessionSetting::programSqlMode(Connection& connection)
{
    // Returned as a temporary, the guard is built directly in the caller's object, so the deleted
    // copy is not needed and the value is restored once.
    return SessionSetting(connection, QStringLiteral("sql_mode"), sql::text(kProgramSqlMode));
}

SessionSetting SessionSetting::lockWait(Connection& connection, int seconds)
{
    return SessionSetting(connection, QStringLiteral("lock_wait_timeout"), sql::integer(seconds));
}

} // namespace db
