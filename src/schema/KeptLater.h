#pragma once

// A bulk writer pays for the kept rows of the documents it writes once per
// kept row, not once per line: while it writes, the kept tables' row
// triggers on its documents' tables step aside for its session alone, and
// the documents' parts are then added to the kept tables, grouped, in the
// same unit, from the rows it wrote. The unit commits the documents and
// their kept parts together, or neither: a kill anywhere leaves every kept
// row equal to its sum.
//
// @code
//   db::Transaction unit(c);
//   schema::WriteKeptLater(c, {{u"priloggla1"_s, u"prilogstavke1"_s, u"RecFin"_s, u"g.GenBroj=7"_s}},
//                          [&] { writer.flush(); });
//   unit.commit();
// @endcode

#include "schema/KeptTable.h"

#include <functional>
#include <vector>

namespace db {
class Connection;
}

namespace schema {

/// Runs `write`, which writes the whole new `documents` (nothing else of
/// their tables) and reads no kept row of their tables back, on `c` inside
/// its open unit (db::Transaction) with the kept tables' row triggers on
/// the documents' tables stepped aside; then adds to every kept table what
/// the documents' conditions find after the write less what they found
/// before it. A kept table none of whose triggers the year has on the
/// documents' tables is not kept there (its table refused or taken away,
/// or the year not yet counted by a start): nothing is added to it. Where a
/// kept table cannot add a document's part itself
/// (KeptTable::documentPart), its triggers do, row by row, as without this
/// routine, and so they do outside a unit (db::Transaction, which rolls
/// back whole when anything fails). Throws whatever `write` or a statement
/// throws: the unit is then the caller's to roll back, and
/// the session's triggers are back before the exception leaves (a session
/// that cannot be told so is disconnected, which ends its unit).
///
/// May be nested in another on the same session (`write` calling it) on
/// other tables only: the session's variables are given back as the inner
/// one found them, so the outer's tables stay aside. Nested on one of the
/// outer's tables it throws std::logic_error before it writes anything:
/// both would add the inner one's rows.
void WriteKeptLater(db::Connection& c, const std::vector<KeptDocuments>& documents, const std::function<void()>& write);

/// The same for deleting whole `documents`: what they count is taken away
/// from every kept table first (their lines read under a shared lock, so
/// that no other workstation changes them before `remove` deletes them),
/// then `remove` deletes them with the triggers on their tables stepped
/// aside. Nested as WriteKeptLater() may be, and refused as it is.
void DeleteKeptLater(db::Connection& c, const std::vector<KeptDocuments>& documents,
                     const std::function<void()>& remove);

/// Whether the writer now running inside WriteKeptLater() on `c` adds the
/// part of the kept table `keptTable` of the lines it writes into the line
/// table `lines` itself, as it writes them (KeptDocuments::keptByWriter):
/// the year keeps that table on those documents and its triggers there step
/// aside. When false, the triggers or the grouped statements count the
/// rows, and the writer adds nothing.
bool KeptByWriter(db::Connection& c, const QString& keptTable, const QString& lines);

/// Whether the kept tables' row triggers on `table` step aside for `c`'s
/// session now (WriteKeptLater()): a kept row it reads then lacks what the
/// session wrote to `table` so far.
bool KeptLaterOn(db::Connection& c, const QString& table);

} // namespace schema
