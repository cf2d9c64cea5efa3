#include "platform/db/Transaction.h"

#include "platform/db/Connection.h"

namespace db {

Transaction::Transaction(Connection& connection, Kind kind)
    : connection_(connection)
{
    // A connected session without autocommit that holds no work since its
    // last commit is in no transaction that would have to be settled first:
    // the unit's first statement begins it, one round trip fewer per unit.
    const bool begun = kind == Kind::ReadWrite && connection_.isConnected() && !connection_.autoCommit()
        && !connection_.holdsWork();
    if (!begun)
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
