#include "platform/db/Transaction.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace db {

Transaction::Transaction(Connection& connection, Kind kind)
    : connection_(connection)
    , kind_(kind)
    , joined_(connection.unitOpen())
{
    // Inside a unit of the same connection a "start transaction" would make
    // the server commit the outer unit's work so far: the unit joins it
    // instead and lands or goes with it.
    if (!joined_) {
        // A connected session without autocommit that holds no work since
        // its last commit is in no transaction that would have to be
        // settled first: the unit's first statement begins it, one round
        // trip fewer per unit.
        const bool begun = kind == Kind::ReadWrite && connection_.isConnected() && !connection_.autoCommit()
            && !connection_.holdsWork();
        if (!begun)
            connection_.exec(kind == Kind::ReadOnlySnapshot
                                 ? QStringLiteral("start transaction with consistent snapshot, read only")
                                 : QStringLiteral("start transaction"));
        connection_.unitDoomed_ = false;
    }
    active_ = true;
    ++connection_.openUnits_;
}

Transaction::~Transaction() noexcept
{
    if (!active_)
        return;
    if (joined_) {
        abandonJoined();
        return;
    }
    settled();
    try {
        connection_.rollback();
    } catch (...) {
        // The session is broken; the server discards the open work with it.
    }
}

void Transaction::commit()
{
    if (joined_) {
        // Lands with the outer unit's commit.
        settled();
        return;
    }
    if (connection_.unitDoomed_) {
        rollback();
        throw DbError(kUnitAbandoned);
    }
    connection_.commit();
    settled();
    committed_ = true;
}

void Transaction::rollback()
{
    if (joined_) {
        abandonJoined();
        return;
    }
    settled();
    connection_.rollback();
}

void Transaction::abandonJoined() noexcept
{
    // Its statements cannot be taken back alone: the outer unit may not
    // land the rest without them.
    if (active_ && kind_ == Kind::ReadWrite && connection_.openUnits_ > 0)
        connection_.unitDoomed_ = true;
    settled();
}

void Transaction::settled()
{
    // A commit or rollback of the connection itself has settled every guard.
    if (active_ && connection_.openUnits_ > 0)
        --connection_.openUnits_;
    active_ = false;
}

} // namespace db
