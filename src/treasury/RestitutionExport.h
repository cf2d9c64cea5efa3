#pragma once

#include "treasury/CommitmentExport.h"
#include "treasury/ExportRun.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Connection;
}

namespace treasury {

/// The restitution module's configuration row (`restitucijakonfig`, the
/// first by key): what its exports and postings write.
struct RestitutionConfig {
    bool found = false;
    QString prefix;      ///< ZahteviPrefiks as text; empty when not set
    int perFile = 0;     ///< BrZahtevaUFajlu
    QString paymentCode, ek, pek, fk, izf, pif, program, project, activity, payable, classThree, classOne,
        ledgerDocument;

    /// `Projekat`, or the program activity when it is empty.
    QString projectOrActivity() const { return project.isEmpty() ? activity : project; }
};

/// Reads the configuration row. Throws db::DbError.
RestitutionConfig ReadRestitutionConfig(db::Connection& budzet);

/// The number before the first restitution request of prefix `prefix`: "9",
/// the prefix and zeros to seven digits ("5" -> 9500000, "12" -> 9120000).
/// Throws std::runtime_error with the message for the user when the prefix
/// is not one to three digits.
qint64 RestitutionBaseNumber(const QString& prefix);

/// An account as the restitution files write it: without dashes, the bank's
/// three digits, the middle part left-padded with zeros to 13 digits and the
/// two check digits ("840-12345-67" -> "840000000001234567").
QString RestitutionAccount(const QString& stored);

/// "Isplata akontacije po resenjima o obestecenju-restitucija": the purpose
/// of every restitution payment; the posting and the files add the person.
inline const QString kRestitutionPurpose =
    QStringLiteral("Isplata akontacije po resenjima o obestecenju-restitucija");

/// What the user chose on the export panel of the restitution view.
struct RestitutionExportInput {
    int fileNumber = 1;  ///< "Redni broj fajla u toku dana:"
    QDate invoiceDate;   ///< INVOICE_DATE
    QDate dueDate;       ///< DOC_DUE_DATE
    QDate expectedDate;  ///< EXPECTED_DATE
    QString source, subSource;
};

struct RestitutionExportOutcome {
    ExportStatus status = ExportStatus::Cancelled;
    QStringList paths; ///< the files written
    int items = 0;     ///< items written and stamped
};

/// One export run of restitution items to ISIB: the items not exported yet,
/// in stored order, at most `BrZahtevaUFajlu` of them, each numbered after
/// the highest request number of the prefix, as two batch files
/// (commitments and their payments) or, with `context.spiri`, one file of
/// the commitments format under the dialog's `options`. The files are
/// written whole first (each under a temporary name, renamed when complete;
/// a file of the same name is replaced only after the user agreed); then
/// one transaction stamps exactly the items written, by their keys, with
/// their numbers and the files' names. The runs wait for each other, so no
/// item goes out twice. A cancelled dialog or a write error stamps nothing.
/// An invalid cumulative reason code is refused with a message. Throws
/// std::runtime_error (prefix, stored number, file) and db::DbError.
RestitutionExportOutcome ExportRestitution(db::Connection& budzet, const ExportContext& context,
                                           const RestitutionExportInput& input,
                                           const std::optional<ExportOptions>& options);

} // namespace treasury
