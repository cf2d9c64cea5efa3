#pragma once

// A test database that a fixture's set-up builds from a schema file is not
// built again for the next test of the same fixture: creating and dropping a year's 88 tables and 74
// triggers took about half a second of every database test, more than many
// tests' own work. The database a test leaves behind is brought back to what
// the schema file builds when its structure is still that of a fresh build:
// only the tables whose rows or next auto-increment value differ are emptied
// and given the file's rows again, and the tables whose triggers differ get
// the file's triggers again. Anything else (a column or an index changed, a
// table added or dropped) builds it afresh.

#include "platform/db/Connection.h"

#include <QMap>
#include <QString>

#include <string>

namespace testutil {

/// What tells a database apart from another built from the same file: its
/// structure (tables and their options, columns, indexes, foreign keys,
/// checks, routines, events and the database's own character set), and per
/// table its triggers in the order they fire, the checksum of its rows and
/// its next auto-increment value.
/// The database's name takes no part, so that two databases built from one
/// file under two names read the same.
struct DatabaseState {
    QString structure;               ///< a digest but for triggers; empty when the database does not exist
    QMap<QString, QString> triggers; ///< lower-case table name -> a digest of its triggers, in their order
    QMap<QString, QString> tables;   ///< lower-case table name -> "checksum/next auto-increment"

    bool operator==(const DatabaseState&) const = default;
};

/// Reads the state of `database` on the administrator's connection `c`.
DatabaseState ReadDatabaseState(db::Connection& c, const QString& database);

/// Brings `database` back to what `schemaFile` builds, when a database built
/// from that file was noted in this process (NoteFreshDatabase) and
/// `database` still has its structure: the tables that differ are emptied
/// and given the file's rows, and the result is read again. True when
/// `database` now reads as the fresh build did; false leaves it to be built
/// afresh (also when a statement fails).
bool RestoreFreshDatabase(db::Connection& c, const QString& database, const QString& schemaFile);

/// Notes the state of `database`, built just now from `schemaFile`, as what
/// that file builds (once per file and process).
void NoteFreshDatabase(db::Connection& c, const QString& database, const QString& schemaFile);

/// Hands `database`, which the running test's set-up made and the test is
/// done with, to the next test (ScratchDatabases' destructor).
void KeepForReuse(const QString& database);

/// Takes `database` off the databases kept for the running test.
void ClaimKept(const QString& database);

/// TestMain calls these around every test: a database that a test's set-up
/// made (ScratchDatabases::createForEveryTest) goes on to the next test of
/// the same fixture, and is dropped at the end of that test unless it made
/// it again; every kept one when a test of another fixture starts and at the
/// end of the process.
void StartKeptTest(const std::string& suite);
void EndKeptTest();
void DropKeptDatabases();

} // namespace testutil
