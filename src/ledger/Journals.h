#pragma once

#include "platform/core/Edition.h"
#include "platform/core/Money.h"

#include <QString>

namespace db {
class Connection;
class Dataset;
} // namespace db

namespace shell {
class TPodaciF;
}

namespace ledger {

// The journals of both books live in one pair of tables: headers in
// `finglava`, lines in `finstavke` (`RecGla` = the header's `Record`), each
// row tagged with its book in `VrstaKnjige`. The data module presents them
// through the datasets made here; their events keep the rules of the rows:
//
// - a new header takes the user's default document code, today's date and
//   the next numbers: `BrojKnjizenja` one more than the highest of its book,
//   `Broj` one more than the highest of its book or, once a document code is
//   chosen, of that code in both books. The numbers are checked again when
//   the header is saved, under a named lock of each series held until the
//   row is committed, so two workstations never save the same number;
// - a line and its header's totals (`dug`, `potrazuje`: the sums of the
//   lines) are committed together, or neither is;
// - a subsidiary journal that holds lines generated from requests cannot be
//   deleted; a journal goes with its lines in one transaction;
// - once the subsidiary ledger holds the closing journal "103X3" its
//   journals are locked: headers refuse edits, lines refuse every change;
// - subsidiary expense lines are checked against the quota or the
//   appropriation before they are saved.

inline const QString kSubsidiaryBook = QStringLiteral("Pomocna");
inline const QString kGeneralBook = QStringLiteral("Glavna");

/// "Kreirani su nalozi za zatvaranje godine.\n\rOperacija otkazana.": the
/// refusal of a change to the subsidiary ledger once it is closed.
extern const QString kYearClosedMessage;

/// Creates and registers the ledger datasets of the data module (on
/// `budzet`): `MyFinDokum`, `MyFinStavke` (subsidiary ledger),
/// `MyFinDokumGlavna`, `myFinStavkeGlavna` (general ledger), `QFinGla`,
/// `QFinStavke` (the lines-only view of the subsidiary ledger),
/// `MyFinDokum_LookUp` and the posting schemes `Knjizenja`, with their
/// events. Call once per data module, after the code lists (the lookups
/// read them); throws std::invalid_argument when a name is taken.
void CreateLedgerDatasets(shell::TPodaciF& podaci, core::Edition edition);

/// The lines-only view: `QFinStavke` reopened on the lines of the current
/// `QFinGla` journal (no lines when `QFinGla` is closed or empty).
void ShowLinesOfCurrentJournal(shell::TPodaciF& podaci);

/// The condition of a book's posting-number series as shell::NextNumber
/// and the series' named lock take it: "where (T.VrstaKnjige='Pomocna')".
QString BookSeries(const QString& book);
/// The condition of a document code's change-number series over both books.
QString DocumentCodeSeries(const QString& code);

/// True when the subsidiary ledger holds a year-closing journal "103X3".
bool SubsidiaryLedgerClosed(db::Connection& budzet);

/// Sets `dug` and `potrazuje` of journal `key` to the exact sums of its
/// lines' debits and credits (0 for a journal without lines), in one
/// statement; the caller commits.
void UpdateJournalTotals(db::Connection& budzet, qint64 key);

/// The difference of a header, credit minus debit, as its `razlika` shows it.
core::Money JournalDifference(const db::Dataset& header);

} // namespace ledger
