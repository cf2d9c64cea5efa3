#include "platform/db/NamedLock.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"

namespace db {

NamedLock::NamedLock(Connection& connection, const QString& name, int timeoutSeconds)
    : connection_(&connection)
{
    connection_->ensureConnected();
    name_ = serverName(connection, name);
    acquire(timeoutSeconds);
}

NamedLock::NamedLock(Connection& connection, const QString& database, const QString& name, int timeoutSeconds)
    : connection_(&connection)
    , name_(serverName(database, name))
{
    connection_->ensureConnected();
    acquire(timeoutSeconds);
}

void NamedLock::acquire(int timeoutSeconds)
{
    const QVariant granted = connection_->scalar(QStringLiteral("select get_lock(") + sql::text(name_) + u','
                                                 + sql::integer(timeoutSeconds) + u')');
    if (granted.isNull() || granted.toLongLong() != 1)
        throw LockConflict(QStringLiteral("Lock wait timeout exceeded for '") + name_ + u'\'', 1205,
                           QStringLiteral("HY000"));
}

QString NamedLock::serverName(Connection& connection, const QString& name)
{
    return serverName(connection.database(), name);
}

QString NamedLock::serverName(const QString& database, const QString& name)
{
    // MariaDB limits lock names to 64 characters.
    return (database + u'.' + name).toLower().left(64);
}

std::unique_ptr<NamedLock> NamedLock::tryAcquire(Connection& connection, const QString& name)
{
    try {
        return std::make_unique<NamedLock>(connection, name, 0);
    } catch (const LockConflict&) {
        return nullptr;
    }
}

bool NamedLock::isHeld(Connection& connection, const QString& name)
{
    connection.ensureConnected();
    return !connection.scalar(QStringLiteral("select is_used_lock(") + sql::text(serverName(connection, name)) + u')')
                .isNull();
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
