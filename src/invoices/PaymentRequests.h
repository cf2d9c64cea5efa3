#pragma once

#include "invoices/CommitmentStep.h"

#include <QString>

#include <optional>

namespace shell {
class TPodaciF;
}

namespace invoices {

struct InvoiceContext;

/// What the request dialog of "Generisanje zahteva" gave.
struct RequestChoice {
    bool existing = false;
    QString number;      ///< the existing request's number
    qint64 header = 0;   ///< and its key
    QString typedNumber; ///< a number typed for a new request
    QString year;        ///< next-year mode: the year of the request's database
};

/// What WritePaymentRequest wrote: how the commitment was made and the key
/// of the request header written or grown.
struct WrittenPaymentRequest {
    CommitmentPlan::Kind kind;
    qint64 header = 0;
};

/// Everything "Generisanje zahteva" writes for payment `record` once its two
/// dialogs are answered, as one transaction: the commitment (as the plan of
/// PlanCommitment says), the payment request and the payment's marks. The
/// budget line and the commitment line drawn on stay locked to the commit
/// (HoldPlannedLine). Answers nothing when nothing was written (a refusal was
/// shown, or the payment is gone or has its request already). `seen`: the
/// payment as read before the dialogs: its budget line is locked with the
/// numbering series in one statement and the budget check weighs it; when
/// the payment's row, read under its lock, differs from it in what the
/// check weighs, the command runs again as without it. `seenPlan`: the
/// commitment plan made of `seen` before the dialogs; the line it draws on is
/// locked by the same statement (the plan made under the payment's row lock
/// decides, and locks its own line when that is another). Throws
/// db::DbError.
std::optional<WrittenPaymentRequest> WritePaymentRequest(shell::TPodaciF& podaci, qint64 record,
                                                         const CommitmentChoice& commitment,
                                                         const RequestChoice& request, bool nextYear,
                                                         bool singleCommitment, const PaymentRow* seen = nullptr,
                                                         const CommitmentPlan* seenPlan = nullptr);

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
