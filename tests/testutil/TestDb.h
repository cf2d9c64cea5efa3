#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <thread>

namespace testutil {

/// Parameters of the private test server (BRENVIK_TEST_DB_PORT and
/// BRENVIK_TEST_DB_PASSWORD, set by CTest). Fails the test with a message
/// that says how to start the server when they are missing.
db::ConnectionParams serverParams(const QString& database = {});

/// Connects `c` as the tests' administrator: auto-commit on, no database
/// chosen (statements name their databases).
void connectAdmin(db::Connection& c);

/// Connects `c` as the program's own connections are kept: auto-commit off,
/// on `database` (the data module's server connection `MySql` by default).
void connectAsProgram(db::Connection& c, const QString& database = QStringLiteral("mysql"));

/// The condition, on a row `p` of information_schema.processlist, that
/// the session waits for another's lock: a table or metadata lock, a named
/// lock (GET_LOCK) or a row lock. Tests that race two sessions wait for this
/// state, never for a time.
QString WaitsForALock();

/// Whether session `id` waits for another's lock, asked on `watch`.
bool WaitsForALock(db::Connection& watch, qint64 id);

/// Whether any session but `watch`'s own waits for another's lock.
bool SomeoneWaitsForALock(db::Connection& watch);

/// A password made afresh for one test (random letters and digits): no test
/// logs in with a fixed value that an installation could carry.
QString RandomSecret();

/// The text of a schema file of src/schema (BRENVIK_SCHEMA_DIR).
QString schemaText(const QString& fileName);

/// Creates the named databases afresh (dropping leftovers of an aborted run),
/// loads a schema file into each, and drops them again when destroyed, so
/// that a test leaves the server as it found it.
class ScratchDatabases {
public:
    ScratchDatabases() = default;
    ~ScratchDatabases();
    ScratchDatabases(const ScratchDatabases&) = delete;
    ScratchDatabases& operator=(const ScratchDatabases&) = delete;

    /// Creates `database` and runs the schema file in it.
    void create(const QString& database, const QString& schemaFile);

    /// create() for a fixture's set-up, which makes `database` for every
    /// test of the fixture: the database the test before left is brought
    /// back to what the file builds (true), or built afresh where it cannot
    /// be (ReusedDatabases.h). It is handed on to the next test when this
    /// one is done, and dropped once a test does not make it again. Not for
    /// a database that only some tests make: the next test would find it.
    bool createForEveryTest(const QString& database, const QString& schemaFile);

private:
    void build(db::Connection& c, const QString& database, const QString& schemaFile);

    QStringList names_;
    QStringList reusable_;
};

/// Runs a whole script (";"-separated) on a connection.
void runScript(db::Connection& c, const QString& script);

/// A database of the test's own: creates `database` through `dbs` (dropped
/// with it), connects `c` to it and runs `script` there (its tables and rows).
void openScratch(ScratchDatabases& dbs, db::Connection& c, const QString& database, const QString& script);

/// Another workstation's unit under way while the test's connection runs a
/// step: `hold` runs in an open transaction on a connection of its own (the
/// administrator's) on a thread, and the unit commits as soon as `waiting`
/// waits for one of the locks it holds, or, were nothing held, when
/// finish() is called. The constructor returns once `hold` has run.
///
/// @code
///   testutil::HeldUnit paying(ana->budzet, [](db::Connection& c) {
///       c.exec("update Kor1God2024.devzar_zagl set blnKnjPlac = 1 where Record = 9");
///   });
///   DeleteForeignPayRequests(ana->budzet, 9);   // waits, then sees the payment
///   paying.finish();
/// @endcode
class HeldUnit {
public:
    HeldUnit(db::Connection& waiting, const std::function<void(db::Connection&)>& hold);
    ~HeldUnit();
    HeldUnit(const HeldUnit&) = delete;
    HeldUnit& operator=(const HeldUnit&) = delete;

    /// Commits now if it has not yet, and waits for the thread.
    void finish();

private:
    std::atomic<bool> over_{false};
    std::thread thread_;
};

} // namespace testutil
