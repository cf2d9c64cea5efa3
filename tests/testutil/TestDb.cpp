#include "testutil/TestDb.h"

#include "platform/db/ScriptProcessor.h"
#include "platform/db/SqlLiteral.h"
#include "testutil/ReusedDatabases.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <QThread>

#include <chrono>
#include <cstdlib>
#include <latch>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace testutil {

namespace {

/// CTest starts several private servers (BRENVIK_TEST_DB_SERVERS of them, on
/// consecutive ports from BRENVIK_TEST_DB_PORT) so that database tests run in
/// parallel: the system's database names are fixed, so two tests must never
/// share a server at the same time. A test process takes one server for its
/// whole life by an exclusive lock on the server's slot file, and hands the
/// port to the programs it starts through BRENVIK_TEST_DB_PORT.
/// A server that has died (its process is gone) would fail every test that
/// takes its slot next: such a slot is passed over.
/// Each server's port is the one its start wrote into its data folder (a
/// port held by another program is passed over there); without that note,
/// the first port plus the server's number.
bool serverAlive(const QString& dataDir)
{
    QFile pidFile(dataDir + QStringLiteral("/mysqld.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return false;
    const pid_t pid = pid_t(pidFile.readAll().trimmed().toLongLong());
    if (pid <= 0 || ::kill(pid, 0) != 0)
        return false;
    // A server that ended but that nothing reaped (a container without an
    // init that reaps orphans) is still a process, a zombie: it is dead.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return true;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("State:"))
            return !line.mid(6).trimmed().startsWith('Z');
    return true;
}

void claimServer()
{
    static bool claimed = false;
    if (claimed)
        return;
    claimed = true;
    const int servers = qEnvironmentVariableIntValue("BRENVIK_TEST_DB_SERVERS");
    const QString dir = qEnvironmentVariable("BRENVIK_TEST_DB_DIR");
    if (servers <= 0 || dir.isEmpty())
        return;
    const unsigned base = qgetenv("BRENVIK_TEST_DB_PORT").toUInt();
    for (;;) {
        int alive = 0;
        for (int k = 0; k < servers; ++k) {
            if (!serverAlive(dir + QStringLiteral("/s%1").arg(k)))
                continue;
            ++alive;
            const QByteArray lockFile = (dir + QStringLiteral("/slot%1.lock").arg(k)).toLocal8Bit();
            const int fd = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0)
                continue;
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                // Kept open (and locked) until the process ends.
                QFile noted(dir + QStringLiteral("/s%1/port").arg(k));
                const unsigned port = noted.open(QIODevice::ReadOnly) ? noted.readAll().trimmed().toUInt() : 0;
                qputenv("BRENVIK_TEST_DB_PORT", QByteArray::number(port ? port : base + unsigned(k)));
                qunsetenv("BRENVIK_TEST_DB_SERVERS");
                return;
            }
            ::close(fd);
        }
        if (alive == 0) {
            ADD_FAILURE() << "none of the test servers in " << dir.toStdString() << " is running";
            std::abort();
        }
        QThread::msleep(50);
    }
}

} // namespace

db::ConnectionParams serverParams(const QString& database)
{
    claimServer();
    const QByteArray port = qgetenv("BRENVIK_TEST_DB_PORT");
    if (port.isEmpty()) {
        ADD_FAILURE() << "BRENVIK_TEST_DB_PORT is not set. Run the tests through ctest, which starts the "
                         "private server (scripts/mariadb-server.sh start --port P --datadir D), or set "
                         "BRENVIK_TEST_DB_PORT and BRENVIK_TEST_DB_PASSWORD for a running one.";
        std::abort();
    }
    db::ConnectionParams p;
    p.host = QStringLiteral("127.0.0.1");
    p.port = port.toUInt();
    p.user = QStringLiteral("root");
    p.password = QString::fromLocal8Bit(qgetenv("BRENVIK_TEST_DB_PASSWORD"));
    p.database = database;
    return p;
}

void connectAdmin(db::Connection& c)
{
    c.setAutoCommit(true);
    c.setParams(serverParams());
    c.connect();
}

void connectAsProgram(db::Connection& c, const QString& database)
{
    c.setAutoCommit(false);
    c.setParams(serverParams(database));
    c.connect();
}

QString WaitsForALock()
{
    // The server lists a session waiting for a table or metadata lock as
    // "Waiting for ... lock", for a named lock as "User lock"; a row lock
    // shows only in InnoDB's list of transactions.
    return QStringLiteral("(p.STATE like 'Waiting for%lock' or p.STATE='User lock' or exists(select 1 from "
                          "information_schema.innodb_trx t where t.trx_mysql_thread_id=p.ID and "
                          "t.trx_state='LOCK WAIT'))");
}

bool WaitsForALock(db::Connection& watch, qint64 id)
{
    return watch.scalar(QStringLiteral("select count(*) from information_schema.processlist p where p.ID=")
                        + db::sql::integer(id) + QStringLiteral(" and ") + WaitsForALock())
               .toInt()
        > 0;
}

bool SomeoneWaitsForALock(db::Connection& watch)
{
    return watch.scalar(QStringLiteral("select count(*) from information_schema.processlist p where "
                                       "p.ID<>connection_id() and ")
                        + WaitsForALock())
               .toInt()
        > 0;
}

QString RandomSecret()
{
    static const QLatin1StringView letters("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString out;
    for (int i = 0; i < 20; ++i)
        out += letters.at(QRandomGenerator::system()->bounded(static_cast<int>(letters.size())));
    return out;
}

QString schemaText(const QString& fileName)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("BRENVIK_SCHEMA_DIR"));
    QFile f(dir + u'/' + fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read schema file " << f.fileName().toStdString();
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

void runScript(db::Connection& c, const QString& script)
{
    for (const QString& s : db::ScriptProcessor::split(script))
        c.exec(s);
}

void openScratch(ScratchDatabases& dbs, db::Connection& c, const QString& database, const QString& script)
{
    dbs.create(database, QString());
    c.setParams(serverParams(database));
    c.connect();
    runScript(c, script);
}

void ScratchDatabases::create(const QString& database, const QString& schemaFile)
{
    db::Connection c;
    connectAdmin(c);
    build(c, database, schemaFile);
}

bool ScratchDatabases::createForEveryTest(const QString& database, const QString& schemaFile)
{
    db::Connection c;
    connectAdmin(c);
    reusable_.append(database);
    ClaimKept(database);
    if (RestoreFreshDatabase(c, database, schemaFile)) {
        names_.append(database);
        return true;
    }
    build(c, database, schemaFile);
    NoteFreshDatabase(c, database, schemaFile);
    return false;
}

void ScratchDatabases::build(db::Connection& c, const QString& database, const QString& schemaFile)
{
    c.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + db::sql::identifier(database));
    c.exec(QStringLiteral("CREATE DATABASE ") + db::sql::identifier(database));
    names_.append(database);
    c.exec(QStringLiteral("USE ") + db::sql::identifier(database));
    if (!schemaFile.isEmpty())
        runScript(c, schemaText(schemaFile));
}

ScratchDatabases::~ScratchDatabases()
{
    try {
        db::Connection c;
        c.setAutoCommit(true);
        c.setParams(serverParams());
        c.connect();
        for (const QString& n : names_) {
            if (reusable_.contains(n))
                KeepForReuse(n);
            else
                c.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + db::sql::identifier(n));
        }
    } catch (const std::exception& e) {
        ADD_FAILURE() << "could not drop the test databases: " << e.what();
    }
}

HeldUnit::HeldUnit(db::Connection& waiting, const std::function<void(db::Connection&)>& hold)
{
    const qint64 waiter = waiting.scalar(QStringLiteral("select connection_id()")).toLongLong();
    std::latch held(1);
    thread_ = std::thread([this, waiter, &hold, &held] {
        db::Connection theirs;
        try {
            connectAdmin(theirs);
            theirs.exec(QStringLiteral("start transaction"));
            hold(theirs);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the held unit failed: " << e.what();
            held.count_down();
            return;
        }
        held.count_down();
        db::Connection watch;
        connectAdmin(watch);
        while (!over_
               && watch.scalar(QStringLiteral("select count(*) from information_schema.innodb_trx where "
                                              "trx_state='LOCK WAIT' and trx_mysql_thread_id=")
                               + db::sql::integer(waiter))
                       .toInt()
                   == 0)
            // The server refreshes its list of transactions only for a reader
            // that left it alone a tenth of a second.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        theirs.exec(QStringLiteral("commit"));
    });
    held.wait();
}

HeldUnit::~HeldUnit()
{
    finish();
}

void HeldUnit::finish()
{
    over_ = true;
    if (thread_.joinable())
        thread_.join();
}

} // namespace testutil
