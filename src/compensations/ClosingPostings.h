#pragma once

// The closing of an advance item in the subsidiary ledger: its final
// calculation with its requests and its posting ("042X3" business trip,
// "043X3" private car, "047X3" foreign per diems; back-link kind + "Obr"),
// the payment of those requests ("044X3", "045X3", "048X3"; kind + "Zatv"),
// and the undo of both.
//
// Each is one db::Transaction on the firm-year connection with the item's
// row locked and its flags read again inside it, so a second workstation or
// a retry finds the step done (or undone) and writes nothing; the journal
// is asked for before the unit begins. Amounts are in cents.

#include "compensations/CompensationPostings.h"
#include "platform/core/Edition.h"

#include <QDate>
#include <QString>

namespace shell {
class TPodaciF;
}

namespace compensations {

/// The document codes of a kind's calculation and payment postings; empty
/// for another kind.
QString ClosingCalculationJournalCode(const QString& kind);
QString ClosingPaymentJournalCode(const QString& kind);

/// The refusal of `operation` on closing item `record` read afresh from the
/// database: "generisanje obracuna" (not calculated, with a cost line),
/// "brisanje obracuna" (calculated, payment not posted), "placanje"
/// (calculated, not paid), "brisanje placanja" (paid); empty when it may
/// run.
QString ClosingOperationRefusal(shell::TPodaciF& podaci, qint64 record, const QString& operation);

/// The final calculation of closing item `record` of `kind`, its requests
/// and its posting, in one unit: the chooser is asked first (mode kind +
/// "Obr", the calculation date; cancel: nothing); a refusal of the
/// requests (budget, tax recipient) leaves the item not calculated.
/// `calculated`, when valid, is the calculation date the cost dialog chose:
/// written with its month as the item's calculation and posting dates
/// inside the unit, so a refusal leaves the item's dates as they were.
/// Answers true when the item was closed. Throws ClosingRefused (the
/// calculation's refusals) and db::DbError.
bool CloseAdvanceItem(shell::TPodaciF& podaci, qint64 record, const QString& kind, core::Edition edition,
                      const JournalChooser& chooser, const QDate& calculated = {});

/// "Briši obračun" after question 1006: the calculation's posting (its
/// lines, an emptied journal), its requests and its results removed and
/// the item not calculated, in one unit. Refused when not calculated ("Ova
/// naknada nije obračunata.…"), while its payment is posted, and for a user
/// restricted to own documents when another prepared one of its requests.
bool DeleteClosingCalculation(shell::TPodaciF& podaci, qint64 record, const QString& kind);

/// "Plaćanje": the payment of a calculated item's requests posted (mode
/// kind + "ObrZatv", the item's calculation date), its requests paid on
/// the chooser's date and `RecFinObrPl` = 1, in one unit.
bool PostClosingPayment(shell::TPodaciF& podaci, qint64 record, const QString& kind, core::Edition edition,
                        const JournalChooser& chooser);

/// "Briši plaćanje" after question 1006: the payment's lines removed (an
/// emptied journal too), its Treasury receipts deleted, its requests
/// unpaid and `RecFinObrPl` = 0, in one unit; refused ("Plaćanje izabrane
/// naknade nije proknjizena.…") when not posted.
bool DeleteClosingPayment(shell::TPodaciF& podaci, qint64 record, const QString& kind);

} // namespace compensations
