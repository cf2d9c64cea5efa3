#include "invoices/InvoicePostings.h"

#include "invoices/InvoiceContext.h"

namespace invoices {

void PostPaymentRequests(const InvoiceContext&) {}

void UnpostPaymentRequests(const InvoiceContext&) {}

void DeletePaymentRequest(const InvoiceContext&) {}

void PostDocument(const InvoiceContext&) {}

void UnpostDocument(const InvoiceContext&) {}

} // namespace invoices
