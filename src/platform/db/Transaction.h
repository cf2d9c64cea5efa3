#pragma once

#include <QString>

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
///
/// A guard made while another guard of the connection is open joins that
/// outer unit: it sends nothing, its commit() only settles it, and the work
/// lands with the outer unit's commit. Left without a commit (an error, a
/// rollback(), a refusal) it cannot take back its own statements alone, so
/// it dooms the outer unit: the outer commit() rolls everything back and
/// throws kUnitAbandoned instead of landing half a document. A joined
/// read-only snapshot reads in the outer unit and dooms nothing.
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
    /// A joined guard only settles; an outer guard whose joined unit was
    /// abandoned rolls back and throws DbError(kUnitAbandoned).
    void commit();
    /// Rolls back at once and rethrows nothing but the server's error; a
    /// joined guard dooms the outer unit instead.
    void rollback();
    /// True until commit() or rollback() settled the work.
    bool active() const { return active_; }
    /// Whether commit() landed the work (never for a joined guard, whose
    /// work lands with the outer unit).
    bool committed() const { return committed_; }
    /// Whether the guard joined an outer unit of its connection.
    bool joined() const { return joined_; }
    Connection& connection() const { return connection_; }

private:
    /// The work is settled (or about to be): the guard no longer counts as
    /// the connection's open unit.
    void settled();
    /// Settles a joined guard left without a commit.
    void abandonJoined() noexcept;

    Connection& connection_;
    Kind kind_;
    bool joined_;
    bool active_ = false;
    bool committed_ = false;
};

/// What the commit of a unit says when a unit joined to it was left
/// without a commit: nothing of the whole unit was stored.
inline const QString kUnitAbandoned =
    QStringLiteral("Deo posla nije izvršen, pa je poništen ceo posao; ništa od njega nije sačuvano.");

} // namespace db
