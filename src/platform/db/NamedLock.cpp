#include "platform/db/NamedLock.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/HeldWork.h"
#include "platform/db/SqlLiteral.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace db {

namespace {

/// The locks held until the end of each connection's transaction. A
/// connection is used by one thread at a time, but connections of several
/// threads share the table.
struct TransactionLocks {
    std::mutex mutex;
    std::map<const Connection*, std::vector<std::unique_ptr<NamedLock>>> held;
};

TransactionLocks& transactionLocks()
{
    // Never destroyed: a connection may end after the static objects.
    static auto* locks = new TransactionLocks;
    return *locks;
}

std::atomic<int>& userWait()
{
    static std::atomic<int> seconds{120};
    return seconds;
}

std::mutex& describerMutex()
{
    static std::mutex m;
    return m;
}

std::function<QString(Connection&, qint64)>& describer()
{
    static auto* describe = new std::function<QString(Connection&, qint64)>;
    return *describe;
}

} // namespace

int NamedLock::userWaitSeconds()
{
    return userWait();
}

void NamedLock::setUserWaitSeconds(int seconds)
{
    userWait() = seconds;
}

void NamedLock::setHolderDescription(std::function<QString(Connection&, qint64)> describe)
{
    const std::lock_guard<std::mutex> guard(describerMutex());
    describer() = std::move(describe);
}

QString NamedLock::holderDescription(Connection& connection, const QString& serverName)
{
    const QVariant holder = connection.scalar(QStringLiteral("select is_used_lock(") + sql::text(serverName) + u')');
    if (holder.isNull())
        return QStringLiteral("druga radna stanica");
    const qint64 session = holder.toLongLong();
    std::function<QString(Connection&, qint64)> describe;
    {
        const std::lock_guard<std::mutex> guard(describerMutex());
        describe = describer();
    }
    if (describe)
        if (const QString named = describe(connection, session); !named.isEmpty())
            return named;
    // The client's address without its port.
    const QString host = connection
                             .scalar(QStringLiteral("select substring_index(host, ':', 1) from "
                                                    "information_schema.processlist where id=")
                                     + sql::integer(session))
                             .toString();
    return host.isEmpty() ? QStringLiteral("druga radna stanica") : QStringLiteral("radna stanica ") + host;
}

LockConflict NamedLock::notGranted(Connection& connection, const QString& serverName, int waitedSeconds)
{
    // A lock only tried (no wait) is refused often and quietly: nothing is
    // asked of the server for it.
    QString who = QStringLiteral("druga radna stanica");
    if (waitedSeconds > 0) {
        try {
            who = holderDescription(connection, serverName);
        } catch (const DbError&) {
        }
    }
    // "kor1god2024.zaposleni.jmbg": the database, then what is held in it.
    const qsizetype dot = serverName.indexOf(u'.');
    const QString what = dot < 0 ? serverName : serverName.mid(dot + 1);
    const QString where = dot < 0 ? QString() : QStringLiteral(" (baza ") + serverName.left(dot) + u')';
    return LockConflict(QStringLiteral("Podatke „") + what + QStringLiteral("“") + where
                            + QStringLiteral(" upravo menja ") + who
                            + QStringLiteral(", pa ova radnja nije mogla da ih preuzme ni posle %1 s čekanja. "
                                             "Ništa nije sačuvano ni izgubljeno: ono što ste uneli ostalo je kako "
                                             "je bilo. Sačekajte da ta radna stanica završi započeti posao, pa "
                                             "pokušajte ponovo; ako ga ne završava, neka korisnik na njoj zatvori "
                                             "otvoreni prozor ili program.")
                                  .arg(waitedSeconds),
                        1205, QStringLiteral("HY000"));
}

NamedLock::NamedLock(Connection& connection, const QString& name, int timeoutSeconds, const QString& database)
    : NamedLock(connection, QStringList{name}, timeoutSeconds, database)
{
}

NamedLock::NamedLock(Connection& connection, const QStringList& names, int timeoutSeconds, const QString& database)
    : connection_(&connection)
{
    if (timeoutSeconds == kUserWait)
        timeoutSeconds = userWaitSeconds();
    connection_->ensureConnected();
    QStringList servers;
    for (const QString& name : names)
        servers << serverName(connection, name, database);
    if (servers.isEmpty())
        return;
    // One statement asks for all of them in the order given, each only once
    // the ones before it are granted; it answers how many were (a single
    // lock: get_lock's own answer, 1 when granted).
    const auto getLock = [&](qsizetype i) {
        return QStringLiteral("get_lock(") + sql::text(servers.at(i)) + u',' + sql::integer(timeoutSeconds) + u')';
    };
    QString ask = servers.size() == 1 ? getLock(0) : QString::number(servers.size());
    for (qsizetype i = servers.size() > 1 ? servers.size() - 1 : -1; i >= 0; --i)
        ask = QStringLiteral("if(") + getLock(i) + QStringLiteral("=1, ") + ask + QStringLiteral(", ")
            + QString::number(i) + u')';
    QVariant granted;
    try {
        granted = connection_->scalar(QStringLiteral("select ") + ask);
    } catch (...) {
        // Interrupted on the way: whatever this session got is given back.
        names_ = servers;
        releaseHeld();
        throw;
    }
    const qsizetype count = granted.isNull() ? 0 : std::clamp<qsizetype>(granted.toLongLong(), 0, servers.size());
    names_ = servers.mid(0, count);
    if (count < servers.size()) {
        mark_ = true; // never noted as held
        release();
        throw notGranted(connection, servers.at(count), timeoutSeconds);
    }
    NoteNamedLocksTaken(*connection_, names_);
}

QString NamedLock::serverName(Connection& connection, const QString& name, const QString& database)
{
    // MariaDB limits lock names to 64 characters.
    return ((database.isEmpty() ? connection.database() : database) + u'.' + name).toLower().left(64);
}

std::unique_ptr<NamedLock> NamedLock::tryAcquire(Connection& connection, const QString& name, const QString& database,
                                                Mark mark)
{
    std::unique_ptr<NamedLock> lock;
    try {
        lock = std::make_unique<NamedLock>(connection, name, 0, database);
    } catch (const LockConflict&) {
        return nullptr;
    }
    // An operation mark stays noted as held work, as the constructor noted it.
    if (mark == Mark::Operation)
        return lock;
    // A presence mark: the others ask whether it is held, they never wait for it.
    lock->mark_ = true;
    NoteNamedLocksReleased(connection, lock->names_);
    return lock;
}

void NamedLock::holdForTransaction(Connection& connection, const QString& name, const QString& database)
{
    if (connection.autoCommit())
        return;
    const QString server = serverName(connection, name, database);
    TransactionLocks& all = transactionLocks();
    {
        const std::lock_guard<std::mutex> guard(all.mutex);
        const auto it = all.held.find(&connection);
        if (it != all.held.end())
            for (const auto& lock : it->second)
                if (lock->name() == server)
                    return;
    }
    auto lock = std::make_unique<NamedLock>(connection, name, kUserWait, database);
    const std::lock_guard<std::mutex> guard(all.mutex);
    all.held[&connection].push_back(std::move(lock));
}

void NamedLock::transactionEnded(Connection& connection) noexcept
{
    std::vector<std::unique_ptr<NamedLock>> locks;
    {
        TransactionLocks& all = transactionLocks();
        const std::lock_guard<std::mutex> guard(all.mutex);
        const auto it = all.held.find(&connection);
        if (it == all.held.end())
            return;
        locks.swap(it->second);
        all.held.erase(it);
    }
    // Each lock gives itself back here (nothing is sent without a session).
    locks.clear();
}

bool NamedLock::heldForTransaction(const Connection& connection)
{
    TransactionLocks& all = transactionLocks();
    const std::lock_guard<std::mutex> guard(all.mutex);
    return all.held.count(&connection) > 0;
}

bool NamedLock::isHeld(Connection& connection, const QString& name)
{
    connection.ensureConnected();
    return !connection.scalar(QStringLiteral("select is_used_lock(") + sql::text(serverName(connection, name)) + u')')
                .isNull();
}

NamedLock::~NamedLock()
{
    release();
}

void NamedLock::release() noexcept
{
    if (names_.isEmpty())
        return;
    QStringList each;
    for (const QString& name : names_)
        each << QStringLiteral("release_lock(") + sql::text(name) + u')';
    if (!mark_)
        NoteNamedLocksReleased(*connection_, names_);
    names_.clear();
    try {
        if (connection_->isConnected())
            connection_->scalar(QStringLiteral("select ") + each.join(QStringLiteral(", ")));
    } catch (...) {
        // A lost session has released its locks already.
    }
}

void NamedLock::releaseHeld() noexcept
{
    QStringList each;
    for (const QString& name : names_)
        each << QStringLiteral("if(is_used_lock(") + sql::text(name) + QStringLiteral(")=connection_id(), release_lock(")
                + sql::text(name) + QStringLiteral("), null)");
    names_.clear();
    try {
        if (connection_->isConnected())
            connection_->scalar(QStringLiteral("select ") + each.join(QStringLiteral(", ")));
    } catch (...) {
        // A lost session has released its locks already.
    }
}

} // namespace db
