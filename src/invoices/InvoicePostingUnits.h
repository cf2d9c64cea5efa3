#pragma once

// Posting and unposting of invoice payments, invoices and advance invoices,
// and the removal of a payment's generated request, as units of work on the
// invoice, request and ledger tables, without dialogs (InvoicePostings.h asks
// the user first).
//
// Each routine is one db::Transaction on `budzet`: a posting's orders with
// their lines and totals land together with the request's and the payment's
// or document's marks, or nothing does; so does each undo. The payment or
// document row is read again under a row lock inside the unit, so a second
// workstation or a repeated click finds it marked and writes nothing. New
// order numbers are taken under the named locks of the book's and the
// document code's series, held until after the commit.
//
// Next-year mode (option `UlRacNY` = 1): the orders, their lines and the
// requests are in the firm-year database of the year recorded on the
// payment (`god`), addressed on the same connection by qualified names; the
// payment and its document stay in the active year and are only ever read
// and written there.

#include <QDate>
#include <QString>

#include <optional>
#include <stdexcept>

namespace shell {
class TPodaciF;
}

namespace invoices {

/// A refusal of a posting unit; `text` is the user's message. Nothing was
/// written.
class InvoicePostingRefused : public std::runtime_error {
public:
    explicit InvoicePostingRefused(const QString& message)
        : std::runtime_error(message.toStdString()), text(message)
    {
    }
    QString text;
};

/// The options of `opcije` that the postings follow.
struct InvoicePostingOptions {
    bool extended = false;          ///< `AvansiNovi` = 1
    bool nextYear = false;          ///< `UlRacNY` = 1
    bool sourceOnPosting = false;   ///< `knjObrSifre` = 1
    bool singleCommitment = false;  ///< `POJedinstven` other than 0
};
InvoicePostingOptions ReadInvoicePostingOptions(shell::TPodaciF& podaci);

/// The firm-year database a payment's requests and postings live in: empty
/// for the active year's own, else "Kor" + firm + "God" + year (`god` of the
/// payment, in next-year mode only).
QString PaymentTargetDatabase(shell::TPodaciF& podaci, const QVariant& god);

/// Where the lines go: a new order of `date`, or the existing order of the
/// subsidiary book with that posting number.
struct OrderChoice {
    QDate date;
    std::optional<qint64> existing;
};

/// The refusal of "Knjizenje zahteva" for payment `record` as stored now
/// (linked by hand, no request, posted already); empty when it may be posted.
QString PaymentPostingRefusal(shell::TPodaciF& podaci, qint64 record);

/// Posts payment `record`: for each request generated from it an order
/// ("015X3" for an invoice payment, "014X3" for an advance payment) or lines
/// added to the chosen order, the request paid (`placen` 1 and the date),
/// the payment posted (`finBroj` the order's posting number, `Placen` 1,
/// `DatumPlacanja`). Answers the posting number stored on the payment.
/// Throws InvoicePostingRefused, db::DbError.
qint64 PostPayment(shell::TPodaciF& podaci, qint64 record, const OrderChoice& choice);

/// The refusal of "Otknjizavanje zahteva" for payment `record` (the advance
/// invoice closed into a final invoice, linked by hand, not posted); empty
/// when it may be unposted.
QString PaymentUnpostingRefusal(shell::TPodaciF& podaci, qint64 record);

/// Undoes the posting of payment `record`: its lines, the headers of the
/// orders left empty, the totals of the orders that keep other lines, the
/// paid marks of its requests and the posted marks of the payment.
/// Throws InvoicePostingRefused, db::DbError.
void UnpostPayment(shell::TPodaciF& podaci, qint64 record);

/// The refusal of "Brisanje zahteva" for payment `record`; empty when its
/// request may be removed.
QString RequestRemovalRefusal(shell::TPodaciF& podaci, qint64 record);

/// Removes the payment's share from its payment request (the line that
/// carries it, the request itself when it is this payment only, or the
/// amount from a line shared with other payments), the same from its
/// commitment when every payment has a commitment of its own, and clears the
/// payment's links. Throws InvoicePostingRefused, db::DbError.
void RemovePaymentRequest(shell::TPodaciF& podaci, qint64 record);

/// The budget classification of an invoice's posting lines.
struct DocumentClassification {
    QString source;          ///< `izf`, every scheme
    bool full = false;       ///< the extended scheme's lines carry the codes below
    QString directUser, indirectUser, fk, subAccount, project, subSource, program, activity, realEstate;
};

/// The refusal of "Knjiženje racuna" for the document (already posted);
/// empty when it may be posted.
QString DocumentPostingRefusal(shell::TPodaciF& podaci, bool advance, qint64 record);

/// Posts invoice (or advance invoice) `record`: an order "016X3" ("017X3")
/// or lines added to the chosen order, and `FinBroj` of the document. The
/// register-account codes of the lines come from the document's payment
/// `payment` (0: none). Answers the posting number stored.
/// Throws InvoicePostingRefused, db::DbError.
qint64 PostDocument(shell::TPodaciF& podaci, bool advance, qint64 record, const OrderChoice& choice,
                    const DocumentClassification& classification, qint64 payment);

/// The refusal of "Otknjižavanje racuna" (not posted); empty when it may be
/// unposted.
QString DocumentUnpostingRefusal(shell::TPodaciF& podaci, bool advance, qint64 record);

/// Undoes the posting of the document: its lines, the order's header when
/// nothing else is left in it (its totals otherwise), and `FinBroj`.
/// Throws InvoicePostingRefused, db::DbError.
void UnpostDocument(shell::TPodaciF& podaci, bool advance, qint64 record);

} // namespace invoices
