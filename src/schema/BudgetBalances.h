#pragma once

#include "platform/core/Money.h"
#include "schema/KeptTable.h"

#include <QDate>
#include <QString>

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
/// commitments (5, dated by the line's `DatPl`, only lines no change line
/// names) and commitment changes (6, by `DatPl`, only the latest change of
/// its commitment line: CommitmentLines.h), each line counted while its
/// header exists; and the subsidiary ledger's direct lines (0: `prilog`
/// empty, book "Pomocna", dated by the journal's `Datum`), credit less
/// debit, leaving out the lines of the year's closing journals
/// (kClosingJournalKind), which close what was spent. Each row sums its
/// lines' amounts as exact decimals of three places, as the checks' sums
/// do; its codes are the lines' own, byte for
/// byte (`Kljuc` tells apart what the columns' comparison takes for equal,
/// such as "01" and "01 "), so that any condition the checks put on them
/// finds exactly the rows its sum would.
///
/// Thirty triggers (after insert, update and delete on the five line tables
/// and their five header tables) keep the rows in the writer's own
/// transaction, whoever writes; three more on the change lines move the
/// commitment line a change names (counted again once no change names it)
/// and the other changes of that line (the latest counted), for the old key
/// and the new one. A line's trigger reads its header under a
/// shared lock, so that a header's new date or its removal and a line
/// written at the same moment by another workstation wait for each other
/// instead of missing each other.
///
/// The rows are exact only while the triggers are there: the mark (the row
/// of `Vrsta` -1) says so (KeptTable.h). It is the last row written by a
/// count and the first one removed by anything that takes the triggers
/// away; a reader without it sums the lines instead.
inline const QString kBudgetBalancesTable = QStringLiteral("budzetstanje");

/// `VrstaDod` of the journals of the year's closing ("101X3" to "103X3"),
/// which only the closing writes: they close the accounts the year spent
/// on, and are no spending nor refund of any budget line.
inline const QString kClosingJournalKind = QStringLiteral("fin zatv");
/// The condition that the journal header `header` (an alias, NEW, OLD) is
/// not one of the closing journals: its direct lines count for the budget.
QString NotAClosingJournal(const QString& header);

/// `Vrsta` of the direct ledger lines' rows, and of the mark.
inline constexpr int kBalanceOfLedger = 0;
inline constexpr int kBalanceMark = -1;
/// `Vrsta` of a functional classification's gate: a row of no amount that
/// every statement writing that FK's balances takes before them
/// (KeptRowsFirst.h), keyed by the FK as the columns compare it.
inline constexpr int kBalanceGate = -2;

/// Every line is kept twice, by the same statements: in the row of its
/// whole budget line (`Vrsta` its kind, the program-budget edition's key)
/// and in the row of its account, source and FK alone (`Vrsta` its kind
/// plus this; program, activity and project NULL, `Kljuc` of those three
/// codes only), which is the standard edition's budget line. So either
/// edition's check reads a few rows of its own line, however many
/// programs and activities the account and FK are booked on.
inline constexpr int kBalanceByAccountAndFk = 10;

/// The number a kept row gives the month of its lines' date: months since
/// the year 0 (year × 12 + month − 1; a date without a day or month counts
/// with the month before it, where the server orders it). A date is earlier
/// than `firstOfMonth` (the first day of a month) exactly when its row's
/// number is below this one; a line without a date is never earlier.
int BudgetBalanceMonth(const QDate& firstOfMonth);

/// The kept table of the balances, its triggers and its count (see
/// KeptTable.h for how a year keeps it).
const KeptTable& BudgetBalancesTable();

/// A line as a writer that adds its lines' balances itself stored it
/// (KeptByWriter() for kBudgetBalancesTable): its account and budget codes
/// (program, activity, project: `strProgram_Sifra`, `PASifra`, `SP`), each
/// the text written, the date that bounds it (a request line: its
/// header's `DatumIsplate`; a commitment line: its `DatPl`), and its amount
/// in cents; a commitment line also its header's `BrojZahteva` and its own
/// `RedniBroj`, by which a change names it.
struct BalanceLine {
    QString account, izf, fk, program, activity, project;
    QDate date;
    core::Money amount;
    QString number = {};
    int line = 0;
};

/// Adds what `lines`, just written into the line table `linesTable` under
/// headers just written, count to the balances: what the triggers would
/// have added line by line, in a statement per thousand kept rows (per
/// thousand lines of commitments, whose lines count only while no change
/// line names them, as the statement asks, under a shared lock as the
/// triggers read them). Only for requests without commitment, transfers
/// and commitments; throws std::logic_error for another kind. Throws
/// db::DbError.
void AddBalanceLines(db::Connection& c, const QString& linesTable, const std::vector<BalanceLine>& lines);

/// The statement that takes the balance rows that the stored lines of
/// `linesTable` found by `where` (a condition on the line `s` and its
/// header `h`) count in, at both levels, in the order of the table's key,
/// each row locked for the rest of the unit and made at 0 where missing;
/// empty for a table whose lines are not counted. KeptRowsFirst.h says who
/// sends it and why.
QString BalanceRowsOfStoredLines(const QString& linesTable, const QString& where);
/// The same for `lines` about to be written into `linesTable` (only their
/// codes and date are read), unless the kept tables' triggers on that table
/// step aside for the session (KeptLaterOn()), whose grouped statements
/// then take the rows in that order themselves.
QString BalanceRowsOfLines(const QString& linesTable, const std::vector<BalanceLine>& lines);

} // namespace schema
