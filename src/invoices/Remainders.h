#pragma once

#include "platform/core/Money.h"

#include <QString>

namespace db {
class Connection;
}

namespace invoices {

/// The two kinds of document and their payments.
enum class DocumentKind {
    Invoice, ///< `ulracuni`, payments of `vrsta` "racun"
    Advance, ///< `ulavansi`, payments of `vrsta` "avans"
};

QString DocumentTable(DocumentKind kind);
/// "racun" or "avans": the `vrsta` of the document's payments.
QString PaymentKind(DocumentKind kind);

/// What is left to pay on a stored document: its total (an invoice's less
/// the advance amounts `AvansneUplate`) less all its stored payments
/// (`all`), and less only those posted as paid (`executed`). A document
/// that does not exist leaves 0. One indexed aggregate over the document's
/// payments; sums are exact in cents.
struct Remainders {
    core::Money all;
    core::Money executed;
};
Remainders RemaindersOf(db::Connection& budzet, DocumentKind kind, qint64 document);

/// What a payment may still take from its document: the document's total
/// (less the advance amounts of an invoice) less all its other stored
/// payments, leaving out payment `leaveOut` (0 for a new payment).
core::Money AvailableFor(db::Connection& budzet, DocumentKind kind, qint64 document, qint64 leaveOut);

/// How much was paid (`all`) and paid out (`executed`) on the advance
/// invoices that point to final invoice `invoice`: their totals less their
/// remainders `placenoOstatak` and `PlacOst2`.
Remainders AdvanceTotalsOf(db::Connection& budzet, qint64 invoice);

/// Stores the remainders of a document (and, for an advance invoice closed
/// into a final invoice, that invoice's advance totals) with update
/// statements, in the caller's transaction.
void StoreBalances(db::Connection& budzet, DocumentKind kind, qint64 document);

/// The name of the lock under which the payments of one document are
/// checked and written one at a time.
QString PaymentLockName(DocumentKind kind, qint64 document);

} // namespace invoices
