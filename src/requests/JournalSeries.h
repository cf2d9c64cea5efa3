#pragma once

// The few rules of the subsidiary ledger's tables that the request postings
// share with the ledger's own journals (the ledger forwards to them).

#include <QString>

namespace db {
class Connection;
}

namespace requests {

/// The condition of a book's posting-number series as shell::NextNumber
/// and the series' named lock take it: "where (T.VrstaKnjige='Pomocna')".
QString JournalBookSeries(const QString& book);
/// The condition of a document code's change-number series over both books.
QString JournalCodeSeries(const QString& code);

/// The refusal of a change to the subsidiary ledger once its year-closing
/// journal "103X3" is there.
inline const QString kLedgerClosedMessage =
    QStringLiteral("Kreirani su nalozi za zatvaranje godine.\n\rOperacija otkazana.");
/// True when the subsidiary ledger holds a year-closing journal "103X3".
bool SubsidiaryLedgerIsClosed(db::Connection& budzet);

/// Sets `dug` and `potrazuje` of journal `key` to the exact sums of its
/// lines' debits and credits (0 for a journal without lines), in one
/// statement; the caller commits.
void UpdateJournalSums(db::Connection& budzet, qint64 key);

} // namespace requests
