#pragma once

// The two imports of Treasury requests from a workbook: the opening import
// (payments without commitment, payments with their commitments, transfers
// to indirect users) and the import of payments that settle one commitment.

#include "statements/RequestWorkbook.h"

#include <QString>

#include <vector>

namespace db {
class Connection;
}
namespace requests {
struct ImportOptions;
}
namespace ledger {
class TIzvestajF;
}
namespace shell {
class TPodaciF;
}

namespace statements {

using ledger::TIzvestajF;

inline const QString kRequestImportCaption = QStringLiteral("Uvoz podataka za pocetno stanje");
inline const QString kCommitmentImportCaption = QStringLiteral("Uvoz podataka (preuzimanje obaveze - 1 zahtev)");

struct RequestImportResult {
    int rows = 0;          ///< request rows written
    int partnersAdded = 0;
};

/// Writes the checked rows of the opening import on `budzet` (the caller
/// holds the transaction): first what the options wipe, then per row its
/// request (kind 1 "PL", kind 2 with its commitment, kind 3 for accounts
/// "49…") and six lines on the date's posting order "013X3" (the one of that
/// date, or a new one numbered on). `directUser` is the firm's own code, also
/// the direct user of a transfer whose account belongs to no indirect user.
/// Totals are set for the headers written. Throws db::DbError.
RequestImportResult WriteRequestImport(db::Connection& budzet, const std::vector<WorkbookDate>& dates,
                                       const requests::ImportOptions& options, const QString& directUser);

/// The commitment number typed for the commitment import: an existing
/// commitment request of six digits. Otherwise the refusal is shown
/// ("... ne postoji." first) and false answered.
bool CheckCommitmentRequestNumber(db::Connection& budzet, const QString& number);

/// Writes the "PO" rows as lines of payment requests settling commitment
/// `commitment`, each with four lines on the date's posting order; a row
/// already imported (its request line and its ledger line are found) is
/// passed over, so a second run writes nothing. Throws db::DbError.
RequestImportResult WriteCommitmentImport(db::Connection& budzet, const std::vector<WorkbookDate>& dates,
                                          const QString& commitment, const QString& directUser);

/// The page's "Uvoz" of the two captions: the workbook, read and checked
/// whole, the options dialog, then one unit.
void ImportRequestsFromWorkbook(shell::TPodaciF& podaci, TIzvestajF* window);
void ImportRequestsForCommitment(shell::TPodaciF& podaci, TIzvestajF* window);

} // namespace statements
