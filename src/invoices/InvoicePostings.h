#pragma once

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace invoices {

struct InvoiceContext;

/// After a command on the current document (or payment): re-reads its row
/// by its key, not the list, which grows with the year (a list without a
/// current row or a key is read again whole, keeping its position).
void RefreshCurrentDocument(shell::TPodaciF& podaci, db::Dataset& documents);

/// "Knjizenje zahteva": posts the requests of the current payment as paid.
void PostPaymentRequests(const InvoiceContext& context);

/// "Otknjizavanje zahteva": undoes that posting.
void UnpostPaymentRequests(const InvoiceContext& context);

/// "Brisanje zahteva": removes the request generated from the current payment.
void DeletePaymentRequest(const InvoiceContext& context);

/// "Knjiženje racuna" / "Knjiženje avansa": posts the current document.
void PostDocument(const InvoiceContext& context);

/// "Otknjižavanje racuna" / "Otknjižavanje avansa": undoes that posting.
void UnpostDocument(const InvoiceContext& context);

} // namespace invoices
