#include "platform/db/Transaction.h"

#include "platform/db/Connection.h"

namespace db {

Transaction::Transaction(Connection& connection, Kind kind)
    : connection_(connection)
{
    connection_.exec(kind == Kind::ReadOnlySnapshot
                         ? QStringLiteral("start transaction with consistent snapshot, read only")
                         : QStringLiteral("start transaction"));
    active_ = true;
}

Transaction::~Transaction() noexcept
{
    if (!active_)
        return;
    try {
        connection_.rollback();
    } catch (...) {
        // The session is broken; the server discards the open work with it.
    }
}

void Transaction::commit()
{
    connection_.commit();
    active_ = false;
}

void Transaction::rollback()
{
    active_ = false;
    connection_.rollback();
}

} // namespace db
