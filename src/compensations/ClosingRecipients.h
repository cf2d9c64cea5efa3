#pragma once

#include <QString>

namespace shell {
class TPodaciF;
}

namespace compensations {

/// The recipient correction of a closing view: for each item of kind `kind`
/// of employee `employee` (a `zaposleni` record), the recipient code of the
/// closing's requests and commitments of the item's amount and the analytic
/// code of its calculation and payment postings (where they have one) become
/// the employee's code. Only rows of the view's kind that follow the item's
/// number and year are touched (a payment posted into the next year: its
/// lines there), all in one unit. Answers how many rows changed.
qint64 CorrectClosingRecipients(shell::TPodaciF& podaci, qint64 employee, const QString& kind);

} // namespace compensations
