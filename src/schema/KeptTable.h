#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace schema {

/// One trigger of a kept table: `timing` ("after", or "before" for one that
/// puts a written row in the form the table is kept by, or refuses it)
/// `event` ("insert", "update", "delete") on the source table `table`, the
/// single statement `body`, which names the year's tables without their
/// database, run only where `when` (a condition, none: always) holds. A
/// trigger that refuses a row (RowRefusals.h) never steps aside for a bulk
/// writer (`stepsAside` false): its body is its statement.
struct KeptTrigger {
    QString name;
    QString table;
    QString event;
    QString body;
    QString timing = QStringLiteral("after");
    QString when = {};
    bool stepsAside = true;
};

/// A column of a kept table's key copied from a source: `column` of
/// `table`, kept in the kept table's `keptColumn` (of the same name when
/// empty).
struct KeptColumn {
    QString table;
    QString column;
    QString keptColumn;
    const QString& kept() const { return keptColumn.isEmpty() ? column : keptColumn; }
};

/// An index of a source that a trigger reads the source by (FORCE INDEX):
/// `name` on `table`, leading with `column` (and `rest` after it, as the
/// schema makes it). Without it every write of the trigger's table would
/// fail; a year of an earlier layout that lacks it gets it where the table
/// is kept.
struct KeptIndex {
    QString table;
    QString name;
    QString column;
    QStringList rest = {};
};

/// Whole documents of one kind that a bulk writer writes or deletes in one
/// unit: the headers of `header` that `where` (a condition on the alias
/// `g`) finds, and their lines in `lines`, linked by `link` to the
/// header's `Record`.
struct KeptDocuments {
    QString header;
    QString lines;
    QString link;
    QString where;
    /// The writer put every budget code it stored through CodeForm() and
    /// every commitment line it named through CommitmentLineKey() or
    /// CommitmentLineText() (and wrote no other rows into these documents):
    /// the steps that put them in form, which read every row of the
    /// documents, are left out. Any other writer leaves it false.
    bool codesInForm = false;
    /// The kept tables (by name) whose part of these documents the writer
    /// adds itself, from the rows it writes, whenever KeptByWriter() says
    /// so: their statements that read the documents back are left out. Only
    /// with `codesInForm`, and alike in all the documents of one write that
    /// share a line table.
    QStringList keptByWriter = {};
};

/// The session variable that says the kept tables' row triggers on
/// `table` leave its rows to the writer (WriteKeptLater()): set, or NULL, as
/// every session starts, for none. One variable a table: a trigger asks only
/// whether its own table's is set, which costs the server about half of what
/// looking its table up in one list of names did (4 against 8 µs a row and
/// trigger).
QString KeptLaterVariable(const QString& table);
/// The statement a kept table's trigger `t` runs for each row: its body,
/// unless the writer's session has set the trigger's table's
/// KeptLaterVariable(), which then keeps the rows itself (WriteKeptLater());
/// the body alone for a trigger that never steps aside.
QString KeptTriggerStatement(const KeptTrigger& t);

/// A table that a year database keeps beside the tables it is counted from
/// (its sources), so that a reader finds by one key what would otherwise be
/// a sum over many rows. Triggers on the sources keep it in each writer's
/// own transaction, whatever writes: the program, an import, the
/// administrator's SQL.
///
/// The table is exact only while its triggers are there, on sources whose
/// changes roll back with the writer's (InnoDB, the schema's engine of every
/// year table), made under the program's own sql_mode. Its mark (a row only
/// the routines below write) says so:
/// - the mark is the first thing every removal takes away (ForgetTable(),
///   and KeepTable() before it begins), and the last thing a count puts
///   back, under the lock that made the triggers and counted the sources;
/// - so every failure, a killed program included, leaves a year either
///   with its triggers and its mark, or without its mark; a reader that
///   finds no mark sums the sources instead, and the next start counts the
///   year again (KeepTablesEverywhere()).
///
/// @code
///   // the whole definition of a kept table, once (see DrawnAmounts.cpp)
///   const KeptTable& drawn = DrawnAmountsTable();
///   KeepTable(server, "kor1god2024", drawn, 60); // made exact, or throws
/// @endcode
struct KeptTable {
    QString name;       ///< "prilogpovuceno"
    QString definition; ///< its columns and keys, as between the parentheses of CREATE TABLE
    QString markWhere;  ///< the condition that finds the mark, and only it
    QString markValues; ///< "(<columns>) values (<values>)" that write the mark
    QStringList sources; ///< the tables its triggers sit on and its count reads
    /// The columns of its key copied from a source. The kept table's column
    /// must be of the same type and collation, or a value the source takes
    /// would not fit (or would compare differently) in the kept row.
    std::vector<KeptColumn> copiedColumns;
    /// The sources' indexes its triggers name; none when they name none.
    std::vector<KeptIndex> indexes;
    std::vector<KeptTrigger> triggers;
    /// The statements that put the rows of the sources of `database` in the
    /// form the triggers keep written rows in, before they are counted
    /// (names qualified with it); none when there is nothing to put.
    std::function<QStringList(const QString& database)> prepare;
    /// The statements that fill the emptied table from the sources of
    /// `database` (names qualified with it), in order. Under the count's
    /// lock a statement may name each source only once, so a count that
    /// reads one source twice takes two statements.
    std::function<QStringList(const QString& database)> count;
    /// The statements that do for whole `documents` what the triggers would
    /// have done row by row, in the connection's database: put their rows
    /// in form once written (`sign` empty), and add (`sign` empty) or take
    /// away ("-") what they count in the table, grouped by its rows. None
    /// when the documents' tables are not among its sources. Without it,
    /// the triggers on those tables never step aside. Each statement finds
    /// the headers first (STRAIGHT_JOIN), then their lines by their link:
    /// a join the server starts from the lines reads (and locks) every line
    /// of the year, seconds on a loaded one, when the condition is on the
    /// headers.
    std::function<QStringList(const KeptDocuments& documents, const QString& sign)> documentPart;
};

/// A kept table that holds only its mark, the row `Oznaka` = `mark`: for
/// the tables whose triggers refuse or put rows in form rather than keep
/// sums, so that a year says by its mark that they were made. The caller
/// adds its sources and triggers.
KeptTable MarkOnlyTable(const QString& name, int mark);

/// The engine of every table of the schema, and the only one a year table
/// may have: its changes roll back with the transaction that made them, and
/// its rows survive a restart of the server.
inline const QString kYearTableEngine = QStringLiteral("InnoDB");

/// Every table a year keeps: the form of the budget codes (CodeForms.h),
/// the drawn amounts of the commitment lines (DrawnAmounts.h), the budget
/// lines' balances (BudgetBalances.h), the budget frame's current values
/// (CurrentFrame.h) and the rows' refusals (RowRefusals.h).
const std::vector<const KeptTable*>& KeptTables();
/// Whether `table` is one of KeptTables() (compared without regard to case):
/// such a table is never copied or moved to another database (the server
/// moves no table with triggers, and a copy would carry the mark without
/// them), but counted anew where it lands.
bool IsKeptTable(const QString& table);

/// Makes `kept` exact in `database`: the mark taken away first, the
/// triggers dropped, the table made anew from its definition, then, under a
/// write lock of the sources and the table (so that nothing is written
/// between the count and the triggers; where the sources' rows are put in
/// form, also of the tables the other kept tables' triggers on them reach),
/// the sources' rows put in form
/// (KeptTable::prepare), the triggers made, the table counted and the mark
/// written, all under the program's own sql_mode. Where nothing is put in
/// form, the triggers on the sources are made before the lock (they keep
/// what others write from then on, and the count under the lock empties the
/// table first); a table that counts nothing and has no trigger of its own
/// takes no lock at all. Where the table and every
/// trigger already stand as they are made (the mark alone missing, as a
/// stopped writer or a restore leaves it), they stay: under the lock the
/// table is emptied and counted, its own triggers (which judge its rows)
/// made again after the count. Any
/// lock is waited for at most `lockWaitSeconds`: a year a workstation holds
/// open throws db::LockConflict and keeps no mark. A database that lacks a
/// source is left without the mark.
///
/// Sources of an earlier layout are brought up to date first: a column the
/// kept table's statements name (NamedSourceColumns()) that a source lacks
/// and the program's upgrade adds (ProgramAddsColumn()) is added as the
/// schema defines it, a copied key column narrower than the kept table's
/// (the same type with fewer characters, the same collation) is widened,
/// keeping its nullability and default, and an index the triggers name
/// that a source lacks is added.
///
/// Refused (db::DbError with the reason in Serbian, the year left without
/// triggers, table and mark, so that its readers sum): a source on another
/// engine than kYearTableEngine, a named column missing that the program
/// never adds, a copied key column wider than the kept table's or of
/// another type or collation, and an index of the name the triggers use
/// over another column. Commits what the connection had open.
void KeepTable(db::Connection& server, const QString& database, const KeptTable& kept, int lockWaitSeconds = 1);

/// Takes `kept` away from `database` before its tables move to another
/// database: under a write lock of the sources and the table (waited for as
/// long as the session's lock_wait_timeout says) the mark, then, after the
/// lock, the triggers and the table. A lock not granted throws
/// db::LockConflict and changes nothing; a failure after the lock leaves the
/// year without its mark. Commits what the connection had open.
void ForgetTable(db::Connection& server, const QString& database, const KeptTable& kept);

/// KeepTable() for each of KeptTables(); the first failure is thrown once
/// every table has been tried.
void KeepTables(db::Connection& server, const QString& database, int lockWaitSeconds = 1);
/// ForgetTable() for all of KeptTables() at once: one write lock of every
/// kept table and every source, so that a workstation holding any of them
/// (the lock not granted, db::LockConflict) leaves every mark standing, as
/// a refused restore must; under it every mark, after it every trigger,
/// then the tables. `marksTaken`, when given, says whether the marks went
/// (a db::LockConflict thrown by a trigger's drop, a workstation that came
/// in after the lock, comes after them).
void ForgetTables(db::Connection& server, const QString& database, bool* marksTaken = nullptr);

/// For a database being put together before it takes a year's place (a
/// restore's working database, where nobody works): drops the kept tables
/// it holds, which came without their triggers, makes them anew, empty and
/// without their mark, brings sources of an earlier layout up to date as
/// KeepTable() does (a missing named column added, a narrower key column
/// widened, a missing index added), and answers why its tables could not
/// be kept (a source on another engine, a named column the program never
/// adds missing, a key column wider or of another type or collation, an
/// index over another column), in Serbian, empty when they can. The caller
/// refuses such a database: a year whose drawn amounts cannot be kept would
/// be read by summing for ever, and one that lacks a column its readers
/// name could not be read at all.
QString PrepareKeptTables(db::Connection& server, const QString& database);

/// The named lock (db::NamedLock, taken with the database's name) that a
/// restore holds over a database from its first statement until the year's
/// tables are in and counted: the start leaves such a year to the next
/// start, so that a count never meets a year half swapped.
inline const QString kRestoreLock = QStringLiteral("obnova");

/// A year whose kept table could not be kept at the start, and why, in
/// Serbian (KeepTable()'s refusal): its readers sum the sources until the
/// cause is gone and a start counts it.
struct SummedYear {
    QString database;
    QString table;
    QString reason;
};

/// The message that tells the administrator which years are summed and
/// why, in Serbian; empty when none is.
QString SummedYearsMessage(const std::vector<SummedYear>& summed);

/// KeepTables() for the template `praznagodina` and every firm-year
/// database ("kor<firm>god<year>") where a kept table lacks a trigger, the
/// mark, or has one of another form (another body, another sql_mode) or its
/// sources another engine, key or lack a column its statements name or an
/// index its triggers name; one
/// query over the server's catalogue finds them, and a server where nothing
/// is missing pays two statements. Returns the databases made exact.
///
/// Never stops the start over one year: a year held open by a workstation,
/// or one a restore is replacing (its kRestoreLock held, its tables perhaps
/// gone between the catalogue's read and the mark's), is left for the next
/// start and read by summing meanwhile; no table lock is waited for longer
/// than `lockWaitSeconds`. A year whose table is refused (KeepTable()), or
/// one the login may not make triggers in, is summed as well, and listed in
/// `summed` with the reason. Throws db::ConnectionLost, and db::DbError
/// when the catalogue cannot be read.
QStringList KeepTablesEverywhere(db::Connection& mysql, int lockWaitSeconds = 1,
                                 std::vector<SummedYear>* summed = nullptr);

} // namespace schema
