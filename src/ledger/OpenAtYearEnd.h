#pragma once

#include <QStringList>

namespace db {
class Connection;
}
namespace shell {
class TPodaciF;
}

namespace ledger {

/// What is still open in a year whose books are being closed, a line per
/// kind that has any, with how many and the first numbers: incoming invoices
/// and advance invoices not posted, incoming invoices not paid out to the
/// end, and payment requests (with and without a commitment, transfers) not
/// posted. None of it reaches the closing journals. Empty when nothing is
/// open. Throws db::DbError.
///
/// @code
///   const QStringList open = ledger::OpenAtYearEnd(podaci.budzet);
///   // {"- ulazni računi koji nisu proknjiženi: 1 (77/2026)", ...}
/// @endcode
QStringList OpenAtYearEnd(db::Connection& year);

/// Before the first closing journal of a book: when anything is open
/// (OpenAtYearEnd) the user is told what and asked whether the closing is
/// made anyway. True when nothing is open or the answer is "Da". Holds no
/// lock and no transaction while it asks.
bool ConfirmClosingWithOpenItems(shell::TPodaciF& podaci);

} // namespace ledger
