#pragma once

// A state that must never exist is refused by the rows themselves, whoever
// writes them: a window's dataset, a header, a clone, a generator, an import,
// a recovery command or the administrator's SQL. The year's triggers below
// (before insert, update and delete) refuse
//
// - a commitment line that a payment draws on being lowered below what the
//   payments draw on it, deleted, or moved to another commitment, line
//   number, account or budget code (while a payment line names it), and a
//   commitment deleted or renumbered while a payment line names its number;
// - any write of a posted journal and its lines (a journal whose header
//   carries the `VrstaDod` of the posting that made it, a line that does, a
//   line generated from a request) but by a posting or its undo;
// - in a closed year (its subsidiary book holds the closing journal "103X3"),
//   any new, changed or deleted request and subsidiary-ledger line but by
//   the closing and its undo; a request's marks (locked, matched, paid) still
//   change.
//
// A refusal reaches the program as db::RowRefused whose message is the text
// the user reads (a dataset says it once its step is given back, and aborts
// silently). The triggers are the entries of one more kept table
// (RowRefusalsTable(), KeptTable.h), so that a new year, a restore, "Nova
// godina" and every start make them as they make the kept tables' triggers;
// they never step aside for a bulk writer.
//
// The writers that may write what is refused to others say so for their
// session while they write:
//
// @code
//   schema::RowWriterMark posting(budzet, schema::RowWriter::Posting);
//   db::Transaction unit(budzet);
//   ... write the journal and its lines, or delete them ...
//   unit.commit();
// @endcode

#include "schema/KeptTable.h"

#include <QString>

namespace db {
class Connection;
}

namespace schema {

/// The refusals, word for word (each is the message of its trigger).
/// A drawn commitment line lowered below what is drawn on it.
inline const QString kCommitmentExceeded = QStringLiteral("Prekoracili ste iznos obaveze.\r\nIspravite stavku <Iznos>.");
/// A commitment (or a line of it) deleted, renumbered or moved while a
/// payment draws on it.
inline const QString kCommitmentPaid = QStringLiteral(
    "Na osnovu ove obaveze je kreiran zahtev za plaćanje. Prvo obrišite zahtev za plaćanje pa tek onda obavezu.");
/// A request or a subsidiary-ledger line written in a closed year.
inline const QString kYearClosed = QStringLiteral("Kreirani su nalozi za zatvaranje godine.\n\rOperacija otkazana.");
/// A ledger line generated from a request, changed or deleted.
inline const QString kRequestLineGenerated = QStringLiteral("Ova stavka je generisana iz zahteva.\r\nOperacija otkazana");
/// A journal with lines generated from requests, deleted.
inline const QString kRequestJournalDeleted = QStringLiteral(
    "Ovaj nalog nije dozvoljeno brisati, zato u sebi ima stavke generisane iz zahteva.\r\nOperacija otkazana.");
/// A posting's journal (or a line of it), deleted.
inline const QString kPostedJournalDeleted = QStringLiteral(
    "Ovaj nalog nije dozvoljeno brisati, zato što je nastao knjiženjem obračuna ili dokumenta: briše se "
    "poništavanjem tog knjiženja.\r\nOperacija otkazana.");
/// A posted journal changed: its header, a line of it, a line added to it.
inline const QString kPostedJournalChanged = QStringLiteral(
    "Ovaj nalog nije dozvoljeno menjati, zato što je nastao knjiženjem: menja se samo poništavanjem tog knjiženja "
    "i novim knjiženjem.\r\nOperacija otkazana.");

/// The document code of the journal that closes a year's subsidiary book.
inline const QString kClosingJournalCode = QStringLiteral("103X3");
/// The condition that the subsidiary book of `finglava` (a table's name as
/// the statement names it) holds the year's closing journal.
QString SubsidiaryBookClosedSql(const QString& finglava);

/// The table that says a year's rows refuse: it holds the mark only, and
/// its triggers are the refusals above.
inline const QString kRowRefusalsTable = QStringLiteral("odbijanja");
const KeptTable& RowRefusalsTable();

/// Who may write what the rows refuse to others.
enum class RowWriter {
    Posting,     ///< a posting of requests, a calculation or a document, or its undo: posted journals
    YearClosing, ///< the year's closing journals and their undo: a closed year, and posted journals
    Reposting,   ///< the accounts mapped anew over the whole year: posted journals, drawn lines' accounts
};

/// Says, for its lifetime, that the session of `c` writes as `writer`; the
/// mark before it (an enclosing one, or none) is back when it ends. The
/// mark is the session's own: no other workstation is affected, and a
/// session that starts again (a reconnection) has none. Throws db::DbError;
/// a session whose mark cannot be taken away is disconnected, which ends
/// its unit.
class RowWriterMark {
public:
    RowWriterMark(db::Connection& c, RowWriter writer);
    ~RowWriterMark();
    RowWriterMark(const RowWriterMark&) = delete;
    RowWriterMark& operator=(const RowWriterMark&) = delete;

private:
    db::Connection& c_;
};

} // namespace schema
