#pragma once

#include "schema/BudgetBalances.h"

#include <QString>

#include <vector>

namespace db {
class Connection;
}

namespace schema {

// A unit that writes several lines on budget lines takes the kept rows of
// those lines first, in one order, before its first write.
//
// Each line's triggers add it to two balance rows (BudgetBalances.h): the
// row of its whole budget line and the row of its account, source and FK.
// A row is locked from its first write to the unit's commit. Two units that
// wrote the same rows in opposite orders (a journal with a line on 423111
// and then one on 426111, another with the two the other way round; a
// request's lines deleted in the order they were entered) each held a row
// the other waited for, and the server broke the cycle by rolling one of
// them back: it was run again, and at four workstations some units met
// again on each of their reruns and reached the user.
//
// So a unit takes every balance row its lines count in before it writes
// one, in one statement, in the order of the table's key, and the rows of
// one line's own triggers come in that order as well (the row of the whole
// budget line, whose kinds are below those of the account and FK, before
// the other). Two units that want a row then meet on the first one they
// share and the second waits for the first to commit, holding nothing the
// first still needs. A row not there yet is made at 0 by the same
// statement, so that it is locked as well. The grouped statements of the
// bulk writers (AddBalanceLines(), the kept tables' document parts) write
// their rows in that order too.
//
// @code
//   db::Transaction unit(c);
//   schema::TakeKeptRowsOfStored(c, u"finstavke"_s, u"s.RecGla=17"_s);   // first
//   c.exec(u"delete from finstavke where RecGla=17"_s);
//   unit.commit();
// @endcode
//
// A single line needs none of this (its triggers take its two rows in the
// order of the key), nor does a unit whose triggers step aside for a
// grouped statement (WriteKeptLater()), nor a year without the balances'
// table (read by summing), where nothing is sent or taken. Throws
// db::DbError.

/// Takes the balance rows of the stored lines of `linesTable` that `where`
/// finds (a condition on the line `s` and its header `h`), as the unit that
/// is about to change or delete them; nothing for a table whose lines no
/// balance counts.
void TakeKeptRowsOfStored(db::Connection& c, const QString& linesTable, const QString& where);

/// Takes the balance rows of `lines` about to be written into `linesTable`
/// (their codes and dates only). One line, or lines that all count in the
/// same two rows, take nothing: their triggers take the rows in order.
void TakeKeptRows(db::Connection& c, const QString& linesTable, const std::vector<BalanceLine>& lines);

} // namespace schema
