/*
 * Reads the session's sql_mode, switches to the program's mode only where the two differ, and
 * restores the text it read on destruction.
 */
#include "platform/db/ProgramSqlMode.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"

namespace db {

ProgramSqlMode::ProgramSqlMode(Connection& connection)
    : connection_(connection)
    , previous_(connection.scalar(QStringLiteral("select @@session.sql_mode")).toString())
{
    if (previous_ != kProgramSqlMode)
        connection_.exec(QStringLiteral("set session sql_mode=") + sql::text(kProgramSqlMode));
}

ProgramSqlMode::~ProgramSqlMode()
{
    // Mirrors the constructor's test: where nothing was set, nothing is sent back.
    if (previous_ == kProgramSqlMode)
        return;
    try {
        if (connection_.isConnected())
            connection_.exec(QStringLiteral("set session sql_mode=") + sql::text(previous_));
    } catch (const DbError&) {
        // The session is gone, and its mode with it.
    }
}

} // namespace db
