#pragma once

#include "platform/core/Money.h"
#include "platform/db/NamedLock.h"

#include <QString>
#include <memory>
#include <optional>

namespace db {
class Connection;
}

namespace invoices {

/// The two kinds of document and their payments.
enum class DocumentKind {
    Invoice, ///< `ulracuni`, payments of `vrsta` "racun"
    Advance, ///< `ulavansi`, payments of `vrsta` "avans"
};

/// The refusal of work on a document that another workstation deleted meanwhile.
inline const QString kDocumentGone = QStringLiteral("Dokument više ne postoji.\r\nOperacija otkazana.");
/// The refusal of work on a payment that another workstation deleted meanwhile.
inline const QString kPaymentGone = QStringLiteral("Plaćanje više ne postoji.\r\nOperacija otkazana.");

/// An amount in the plain number form the refusals show it in ("1200,01",
/// "1200").
QString RefusalAmountText(core::Money amount);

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
/// payments, leaving out payment `leaveOut` (0 for a new payment). An
/// advance invoice closed into a final invoice takes no more than that
/// invoice still allows, since the invoice counts the advance's payments
/// as its own advance amounts. Empty when the document does not exist
/// (another workstation deleted it).
std::optional<core::Money> AvailableFor(db::Connection& budzet, DocumentKind kind, qint64 document, qint64 leaveOut);

/// The final invoice that advance invoice `advance` is closed into; 0 while
/// it is open.
qint64 ConsumingInvoice(db::Connection& budzet, qint64 advance);

/// How much was paid (`all`) and paid out (`executed`) on the advance
/// invoices that point to final invoice `invoice`: their totals less their
/// remainders `placenoOstatak` and `PlacOst2`.
Remainders AdvanceTotalsOf(db::Connection& budzet, qint64 invoice);

/// What is paid on final invoice `invoice`, from its stored payments: its
/// total, its own payments, and the payments of the advance invoices closed
/// into it, with those of advance invoice `closing` (0 for none) counted
/// among them. Sums are exact in cents; a missing invoice gives nothing.
struct InvoicePaid {
    bool exists = false;
    core::Money total;
    core::Money own;
    core::Money advances;
};
InvoicePaid PaidOnInvoice(db::Connection& budzet, qint64 invoice, qint64 closing);

/// Stores the remainders of a document (and, for an advance invoice closed
/// into a final invoice, StoreAdvanceTotals of that invoice) with update
/// statements, in the caller's transaction.
void StoreBalances(db::Connection& budzet, DocumentKind kind, qint64 document);

/// Stores the advance totals of final invoice `invoice` (AdvanceTotalsOf)
/// and then its remainders, which count them, in the caller's transaction.
void StoreAdvanceTotals(db::Connection& budzet, qint64 invoice);

/// The name of the lock under which the payments of one document are
/// checked and written one at a time.
QString PaymentLockName(DocumentKind kind, qint64 document);

/// The locks under which a payment of one document is checked and written:
/// its document's, and for an advance invoice closed into a final invoice
/// that invoice's as well, since such a payment changes what is left to pay
/// on both. The advance's is taken first and the invoice is read under it
/// (closing an advance into an invoice takes the two in the same order).
/// Throws db::LockConflict when a lock is not granted in time.
struct PaymentLocks {
    std::unique_ptr<db::NamedLock> document;
    std::unique_ptr<db::NamedLock> invoice;
};
PaymentLocks LockPayments(db::Connection& budzet, DocumentKind kind, qint64 document);

} // namespace invoices
