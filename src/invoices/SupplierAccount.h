#pragma once

#include "invoices/Remainders.h"

#include <QString>

namespace shell {
class TPodaciF;
}

namespace invoices {

/// Writes `account` as the supplier's account ("Račun dobavljača") of the
/// stored document `record` of `kind`, which already has payments and so
/// is not edited as a whole. The account is the one its payments' requests
/// are paid to, so it is changed only while none of them has a request:
/// the document's row and its payments are read under their row locks and
/// the change is refused ("Zahtevi … su već napravljeni …") when a payment
/// has one. One transaction; answers whether the account was written. The
/// refusal is shown once the transaction is over.
/// Throws db::DbError when a statement fails (nothing is written).
///
/// @code
///   if (invoices::ChangeSupplierAccount(podaci, DocumentKind::Invoice, record, picked))
///       document.refresh();
/// @endcode
bool ChangeSupplierAccount(shell::TPodaciF& podaci, DocumentKind kind, qint64 record, const QString& account);

} // namespace invoices
