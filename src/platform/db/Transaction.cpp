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
    ++connection_.openUnits_;
}

Transaction::~Transaction() noexcept
{
    if (!active_)
        return;
    settled();
    try {
        connection_.rollback();
    } catch (...) {
        // The session is broken; the server discards the open work with it.
    }
}

void Transaction::commit()
{
    connection_.commit();
    settled();
    committed_ = true;
}

void Transaction::rollback()
{
    settled();
    connection_.rollback();
}

void Transaction::settled()
{
    // A commit or rollback of the connection itself has settled every guard.
    if (active_ && connection_.openUnits_ > 0)
        --connection_.openUnits_;
    active_ = false;
}

} // namespace db
