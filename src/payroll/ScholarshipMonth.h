#pragma once

// The month of a scholarship kind: its calculation (one line per holder of
// the kind, grossed up, and the header's totals) and the copy of the previous
// month's agreed amounts. Both work on a header of `ugovorigl` of kind
// "ucenik", "student" or "sportista" and hold its row lock, so the month is
// never calculated twice, nor copied into while it is being calculated; and
// each of the month's commands holds the month's mark (ScholarshipMonthMark),
// so none of them acts while another step (its requests, its postings) is
// working on the month: it is refused, the owner named.

#include "payroll/ScholarshipGrossUp.h"

#include <QString>
#include <QtGlobal>

namespace shell {
class TPodaciF;
}

namespace payroll {

/// The month's refusals, shown to the user as they stand.
QString NoPreviousMonthMessage();          ///< copying into January
QString MonthAlreadyCalculatedMessage();   ///< the month has its lines
QString MissingScholarshipLineDefaultsMessage();

/// The kind's non-taxable amount and expense account among the scholarship
/// constants, and the tax and normed-cost rates.
struct ScholarshipConstants {
    ScholarshipRates rates;
    QString expenseAccount;
};
/// Reads the scholarship constants for `kind` ("ucenik" takes the pupils'
/// amount and `Konto1`, "student" the second, "sportista" the third; another
/// kind gets 0 and no account).
ScholarshipConstants ReadScholarshipConstants(shell::TPodaciF& podaci, const QString& kind);

/// Why header `record` cannot be calculated now: no holder of its kind, the
/// month calculated already, or the month's amounts all 0. Empty when it
/// can (the scholarship constants are checked apart).
QString ScholarshipCalculationRefusal(shell::TPodaciF& podaci, qint64 record);

/// Calculates scholarship header `record`: for every holder of its kind (in
/// code order, an amount of 0 included) a line with the gross-up of the
/// month's agreed amount, the kind's expense account and the user's "Stavke
/// St" defaults, and the header's totals as the sums of the lines; all in
/// one transaction. Throws PayrollRefused (defaults not set, the month
/// calculated already, a header without its month, a gone header, the month
/// marked by another user) and db::DbError; nothing is written then.
void CalculateScholarshipMonth(shell::TPodaciF& podaci, qint64 record);

/// Deletes the calculation of header `record` (its lines) and zeroes its
/// totals, in one unit under the header's lock. Throws PayrollRefused when
/// the month is not calculated ("Ovaj obračun nije generisan."), its
/// requests exist (catalogue message 2064) or another user has marked it.
void DeleteScholarshipCalculation(shell::TPodaciF& podaci, qint64 record);

/// Copies every holder's amount of the previous month into the month of
/// header `record` (amounts already typed are overwritten). Throws
/// PayrollRefused for January, for a month already calculated and for a
/// month another user has marked.
void CopyPreviousScholarshipMonth(shell::TPodaciF& podaci, qint64 record);

} // namespace payroll
