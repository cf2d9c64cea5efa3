#pragma once

#include <QString>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace ledger {

/// Creates the open-items query `qOtvoreneStavke` of the data module (on
/// `budzet`): per linking document, analytics kind, analytics and account,
/// the debit and credit sums (`sumDug`, `sumPotr`) and `razlika` (debit
/// minus credit) of the groups that are not settled. Its lines 6 (period),
/// 7 (account and analytics) and 8 (book) are rewritten by its users.
void CreateOpenItemsQuery(shell::TPodaciF& podaci);

/// Prepares `qOtvoreneStavke` for the linking-document picker of a line:
/// no period, the line's account and analytics, the lines of `book` that
/// name a linking document; the query is closed, ready to be read again.
void PrepareOpenItems(shell::TPodaciF& podaci, const QString& book, const QString& account,
                      const QString& analytics);

/// Writes the open item at the current row of `openItems` into `line`:
/// its linking document, and as credit the item's credit total minus its
/// debit total (exact in cents). Puts a browsed line into edit first.
void TakeOpenItem(db::Dataset& line, const db::Dataset& openItems);

} // namespace ledger
