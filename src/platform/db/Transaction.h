#pragma once

namespace db {

class Connection;

/// One unit of work on a connection: begun by the constructor, settled by
/// `commit()`, and rolled back by the destructor when it was not committed
/// (an exception, an early return). The constructor sends "start
/// transaction" only where it is needed: a session without autocommit that
/// holds no work since its last commit or rollback begins the unit with the
/// unit's first statement. A document save, a posting and its undo
/// are each one Transaction, so they land whole or not at all.
///
/// @code
///   db::Transaction t(conn);
///   conn.exec(header);
///   conn.exec(lines);
///   t.commit();          // nothing before this line is visible to others
/// @endcode
///
/// The destructor never throws: a rollback that fails (the connection is
/// gone) leaves the server to discard the work when the session ends.
/// Retrying a whole unit after a deadlock is `Connection::transaction()`,
/// which is built on this guard.
class Transaction {
public:
    /// What the unit does: write (the default), or only read one consistent
    /// snapshot of every table, as a backup does while others write.
    enum class Kind { ReadWrite, ReadOnlySnapshot };

    explicit Transaction(Connection& connection, Kind kind = Kind::ReadWrite);
    ~Transaction() noexcept;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    /// Commits the work; the guard is then settled and does nothing more.
    void commit();
    /// Rolls back at once and rethrows nothing but the server's error.
    void rollback();
    /// True until commit() or rollback() settled the work.
    bool active() const { return active_; }
    /// Whether commit() landed the work.
    bool committed() const { return committed_; }
    Connection& connection() const { return connection_; }

private:
    /// The work is settled (or about to be): the guard no longer counts as
    /// the connection's open unit.
    void settled();

    Connection& connection_;
    bool active_ = false;
    bool committed_ = false;
};

} // namespace db
