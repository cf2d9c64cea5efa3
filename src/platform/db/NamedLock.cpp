#include "platform/db/NamedLock.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"

namespace db {

NamedLock::NamedLock(Connection& connection, const QString& name, int timeoutSeconds)
    : connection_(&connection)
{
    connection_->ensureConnected();
    // MariaDB limits lock names to 64 characters.
    name_ = (connection_->database() + u'.' + name).left(64);
    const QVariant granted = connection_->scalar(QStringLiteral("select get_lock(") + sql::text(name_) + u','
                                                 + sql::integer(timeoutSeconds) + u')');
    if (granted.isNull() || granted.toLongLong() != 1)
        throw LockConflict(QStringLiteral("Lock wait timeout exceeded for '") + name_ + u'\'', 1205,
                           QStringLiteral("HY000"));
}

NamedLock::~NamedLock()
{
    try {
        if (connection_->isConnected())
            connection_->scalar(QStringLiteral("select release_lock(") + sql::text(name_) + u')');
    } catch (...) {
        // A lost session has released its locks already.
    }
}

} // namespace db
