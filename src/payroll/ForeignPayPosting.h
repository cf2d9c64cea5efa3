#pragma once

// The two postings of a foreign-currency pay calculation into the subsidiary
// ledger, from its grouped posting lines (devzar_izv_nalozi): the
// calculation ("055X3", the liabilities credited and their total debited on
// the class-1 account of the constants) and its payment ("056X3", four lines
// per liability). Each is one unit with its journal's numbers, lines, totals
// and the calculation's flag.

#include <QDate>
#include <QtGlobal>

namespace db {
class Connection;
}

namespace payroll {

/// Posts calculation `calculation` dated `date` as a journal "055X3"; returns
/// its posting number. Refused (PayrollRefused, nothing written) when the
/// guard "knjizenje" refuses (its message shown), when the subsidiary ledger
/// is closed, or when the calculation has no liability to post.
qint64 PostForeignPayCalculation(db::Connection& budzet, qint64 calculation, const QDate& date);

/// Posts the payment of calculation `calculation` dated `date` as a journal
/// "056X3"; refused as above under the guard "placanje".
qint64 PostForeignPayPayment(db::Connection& budzet, qint64 calculation, const QDate& date);

} // namespace payroll
