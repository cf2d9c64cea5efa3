#pragma once

#include <QString>

#include <optional>

namespace db {
class Dataset;
}

namespace shell {

class TPodaciF;

// Program-made changes of guarded rows. A generation or a posting that sets
// a document's flags must pass the guards that refuse the user's edits of a
// flagged document, once, for that one row: the bypass names the row by its
// table and key, is taken (and cleared) by the first guard that asks, and
// lets only that row through. It belongs to the data module (one per
// workstation).
//
// @code
//   shell::SkipEditGuardsOnce(podaci, header);   // header: UgovoriGlTable
//   header.edit();                                // the guard passes
//   header.field("RecFin").setValue(1);
//   header.post();
// @endcode

/// Lets the next guard of the current row of `dataset` pass.
void SkipEditGuardsOnce(TPodaciF& podaci, const db::Dataset& dataset);
/// The same for row `key` of `table`.
void SkipEditGuardsOnce(TPodaciF& podaci, const QString& table, qint64 key);
/// Whether the guard of row `key` of `table` is to be passed; the bypass is
/// cleared whatever the answer.
bool TakeSkipEditGuards(TPodaciF& podaci, const QString& table, qint64 key);

// Table marks (`locktable`): a document (a calculation of `ugovorigl`) that
// a long piece of work is busy with, named by its table and key and owned by
// the user's full name; one mark per document. While a mark lives its
// owner's budzet session holds a server lock of it, so a mark left by a
// program that died blocks nobody. The rows of a user go at login and exit
// with the record marks (TPodaciF::ReleaseUserLocks).

/// Marks the document for the current user and commits budzet. False when
/// another live session's mark is there (nothing written).
bool MarkTableRecord(TPodaciF& podaci, const QString& table, qint64 key);
/// Deletes the document's mark, whoever owns it, commits budzet and gives
/// back this session's server lock of it.
void UnmarkTableRecord(TPodaciF& podaci, const QString& table, qint64 key);
/// The owner (as stored) of the document's live mark; nullopt when it has
/// none. A mark whose server lock nobody holds is deleted (with the caller's
/// next commit) and does not count.
std::optional<QString> TableMarkOwner(TPodaciF& podaci, const QString& table, qint64 key);
/// The name of the server lock of a mark (before the database prefix of
/// db::NamedLock).
QString TableMarkLockName(const QString& table, qint64 key);

} // namespace shell
