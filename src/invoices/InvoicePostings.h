#pragma once

namespace invoices {

struct InvoiceContext;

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
