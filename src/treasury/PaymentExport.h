#pragma once

#include "treasury/BatchXml.h"
#include "treasury/CommitmentExport.h"
#include "treasury/ExportRun.h"

#include <QList>

namespace db {
class Connection;
}

namespace treasury {

/// A payment request with a commitment and its lines as the export reads them.
struct PaymentRequest {
    qint64 record = 0;
    QString number, commitmentNumber; ///< BrojZahteva, strBrojZahtevaPO
    QDate paymentDate;                ///< DatumIsplate
    QString paymentCode, model, reference, purpose; ///< sifraPlacanja, Modul, GenBroj, strSvrha
    std::vector<RequestLine> lines;
};

/// Reads the payment requests of `records` that are not exported yet, in
/// that order, with their lines by line number. Throws db::DbError.
std::vector<PaymentRequest> ReadPaymentRequests(db::Connection& budzet, const QList<qint64>& records);

/// MOD_REF_CREDIT_NUMBER of a stored model: empty for "0" or nothing, a
/// leading zero for one digit ("7" -> "07").
QString PaymentModel(const QString& stored);

/// The `PAYMENT` of a request.
Payment BatchPaymentOf(const PaymentRequest& request, const ExportContext& context, const ExportOptions& options);

/// The payments export of the exchange form ("1.0compay"): the file of the
/// requests that are not exported yet, written completely; then, in one
/// transaction, the items, `blnTrezor` (and, with `blnEksportPB`, the typed
/// reference with model 97) and the export row's folder and file name. The
/// runs of one log wait for each other. Errors reach the caller with
/// nothing recorded.
ExportOutcome ExportBatchPayments(db::Connection& budzet, const ExportContext& context, qint64 exportRecord,
                                  const QList<qint64>& requestRecords, const ExportOptions& options);

} // namespace treasury
