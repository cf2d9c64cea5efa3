#pragma once

namespace invoices {

struct InvoiceContext;

/// "Generisanje zahteva": the commitment step and the payment request of the
/// current payment.
void GeneratePaymentRequest(const InvoiceContext& context);

/// The manual links of the payment page: tie the current payment to a
/// payment request or to a posting order chosen by hand, or clear such a link.
void LinkRequestByHand(const InvoiceContext& context);
void LinkPostingByHand(const InvoiceContext& context);
void ClearRequestLink(const InvoiceContext& context);
void ClearPostingLink(const InvoiceContext& context);

} // namespace invoices
