#pragma once

// Collective payment requests: a batch pays many recipients at once from
// the stored lines of the collective order configuration (`zpzbirni_konfig`).
// For every chosen line the batch holds one commitment (kind 5) and one
// payment request with commitment (kind 2) that pays it in full, both born
// locked, assigned and paid; two orders of the subsidiary ledger, one for
// the commitments and one for the payments, with six posting lines per
// configuration line; a batch header (`zpzbirni_gla`) and one batch line
// (`zpzbirni_stavke`) per generated pair.

#include <QDate>
#include <QList>
#include <QString>

namespace shell {
class TPodaciF;
}

namespace treasury {

/// What the parameters dialog gives a batch.
struct CollectiveParams {
    QDate commitmentDate;      ///< `datObaveza`, date of the commitments
    QDate paymentDate;         ///< `datPlacanje`, expected payment date of the payment requests
    QString certifies;         ///< `Overava` of the requests
    QString approves;          ///< `Odobrava` of the requests
    QString commitmentCode;    ///< document code of the commitment order
    QString paymentCode;       ///< document code of the payment order
    QDate commitmentOrderDate; ///< date of the commitment order
    QDate paymentOrderDate;    ///< date of the payment order
};

/// What a batch wrote.
struct CollectiveBatch {
    qint64 header = 0;          ///< `Record` of the batch header
    qint64 commitmentOrder = 0; ///< `Record` of the commitment order
    qint64 paymentOrder = 0;    ///< `Record` of the payment order
    int pairs = 0;              ///< generated commitment and payment pairs
};

/// Writes one batch for the configuration lines `configRecords` (their
/// `Record`, in the order given; a line no longer in the configuration is
/// skipped): the two orders, the header, the requests with their lines, the
/// batch lines, the posting lines and the orders' totals, all in one
/// transaction of the firm-year connection. Request numbers are taken under
/// the numbering locks of both request tables and order numbers under the
/// locks of the subsidiary book's series, held until the commit, so two
/// workstations generating at once never share a number.
///
/// Its requests are written by requests::WriteRequestLines, so they pass the
/// same budget check as every other request; a refusal there writes nothing.
/// The program-budget edition writes the programme activity and copies the
/// project and the programme activity only when set; the standard edition
/// copies the project as it is and writes no programme activity.
///
/// A batch is refused once the subsidiary ledger holds its year-closing
/// journal: requests::kLedgerClosedMessage is shown, db::Abort thrown and
/// nothing written.
///
/// A batch one of whose recipients has no giro account in the list of
/// partners (or is not in it) is refused with requests::MissingPayeesRefusal
/// before anything is written: checked before the locks are taken and again
/// under them, the refusal shown once the transaction is rolled back and the
/// locks are given back; db::Abort is thrown.
///
/// A line whose source of financing or model is not a whole number shows
/// its refusal and throws db::Abort; nothing of the batch is written then.
/// Throws db::DbError and db::LockConflict likewise.
CollectiveBatch GenerateCollectiveBatch(shell::TPodaciF& podaci, const CollectiveParams& params,
                                        const QList<qint64>& configRecords, bool programBudget);

/// Removes batch `header` whole, in one transaction: its two orders with
/// their lines, its requests of both kinds with their lines, its batch lines
/// and the header itself. Orders and requests without lines go too.
void DeleteCollectiveBatch(shell::TPodaciF& podaci, qint64 header);

/// The refusal of a configuration line whose model is not a whole number.
QString ModelRefusal(int serialNumber);

} // namespace treasury
