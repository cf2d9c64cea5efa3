#pragma once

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
/// The first empty one shows its message and the answer is false. No
/// program is needed.
bool ValidatePayment(const InvoiceContext& context, const db::Dataset& payment);

} // namespace invoices
