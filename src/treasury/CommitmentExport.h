#pragma once

#include "treasury/BatchXml.h"
#include "treasury/ExportRun.h"
#include "treasury/SpiriXml.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Connection;
}

namespace treasury {

/// The answers of the export dialog ("Dodatne informacije").
struct ExportOptions {
    bool urgent = false;
    std::optional<QDate> changedDate; ///< "Promenite očekivani datum isplate" / "Promenite datum isplate"
    /// "Evidencioni racun (PIF)" in the program-budget edition (the
    /// sub-codes are left empty); "Ne eksportovati podšifre" in the standard
    /// edition (also the program and the project).
    bool withoutSubCodes = false;
    QString evidenceAccount; ///< the text shown for the chosen evidence account; empty when none
    QString model, reference; ///< typed under "Poziv na broj:"
    QString reasonCode = QStringLiteral("PO07"); ///< the commitments format only
};

/// A commitment request and its lines as the exports read them.
struct CommitmentRequest {
    qint64 record = 0;
    QString number; ///< BrojZahteva
    QString docNumber, docType, docSubType, description, account, partnerCode, indirectUser, bankTaxNumber;
    QString recipientName; ///< nazivPrimaoca
    QDate created, document;
    double amount = 0;
    std::vector<RequestLine> lines;
    /// The partner or person of `partnerCode` (empty when none).
    bool partnerFound = false;
    QString pib, jmbg, partnerName, firstName, surname, place;
};

/// Reads the requests of `records` that are not exported yet, in that
/// order, with their lines (by line number) and their partners. Throws
/// db::DbError.
std::vector<CommitmentRequest> ReadCommitmentRequests(db::Connection& budzet, const QList<qint64>& records);

// The values the two commitment writers derive from a line.

/// A sub-code as written: empty when its numeric value is 0 (or it is empty).
QString SubCode(const QString& stored);
/// The expected payment date of a line: the changed date when given, else
/// the active year with the month and day of "dd.mm"; invalid when the
/// stored text is no date of that year.
QDate ExpectedDate(const QString& paymentDay, int year, const std::optional<QDate>& changedDate);
/// The project of a line: `sp` unless empty or 0 as a number; otherwise the
/// program activity in the program-budget edition, empty in the standard one.
QString LineProject(const QString& sp, const QString& activity, core::Edition edition);
/// The document type without leading zeros ("05" -> "5"); a text that is no
/// number stays as it is.
QString DocumentType(const QString& stored);

/// The classification of a batch line: the sub-codes unless the dialog
/// leaves them out; the program of the firm when it has one, else the
/// line's; the project by LineProject. The standard edition's "Ne
/// eksportovati podšifre" leaves out the program and the project too.
LineClassification LineCodesOf(const RequestLine& line, const ExportContext& context, const ExportOptions& options);

/// The `COM` of a request; `identified` is false when the request has a
/// partner without tax and personal number (it must not go into the file).
/// Throws std::runtime_error naming the request when a line has no valid
/// payment date.
Commitment BatchCommitmentOf(const CommitmentRequest& request, const ExportContext& context,
                             const ExportOptions& options, bool* identified);

/// The batch commitments export of the exchange form ("1.0com"): builds the
/// file of the requests that are not exported yet, writes it completely and
/// only then, in one transaction, records the requests under the export row
/// (items, `blnTrezor`, the lines' urgent stamps, the row's folder and file
/// name, its daily number when it had to change). Requests whose partner
/// has neither a tax nor a personal number stop the run before anything is
/// written, with the list of their external numbers. The runs of one log
/// wait for each other. Errors (database, file) reach the caller with
/// nothing recorded.
ExportOutcome ExportBatchCommitments(db::Connection& budzet, const ExportContext& context, qint64 exportRecord,
                                     const QList<qint64>& requestRecords, const ExportOptions& options);

/// The commitments-format export (`blnSpiri`): the same frame; under "PO07"
/// every commitment needs its payment request with complete payment data,
/// or the run stops before anything is written with the errors listed. An
/// invalid cumulative code stops it at once.
ExportOutcome ExportSpiriCommitments(db::Connection& budzet, const ExportContext& context, qint64 exportRecord,
                                     const QList<qint64>& requestRecords, const ExportOptions& options);

} // namespace treasury
