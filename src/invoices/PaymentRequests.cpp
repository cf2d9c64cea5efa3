#include "invoices/PaymentRequests.h"

#include "invoices/InvoiceContext.h"

namespace invoices {

void GeneratePaymentRequest(const InvoiceContext&) {}

void LinkRequestByHand(const InvoiceContext&) {}

void LinkPostingByHand(const InvoiceContext&) {}

void ClearRequestLink(const InvoiceContext&) {}

void ClearPostingLink(const InvoiceContext&) {}

} // namespace invoices
