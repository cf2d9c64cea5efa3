#pragma once

#include "schema/KeptTables.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class Connection;
}

namespace schema {

/// The budget lines' balances, kept beside the lines that use them: what
/// the budget checks add up (requests/data/BudgetChecks.h) is held in
/// `budzetstanje` per kind of line, account, source of financing, budget
/// line codes and month, so that a check reads a few rows of its budget
/// line however many lines the year holds on it.
///
/// The kinds (`Vrsta`): payment requests without commitment (1, their lines
/// dated by the header's `DatumIsplate`), transfers (3, likewise),
/// commitments (5, dated by the line's `DatPl`, only lines with `promena`
/// 0) and commitment changes (6, by `DatPl`), each line counted while its
/// header exists; and the subsidiary ledger's direct lines (0: `prilog`
/// empty, book "Pomocna", dated by the journal's `Datum`), credit less
/// debit. Each row sums its lines' amounts as exact decimals of three
/// places, as the checks' sums do; its codes are the lines' own, byte for
/// byte (`Kljuc` tells apart what the columns' comparison takes for equal,
/// such as "01" and "01 "), so that any condition the checks put on them
/// finds exactly the rows its sum would.
///
/// Thirty triggers (after insert, update and delete on the five line tables
/// and their five header tables) keep the rows in the writer's own
/// transaction, whoever writes. A line's trigger reads its header under a
/// shared lock, so that a header's new date or its removal and a line
/// written at the same moment by another workstation wait for each other
/// instead of missing each other.
///
/// The rows are exact only while the triggers are there: the mark (the row
/// of `Vrsta` -1) says so. It is the last row written by a count and the
/// first one removed by anything that takes the triggers away; a reader
/// without it sums the lines instead.
inline const QString kBudgetBalancesTable = QStringLiteral("budzetstanje");

/// `Vrsta` of the direct ledger lines' rows, and of the mark.
inline constexpr int kBalanceOfLedger = 0;
inline constexpr int kBalanceMark = -1;

/// The number a kept row gives the month of its lines' date: months since
/// the year 0 (year × 12 + month − 1; a date without a day or month counts
/// with the month before it, where the server orders it). A date is earlier
/// than `firstOfMonth` (the first day of a month) exactly when its row's
/// number is below this one; a line without a date is never earlier.
int BudgetBalanceMonth(const QDate& firstOfMonth);

/// Makes `database`'s balances exact: the kept table where it is missing and
/// its mark removed first; then, when the counted tables are transactional
/// and shaped as the schema makes them, under a write lock of all eleven
/// tables the triggers made anew, the balances counted and the mark written
/// last, under the program's own sql_mode. Waits at most `lockWaitSeconds`
/// for the lock: a year a workstation holds open throws db::LockConflict and
/// stays unmarked (its readers sum). Refuses (db::DbError) a year whose
/// tables are on an engine without transactions, whose counted columns
/// differ from the schema or that lacks an index the triggers name: it is
/// left without the mark, the triggers and the kept table, and summed. A database without the counted tables is left
/// alone. Commits what the connection had open.
void KeepBudgetBalances(db::Connection& server, const QString& database, int lockWaitSeconds = 1);

/// Removes `database`'s balances, mark first, then the triggers and the
/// table, before its tables move to another database (the server moves no
/// table with triggers). Waits at most `lockWaitSeconds` for a table a
/// workstation holds (db::LockConflict); stopped anywhere, the year is left
/// without its mark.
void ForgetBudgetBalances(db::Connection& server, const QString& database, int lockWaitSeconds = 60);

/// KeepBudgetBalances() for the template `praznagodina` and every firm-year
/// database on the server that lacks the table, a trigger, an index the
/// triggers name or the mark, or whose counted tables include one without
/// transactions or a column otherwise than the schema makes it (a table
/// turned MyISAM or a column widened since its count); one statement finds
/// them. A year that cannot be counted now (held open,
/// refused) is left for the next start and read by summing. Returns the
/// databases made exact.
QStringList KeepBudgetBalancesEverywhere(db::Connection& mysql, int lockWaitSeconds = 1);

/// The statements KeepBudgetBalances() sends, in order: first those that
/// make the table and take the mark away (before its checks), then those
/// that count under the lock and write the mark; and those of
/// ForgetBudgetBalances() on a year with the table. A session that ends
/// after any of them leaves either no mark or exact balances.
QStringList BudgetBalanceUnmarkStatements(const QString& database);
QStringList BudgetBalanceCountStatements(const QString& database);
QStringList BudgetBalanceRemovalStatements(const QString& database);

/// The thirty triggers' CREATE statements (unqualified names when
/// `database` is empty, as `godina.sql` holds them).
QStringList BudgetBalanceTriggers(const QString& database);

/// The tables the balances count (lines and headers) and the columns they
/// count by, as the schema makes them, the kept table's own included.
const QStringList& BudgetBalanceSources();
const std::vector<SchemaColumn>& BudgetBalanceColumns();
/// The lines' indexes by their header's key, which the header's triggers
/// read them by.
const std::vector<SchemaIndex>& BudgetBalanceIndexes();

} // namespace schema
