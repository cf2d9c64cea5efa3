#pragma once

// The save and delete of one line of a foreign-currency pay calculation: the
// line's amounts calculated from the employee and the constants, and the
// calculation's salary outputs rebuilt from all its lines, in the caller's
// transaction (the entry page's post) or in one of their own (the delete).

#include "payroll/ForeignPayLine.h"
#include "payroll/ForeignPayOutputs.h"

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

namespace payroll {

/// Locks the calculation `calculation` (a Record of devzar_zagl) for a change
/// of its lines and returns its date; refused (std::runtime_error with the
/// message, `refusalTail` its second line) when it has requests or a posting,
/// and when it is gone or has no date. Runs in the caller's transaction.
QDate LockOpenForeignPayCalculation(db::Connection& budzet, qint64 calculation, const char* refusalTail);

/// Calculates the stored line `line` (a Record of devzar_stavke) and
/// rebuilds its calculation's salary outputs. `firstSave`: the line is new
/// and takes one instalment of the employee's deductions in force on the
/// calculation date; a line saved again keeps the deduction it took. Locks
/// the calculation's row first; runs in the caller's transaction. Refused
/// (std::runtime_error with the message) when the calculation
/// has requests or a posting, or the employee is not among the permanent
/// staff or lacks a coefficient or the exchange rate (ForeignPayLineGap). A run over many lines passes the `constants` it read once and
/// rebuilds the outputs itself after the last line (`rebuildOutputs` false).
void CalculateForeignPayLineRow(db::Connection& budzet, qint64 line, bool firstSave,
                                const ForeignPayOutputContext& context, const ForeignPayConstants* constants = nullptr,
                                bool rebuildOutputs = true);

/// Gives back the instalment that the deductions of the employee whose
/// zaposleni Record is `employee` gave on `date`: those in force then, and
/// those whose last instalment ended on it. Runs in the caller's transaction.
void GiveForeignPayInstalmentBack(db::Connection& budzet, qint64 employee, const QDate& date);

/// Deletes the line `line` in one db::Transaction: its instalment given back
/// when it took one, the salary outputs rebuilt from the lines left. Refused
/// with its message while the calculation has requests or a posting.
void DeleteForeignPayLine(db::Connection& budzet, qint64 line, const ForeignPayOutputContext& context);

} // namespace payroll
