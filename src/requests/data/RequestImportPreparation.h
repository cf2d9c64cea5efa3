#pragma once

#include "requests/entry/ImportOptionsDialog.h"

#include <QString>

namespace db {
class Connection;
}

namespace requests {

/// What the import of payment and transfer requests from a sheet does with
/// its options before and while it reads the rows (the import itself comes
/// with the statements' imports, which show TUvozF::askForRequests and then
/// call these).
///
/// @code
///   if (auto options = requests::TUvozF::of(podaci).askForRequests()) {
///       requests::PrepareRequestImport(podaci.budzet, *options);
///       for (each row) if (options->checkExisting && requests::ItemAlreadyImported(podaci.budzet, item)) continue;
///   }
/// @endcode

/// "Brisanje starih zahteva": every posting order that has lines, with them, and every
/// request with its lines of kinds 1, 2, 3 and 5 go, in one transaction of
/// the firm-year connection `firmYear` (all or nothing). Throws db::DbError.
void DeleteRequestsAndPostings(db::Connection& firmYear);

/// "Brisanje starih komitenata": the partners (`zaposleni` of status
/// "komitent") go, in one transaction. Throws db::DbError.
void DeletePartners(db::Connection& firmYear);

/// The statements of the two deletions without a transaction of their own,
/// for an import that wipes and writes in one unit (the caller holds it).
void WipeRequestsAndPostings(db::Connection& firmYear);
void WipePartners(db::Connection& firmYear);
/// What the options ask, in the caller's transaction: the requests and
/// postings first, then the partners.
void WipeForRequestImport(db::Connection& firmYear, const ImportOptions& options);

/// Runs what the options ask before the rows are read: the requests and
/// postings first, then the partners, in one transaction.
void PrepareRequestImport(db::Connection& firmYear, const ImportOptions& options);

/// "Provera da li stavka postoji u sistemu": whether the ledger has a line
/// of the sheet's item number `item` already (`finstavke.uvozstavka`).
bool ItemAlreadyImported(db::Connection& firmYear, qint64 item);

} // namespace requests
