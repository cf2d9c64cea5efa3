#pragma once

#include "platform/core/Money.h"
#include "schema/RowRefusals.h"

#include <QDate>
#include <QString>

namespace db {
class Connection;
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace requests {

// The checks of the lines that refer to a commitment line (a line of a
// commitment request, kind 5) by the commitment's number (`BrojZahteva`)
// and the line's number (`PodRB`): payments drawing on it (kind 2) and
// changes of it (kind 6). Amounts are compared in whole cents.

/// The refusals, word for word (a drawn commitment line lowered below what
/// is drawn on it is refused by the rows with the same text).
inline const QString kCommitmentExceeded = schema::kCommitmentExceeded;
/// A payment's or a change's `PodRB` that is not the number of a line.
inline const QString kCommitmentLineNotNamed =
    QStringLiteral("Pod rednim brojem upišite redni broj stavke preuzete obaveze, na primer 01.\r\nOperacija otkazana.");
inline const QString kAmountNotPositive =
    QStringLiteral("Iznos stavke mora biti veći od nule.\r\nOperacija otkazana.");
inline const QString kChangeOlderThanCommitment = QStringLiteral(
    "Datum zahteva za promenu preuzete obaveze je stariji od odgovarajuceg zahteva za preuzetu obavezu");
inline const QString kChangeOlderThanPayment = QStringLiteral(
    "Datum zahteva za placanje preuzete obaveze je stariji od odgovarajuceg zahteva za promenu preuzetu obaveze");

/// The current kind-2 line of `line` against its commitment line: the
/// limit is the latest change of that line (counting only payments whose
/// request is due on or after the change's date) or else the commitment
/// line's amount; what the other payments drawing on it and this line's
/// amount leave must not be negative. A rest of exactly 0 marks the line as
/// settling the commitment (`Obavezaizmirenja` 1) unless another payment
/// already does; any other rest clears the mark. False, after the message
/// kCommitmentExceeded, when the line exceeds it; the message waits for the
/// line's lock to be given back (ui::showAfterUnit).
/// Holds the commitment line's lock first (HoldCommitmentLine): the caller
/// commits the line and then calls ReleaseBudgetLines(). Throws db::DbError.
bool CheckPaymentAgainstCommitment(shell::TPodaciF& podaci, db::Dataset& line);

/// A payment line as the check sees it.
struct CommitmentPayment {
    QString commitmentNumber; ///< `BrojZahteva`
    QString commitmentLine;   ///< `PodRB`
    qint64 ownRecord = 0;     ///< the line's own key; 0 for a line not yet stored
    core::Money amount;
    QString database = {};    ///< the year of the commitment; empty: the connection's
};

/// What a payment leaves of its commitment line.
struct CommitmentRest {
    core::Money rest;         ///< limit minus the other payments minus this one
    bool othersSettle = false; ///< another payment is already marked as settling it
    bool exceeded() const { return rest.isNegative(); }
    /// The value of `Obavezaizmirenja` for this payment.
    bool settles() const { return rest.isZero() && !othersSettle; }
};

/// The figures of CheckPaymentAgainstCommitment for `payment`, read on `c`
/// (inside the caller's transaction, when it has one). Shows nothing.
/// Throws db::DbError.
CommitmentRest PaymentCommitmentRest(db::Connection& c, const CommitmentPayment& payment);

/// The current kind-6 line of `line`: sets `Razlika` to what remains of the
/// commitment line after every payment drawing on it and this change, and
/// refuses (message, false) a change dated before its commitment line or
/// before the payment that draws on it. `DatPl` must be set.
bool CheckCommitmentChange(shell::TPodaciF& podaci, db::Dataset& line);

/// Whether a change line other than `ownRecord` (0: none) already changes
/// line `podRb` ("1" or "01") of commitment `number`. Read on `c`.
bool CommitmentLineChangedElsewhere(db::Connection& c, const QString& number, const QString& podRb,
                                    qint64 ownRecord);

/// "dd.mm" as a date of `year`. Throws db::DbError naming the text when it
/// is no day of that year ("31.02").
QDate DayMonthDate(const QString& dayMonth, int year);

} // namespace requests
