#pragma once

#include "requests/data/BudgetChecks.h"

#include <QString>

namespace shell {
class TPodaciF;
}

namespace budget {

/// The set-up of the budget frame: opening and deleting the appropriations
/// and quotas of a budget line (program-budget edition) or of a functional
/// classification (standard edition), adding and removing an appropriation
/// account in every open line, and the repair of rows that belong to no
/// line. Each change is one transaction on the firm-year connection; it
/// refreshes `Apr` and `Kvote` where they are open and reports its outcome
/// through the prompt seam ("Operacija uspešno okončana"). A database error
/// leaves nothing changed and reaches the caller as db::DbError.
///
/// Values reach SQL only as literals of db::sql.

/// The program-budget edition's budget line: one row per three-digit account
/// of classes 4 to 9 of the chart, every amount 0, in both tables. Refused,
/// naming the line, when `aproprijacije` already has rows of it. True when
/// the line was opened.
bool OpenBudgetLine(shell::TPodaciF& podaci, const requests::BudgetCodes& line);
/// Deletes the rows of the line from both tables (no question asked).
void DeleteBudgetLine(shell::TPodaciF& podaci, const requests::BudgetCodes& line);

/// The standard edition's opening and deletion by functional classification,
/// asked with an input box and checked (three digits). True when done.
bool OpenFunctionalClass(shell::TPodaciF& podaci);
bool DeleteFunctionalClass(shell::TPodaciF& podaci);

/// "Dodavanje konta aproprijacije": asks for a three-digit account and adds
/// it, every amount 0, to every open line of both tables. `programBudget`
/// decides what a line is (the four codes, or FK alone).
bool AddAppropriationAccount(shell::TPodaciF& podaci, bool programBudget);
/// "Brisanje konta aproprijacije": asks for an account and removes it from
/// every line of both tables.
bool RemoveAppropriationAccount(shell::TPodaciF& podaci);
/// "Popravka aproprijacija": removes appropriation rows without an FK.
void RepairAppropriations(shell::TPodaciF& podaci);

/// The message of an account typed for the two account commands that is not
/// three digits; empty when it is.
QString AccountFormatError(const QString& account);

} // namespace budget
