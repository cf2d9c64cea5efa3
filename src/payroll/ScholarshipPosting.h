#pragma once

// The posting of a scholarship month's calculation into the subsidiary
// ledger and its undo: the gross of the month on 131211 against the nets
// owed to the holders (per holder, for students per bank) on 237311 and the
// income tax per municipality on 237411, in one journal of the kind's
// document code linked back by `VrstaDod` (the kind and "Obr") and
// `RecFinDod` (the calculation's number).

#include "contracts/OperationGuard.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace shell {
class TPodaciF;
}

namespace payroll {

/// Marks the month of header `record` for the user while a step works on
/// it (its calculation, copy, requests and postings) and gives the mark back
/// however the step ends: the calculation's operation mark
/// (contracts::CalculationMark), so no box may wait while it is held. Throws
/// PayrollRefused, naming the owner, when another user has marked it.
class ScholarshipMonthMark {
public:
    ScholarshipMonthMark(shell::TPodaciF& podaci, qint64 record);
    ScholarshipMonthMark(const ScholarshipMonthMark&) = delete;
    ScholarshipMonthMark& operator=(const ScholarshipMonthMark&) = delete;

private:
    contracts::CalculationMark mark_;
};

/// The guard of a scholarship step on header `record`: "generisanje" (the
/// requests) refuses a month with requests or without lines, "brisanje" (of
/// the requests) and "placanje" (the payment posting) a month without
/// requests or with its payment posted, "knjizenje" (the calculation
/// posting) a posted calculation; every step is refused
/// while the month is marked by another step (its owner named). Each failed
/// check shows its message; true when none failed.
bool CheckScholarshipOperationAllowed(shell::TPodaciF& podaci, const QString& operation, qint64 record);

/// Posts the calculation of header `record` into a new journal dated `date`
/// and marks it posted (`RecFin3`); the month is marked for the user while
/// it works. One unit: the journal, its lines and totals and the mark land
/// together. Answers the journal's `BrojKnjizenja`. Throws PayrollRefused
/// (posted already, not calculated, a holder missing from the holders of
/// the kind, without a municipality while taxed or, for students, without a
/// bank, the month marked by another user) and db::DbError; nothing is
/// written then.
qint64 PostScholarshipCalculation(shell::TPodaciF& podaci, qint64 record, const QDate& date);

/// Deletes the calculation posting of header `record` (its journal lines and
/// the journals left empty) and clears `RecFin3`, in one unit, while the
/// month is marked for the user. Throws PayrollRefused when it is not
/// posted or another user has marked the month.
void UnpostScholarshipCalculation(shell::TPodaciF& podaci, qint64 record);

/// Posts the payment of the month's requests of header `record` into one
/// new journal dated `date`: per request line the expense against 131211
/// and the obligation against the user's funding account ("Stavke St",
/// 791111 without one). A request under model 97 pays the tax (237411), any
/// other a bank's nets (237311): on the bank's card for students, split
/// over the cards of the bank's holders for the other kinds, as the
/// calculation's journal owes them. It marks the month's requests paid on
/// `date` and the header `RecFin2`, in one unit. Answers the journal's
/// `BrojKnjizenja`.
/// Throws PayrollRefused (posted already, no requests, none visible to a
/// user restricted to own documents or one prepared by another user, the
/// month marked by another user) and db::DbError.
qint64 PostScholarshipPayments(shell::TPodaciF& podaci, qint64 record, const QDate& date);

/// Deletes the payment posting of header `record`, marks its requests
/// unpaid and clears `RecFin2`, in one unit, while the month is marked for
/// the user. Throws PayrollRefused when it is not posted or another user
/// has marked the month.
void UnpostScholarshipPayments(shell::TPodaciF& podaci, qint64 record);

} // namespace payroll
