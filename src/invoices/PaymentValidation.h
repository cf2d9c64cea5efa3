#pragma once

#include <QStringList>

namespace db {
class Dataset;
}

namespace invoices {

struct InvoiceContext;

/// The standard edition's check of a payment before "Prihvati" saves it:
/// date, amount, indirect user, functional classification, account (with
/// its class-0 account for a class-5 account of an advance or of a "Novi
/// racun"), its sub-code, source and sub-source, project, preparer,
/// verifier, approver, closing account and payment code must be filled, as
/// the names that `payment`'s lookup fields show (`IKNaziv`, `FKNaziv`, ...).
/// Every empty one is named in one refusal (as CheckInvoiceHeader does) and
/// the answer is false; `missing` gets the fields to mark (the codes the
/// user fills). No program is needed.
bool ValidatePayment(const InvoiceContext& context, const db::Dataset& payment, QStringList* missing = nullptr);

} // namespace invoices
