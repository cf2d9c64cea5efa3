#pragma once

// The commitment step of a payment request: the user chooses a commitment
// date and a new or an existing commitment request (kind 5); the payment is
// then tied to one line of it, written in the command's transaction.

#include "platform/core/Money.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace shell {
class TPodaciF;
}
namespace requests {
class TKonPlF;
}

namespace invoices {

struct PaymentRow;
struct RequestTarget;

/// What the commitment dialog gave.
struct CommitmentChoice {
    QDate date;
    bool newCommitment = true;
    QString number;       ///< the chosen existing commitment (first six characters of the entry)
    QString typedNumber;  ///< a number typed for a new commitment
    QString year;         ///< next-year mode: the year of the commitment's database
    /// What the dialog said the choice does (GrownLineNote) when the user
    /// confirmed it; empty when it said nothing.
    QString shownNote;
};

/// How the payment gets its commitment line.
struct CommitmentPlan {
    enum class Kind {
        Link,    ///< the payment draws on a matching line as it is
        Create,  ///< a new commitment with one line for the payment
        AddLine, ///< a line for the payment added to the chosen commitment
        Grow,    ///< the matching line grown to what its requests and the payment need
    };
    Kind kind = Kind::Create;
    QString number;     ///< the commitment (not for Create)
    qint64 header = 0;  ///< its key (AddLine, Grow)
    qint64 line = 0;    ///< the matching line's key (Link, Grow)
    QString lineNumber; ///< its two-digit number (Link, Grow)
    /// Grow: the line's and its header's new amounts, and the line's amount
    /// before (HoldPlannedLine).
    core::Money grownLine, grownHeader, previousLine;
};

/// What the user is told of a grown line that ends lower than it was: the
/// rest of the commitment is released. Empty when the line grew or stayed.
/// `before`: told before the choice is confirmed (the line will be so),
/// else once it is written.
QString GrownLineNote(const CommitmentPlan& plan, bool before = false);

/// The same note for `choice` as the commitment dialog stands, before the
/// user confirms it: read without the line's lock, as the line and its
/// requests are now (the command weighs it again under the lock). Empty
/// when the choice grows no line. The commitment's line that matches the
/// payment is remembered in `payment`, for PlanCommitment(). Throws
/// db::DbError.
QString GrownLineNoteOfChoice(const RequestTarget& target, PaymentRow& payment, const CommitmentChoice& choice,
                              bool singleCommitment);

/// The two choosers of "Generisanje zahteva". Each is built once for the
/// window it is shown over (once for the data module when a command comes
/// without one) and kept for the next command, which prepares every control
/// it shows afresh: building them took more than half of the command's own
/// processor time.
enum class InvoiceChooser { Commitment, Request };
requests::TKonPlF& KeptChooser(shell::TPodaciF& podaci, QWidget* parent, InvoiceChooser which);

/// Shows the commitment dialog ("Izbor zahteva za preuzimanje obaveze");
/// nothing when it is not accepted. In next-year mode the dialog offers the
/// years of FillTargetYears.
/// `own` is the commitment another payment of the same document was
/// generated with (empty: none): the dialog proposes it when it is among the
/// day's commitments, and a new commitment otherwise; a commitment of
/// another document is never proposed. `note` tells, for the choice as the
/// dialog stands, what it does beyond what the dialog shows (a line it
/// lowers); the dialog shows it before the user confirms.
std::optional<CommitmentChoice> AskCommitment(shell::TPodaciF& podaci, QWidget* parent, bool nextYear,
                                              const QString& own = {},
                                              std::function<QString(const CommitmentChoice&)> note = {});

/// Decides how the payment is tied to a commitment line, reading the
/// commitments of `target` (the matching line as read with the payment or
/// remembered in it, else read now and remembered). With option
/// `POJedinstven` 1 (`singleCommitment`) only a matching line of the chosen
/// commitment will do; without one the refusal is shown and nothing is
/// answered. Throws db::DbError.
std::optional<CommitmentPlan> PlanCommitment(const RequestTarget& target, PaymentRow& payment,
                                             const CommitmentChoice& choice, bool singleCommitment);

/// Takes the lock of the commitment line the plan draws on (Link, Grow), the
/// one a payment line saved against it takes (requests::HoldCommitmentLine),
/// so that two workstations drawing on one line take turns; it stays held
/// until the caller releases it after the commit. Under it a linked line is
/// checked again: when what it has left does not cover the payment, the
/// refusal requests::kCommitmentExceeded is shown and the answer is false
/// (a grown line needs no check: it grows by what its requests need, which
/// is weighed under it into the plan's grown amounts).
/// Throws db::DbError, db::LockConflict after 30 seconds of waiting.
bool HoldPlannedLine(const RequestTarget& target, const PaymentRow& payment, CommitmentPlan& plan);

/// Writes what the plan says into the commitment tables of `target` and
/// sets the payment's commitment marks in `payment` (the caller stores
/// them), inside the caller's transaction; a new commitment's number comes
/// from its series, whose lock the caller holds. `paymentMarks`: assignments
/// to the payment's row (`p`, in the active year) that the statement growing
/// a line (Grow) makes too; the other kinds leave them to the caller. Throws
/// db::DbError, or db::Abort after a refusal of the number.
void WriteCommitment(const RequestTarget& target, PaymentRow& payment, const CommitmentChoice& choice,
                     const CommitmentPlan& plan, const QString& paymentMarks = {});

/// What the plan adds to the commitments on the payment's budget line, which
/// is all a budget line counts of the payment (its payment request draws on
/// the commitment line and counts nothing of its own): the payment's amount
/// for a new commitment or a line added, nothing for a line drawn on as it
/// is, what a grown line grows by (nothing when it ends lower).
core::Money CommitmentGain(const CommitmentPlan& plan, const PaymentRow& payment);

/// The budget check of a request (a commitment, or a payment without one)
/// for the payment's budget line on `date`, in the budget of the year whose
/// database `target` writes to: the quota for source "01", the
/// appropriation of its source otherwise. The check shows its own messages;
/// the budget line stays locked, in that year's database, until the caller
/// releases it after the commit.
bool PaymentFitsBudget(const RequestTarget& target, const PaymentRow& payment, const QDate& date);
/// The name of the budget line's lock that PaymentFitsBudget takes for the
/// payment (requests::BudgetLineLockName), in the target's database.
QString PaymentBudgetLineLock(shell::TPodaciF& podaci, const PaymentRow& payment);

} // namespace invoices
