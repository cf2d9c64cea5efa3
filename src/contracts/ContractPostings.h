#pragma once

// "Knjiženje ugovora" / "Otknjižavanje ugovora" (the calculation's journal
// in the subsidiary book) and "Knjizenje placanja ugovora" /
// "Otknjizavanje placanja ugovora" (the journal of its paid requests) of a
// contract calculation.

#include "contracts/ContractCalculationData.h"

#include <QDate>

#include <functional>
#include <optional>

class QWidget;

namespace db {
class Connection;
}
namespace requests {
struct NewJournal;
}

namespace contracts {

/// Asks the date of a new journal; nothing when the user cancels.
using PostingDateChooser = std::function<std::optional<QDate>()>;

/// The program's chooser: the dialog "Izbor naloga za knjiženje" in its
/// contract mode (a new journal only), its date caption `dateCaption`.
PostingDateChooser DialogPostingDate(shell::TPodaciF& podaci, const QString& dateCaption, QWidget* parent = nullptr);

/// The document codes of the journals: of the calculation ("018X3" ...)
/// and of its payment ("001AH" ...).
QString CalculationDocumentCode(const QString& kind);
QString PaymentDocumentCode(const QString& kind);

/// Whether the subsidiary book still takes contract postings and their
/// reversals: false, after the message, once its year-closing journal is
/// there.
bool SubsidiaryBookOpen(db::Connection& c);

/// A new journal of the subsidiary book in the caller's transaction: its
/// numbers in the book's and the code's series (the caller holds
/// requests::LockSubsidiarySeries of the code until after its commit), its
/// `VrstaDod2` the sub-kind given. Answers its key.
qint64 InsertContractJournal(db::Connection& c, const requests::NewJournal& journal, const QString& subKind);

/// Posts the calculation `ref` after the operation guard: one journal of
/// the subsidiary book ("Pomocna") with the gross on "131211" and a credit
/// per component and group on the account of the kind's posting scheme (or
/// of the salary-principle or bonus configuration). Every line is in cents
/// once, and each group's gross is the sum of its credits, so the journal
/// balances. A line whose account is empty refuses the posting, naming
/// where the account is entered (MissingAccountRefusal). The journal, its
/// numbers (under the series' locks) and `RecFin3` = 1 are one transaction.
/// Answers true when it posted. Throws db::DbError.
bool PostContractCalculation(shell::TPodaciF& podaci, const CalculationRef& ref,
                             const PostingDateChooser& date);

/// After Yes to question 1006: deletes the calculation's journals (by the
/// keys that tie them to it) and sets `RecFin3` to 0, in one transaction.
bool UnpostContractCalculation(shell::TPodaciF& podaci, const CalculationRef& ref);

/// Posts the payment of the calculation's generated requests after the
/// guard: one journal in the kind's payment code, four lines per request
/// line with one "EK" and one "IF" link (the expense, "131211", the
/// liability on the card of the person whose pay it is owed from, and the
/// source of financing), the requests and commitments marked paid on the
/// date and `RecFin2` = 1, in one transaction; lines under a commitment
/// hold the commitment line's lock. A user restricted to own documents is
/// refused when another user prepared one of the requests; a request line
/// without an account, or whose financing does not pay its amount, is
/// refused once the unit is rolled back.
bool PostContractPayment(shell::TPodaciF& podaci, const CalculationRef& ref, const PostingDateChooser& date);

/// The refusal of a payment whose request `number` has a line whose
/// source-of-financing links do not pay its amount (its journal would not
/// balance).
QString UnbalancedRequestRefusal(const QString& number);

/// After Yes to question 1006: deletes the payment journals of the
/// calculation by their keys, marks its requests unpaid and sets `RecFin2`
/// to 0, in one transaction.
bool UnpostContractPayment(shell::TPodaciF& podaci, const CalculationRef& ref);

} // namespace contracts
