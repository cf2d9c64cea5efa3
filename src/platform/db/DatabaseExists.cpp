/*
 * Looks up a database by name in the server's information_schema.
 */
#include "platform/db/DatabaseExists.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"

namespace db {

bool DatabaseExists(Connection& connection, const QString& name)
{
    // No matching schema means no row, which scalar() gives as a null QVariant; a name found is
    // non-null.
    return !connection
                .scalar(QStringLiteral("select schema_name from information_schema.schemata where schema_name=")
                        + sql::text(name.toLower()))
                .isNull();
}

} // namespace db
