#pragma once

// The events of the document and payment datasets (DocumentRules.cpp,
// PaymentRules.cpp), installed by CreateInvoiceDatasets.

#include "invoices/Remainders.h"

#include <QString>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace invoices::detail {

/// The closing line of the refusals.
inline const QString kCancelled = QStringLiteral("\r\nOperacija otkazana.");

/// Shows a refusal, restores the default cursor and aborts the operation silently.
[[noreturn]] void refuse(const QString& message);

/// Defaults, numbering, the refusals of edits and deletes, the remainders of
/// a new row, the VAT flag and the commit convention of `UlRacun` or `UlPredracun`.
void InstallDocumentRules(shell::TPodaciF& podaci, db::Dataset& document, DocumentKind kind);

/// Defaults, the refusals of edits and deletes, the available-amount check
/// and VAT split, the program classification and the balances of
/// `PlacanjaRacun` or `PlacanjaAvans` (details of `document`).
void InstallPaymentRules(shell::TPodaciF& podaci, db::Dataset& payments, db::Dataset& document, DocumentKind kind);

} // namespace invoices::detail
