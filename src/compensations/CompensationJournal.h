#pragma once

// The journal pieces every compensation posting shares: the series' locks,
// the journal written or chosen (read again and locked), the removal of a
// posting's lines with its emptied journals, the paid marks of requests
// and the change notes.

#include "compensations/CompensationPostings.h"
#include "requests/data/DocumentIdentity.h"
#include "requests/posting/JournalSeries.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace db {
class Connection;
class NamedLock;
}

namespace compensations {

/// The named locks a posting holds until after its commit: the series of
/// a new journal's `code`, or the book's alone for lines added to a
/// journal chosen.
std::vector<std::unique_ptr<db::NamedLock>> LockCompensationJournal(db::Connection& c, const JournalChoice& choice,
                                                                    const QString& code);
/// The journal a posting writes into, inside the caller's unit: the chosen
/// one read again and locked (refused, with its message, when it is gone
/// or not a subsidiary journal of the code), or a new one.
std::optional<qint64> OpenCompensationJournal(db::Connection& c, const JournalChoice& choice,
                                              const requests::NewJournal& header);
/// Deletes the subsidiary lines that `document` caused in `database` (the
/// connection's when empty) of business year `holdingYear`
/// (requests::DocumentIdentity; a document of the database read: year and
/// holding year 0), only those in journals of document code `code` when one
/// is given; a journal left without lines goes, the others' totals are
/// summed again.
void RemoveCompensationLines(db::Connection& c, const requests::DocumentIdentity& document, int holdingYear,
                             const QString& database = {}, const QString& code = {});
/// Whether postings may go into a later business year's database (the
/// option `UlRacNY`).
bool NextYearPostingOffered(shell::TPodaciF& podaci);
/// `placen` and `datumPlacanja` of every request of (`kind`, `number`):
/// paid on `date`, unpaid without one.
void MarkCompensationRequests(db::Connection& c, const QString& kind, qint64 number, const std::optional<QDate>& date);
/// The change notes of a posting or its undo, after `document` refreshed.
void NoteCompensationPosting(shell::TPodaciF& podaci, const QString& operation, bool requestsToo,
                             const QString& document, const QString& view);
/// "Zahtevi generisani na osnovu naknade troškova za " and the kind's words.
QString CompensationJournalText(const QString& kind);

} // namespace compensations
