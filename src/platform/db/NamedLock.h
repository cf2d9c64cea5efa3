#pragma once

#include "platform/db/DbError.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace db {

class Connection;

/// A server-wide named lock (GET_LOCK) held for the lifetime of the object,
/// so that work on several workstations that must not interleave runs one at
/// a time: taking the next number of a document series and committing the
/// row that uses it, for example.
///
/// @code
///   db::NamedLock series(dm.budzet, "finglava.Broj");   // waits for the others
///   const qint64 broj = shell::NextNumber(finglava, "Broj", where);
///   ... insert the row with broj, commit ...
/// @endcode                                            // released here
///
/// Named locks belong to the session, not to the transaction: release comes
/// from the destructor, after the caller's commit. Throws LockConflict when the
/// lock is not granted within `timeoutSeconds` (by default as long as a user
/// waits for a save, userWaitSeconds()), whose message says in the program's
/// words who holds the lock and what to do (notGranted()); DbError on a
/// server error.
/// The name is escaped; it is prefixed with the connection's database so that
/// series of different firm-years do not wait for each other, and compared
/// in lower case (database names are, on this server). Work that writes into
/// another firm-year's tables through database-qualified names passes that
/// database, so that it waits for the same lock as that year's own work.
///
/// The server releases a session's locks when its connection ends, however
/// it ends: a lock held for as long as something lasts (a record being
/// edited, a user logged in) tells the other workstations that its owner is
/// still there (isHeld()).
class NamedLock {
public:
    /// The timeout that stands for userWaitSeconds().
    static constexpr int kUserWait = -1;

    NamedLock(Connection& connection, const QString& name, int timeoutSeconds = kUserWait,
              const QString& database = {});
    /// Several locks taken one after the other in the order given by one
    /// statement and released together by one statement; when one is not
    /// granted, those taken before it are released and LockConflict is thrown.
    NamedLock(Connection& connection, const QStringList& names, int timeoutSeconds = kUserWait,
              const QString& database = {});
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    /// The (first) lock's name as the server knows it.
    QString name() const { return names_.value(0); }

    /// What a lock taken without waiting (tryAcquire) tells the others.
    enum class Mark {
        /// Its owner is there (a record being edited, a user logged in):
        /// the others ask for it the same way or only ask whether it is
        /// held (isHeld()) and go on, so it does not count as held work for
        /// the prompts (HeldWork.h).
        Presence,
        /// Its owner is working on the thing it names (a calculation's
        /// requests or postings), and the others' steps on it are refused
        /// while it is held: it counts as held work, since a box left open
        /// under it would keep every other workstation out.
        Operation,
    };

    /// Takes the lock without waiting: null when another session holds it.
    /// A lock taken so is a mark of the kind `mark`.
    static std::unique_ptr<NamedLock> tryAcquire(Connection& connection, const QString& name,
                                                 const QString& database = {}, Mark mark = Mark::Presence);
    /// True while some session, this one included, holds the lock `name`
    /// (prefixed as above). Throws DbError.
    static bool isHeld(Connection& connection, const QString& name);
    /// Takes the lock `name` for the connection's transaction: it is held
    /// until the connection's next commit() or rollback() (or the session's
    /// end), so that what the transaction wrote under it is visible before
    /// another session gets it. Asking again within one transaction sends
    /// nothing. A connection in auto-commit has no transaction to hold it
    /// for: nothing is taken. Throws LockConflict or DbError as the
    /// constructor.
    static void holdForTransaction(Connection& connection, const QString& name, const QString& database = {});
    /// Gives back the locks held for the connection's transaction; called
    /// by the connection when the transaction or the session ends.
    static void transactionEnded(Connection& connection) noexcept;
    /// Whether the connection holds a lock for its transaction.
    static bool heldForTransaction(const Connection& connection);
    /// The name the server knows the lock `name` by on `connection`.
    static QString serverName(Connection& connection, const QString& name, const QString& database = {});

    /// How long a workstation waits for a lock another one holds before it
    /// gives up: as long as a user waits for a save (two minutes). A slow
    /// server makes the others' work slower, and a save must not fail for
    /// that alone.
    static int userWaitSeconds();
    /// Sets userWaitSeconds() for the whole program: a test whose two
    /// workstations race waits for the state it needs, never for a time.
    static void setUserWaitSeconds(int seconds);

    /// The refusal of the lock `serverName` (as serverName() gives it) that
    /// `connection` waited `waitedSeconds` for in vain: which workstation
    /// holds it (holderDescription()), what it holds, that nothing was saved
    /// or lost, and what the user can do.
    static LockConflict notGranted(Connection& connection, const QString& serverName, int waitedSeconds);
    /// How the program names the one that holds a lock, given the server
    /// session that holds it ("korisnik ana (Ana Anić) na radnoj stanici
    /// 10.0.0.5"); empty when it cannot tell. Set once by the program; by
    /// default the session's workstation is named by its address.
    static void setHolderDescription(std::function<QString(Connection&, qint64 session)> describe);
    /// The holder of `serverName` as notGranted() names it.
    static QString holderDescription(Connection& connection, const QString& serverName);

private:
    /// Releases the locks of names_ (one statement).
    void release() noexcept;
    /// Releases those of names_ that the session holds (after a statement
    /// that asked for them failed half-way).
    void releaseHeld() noexcept;

    Connection* connection_;
    QStringList names_;
    bool mark_ = false; ///< a presence mark (tryAcquire()), never noted as held
};

} // namespace db
