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
//
// The rows that refuse an overrun (BudgetLimits.h) also read, under a
// shared lock held to the commit, every row of the budget line's codes of
// the five kinds the check adds up, whichever unit wrote them: a unit that
// wrote its own row of a line and then read the line's other rows met one
// that had taken those rows first and then read the first one's (a
// command's request line beside a journal's deletion, each taken in key
// order, at four and eight workstations). The rows a check reads, like the
// rows a line writes, are all of one functional classification (FK). So
// each FK has a gate, a row of kind kBalanceGate keyed by the FK as the
// columns compare it, and every unit that writes a balance row takes the
// gates of its rows' FKs before the first of them: the statements above
// take the gates of all their lines first, in one statement, in the order
// of the key; a line's triggers, a moved or deleted header's, a change
// line's and the grouped statements take theirs in the statement that
// writes the rows, ordered before them and after everything the statement
// reads, its header under a shared lock among them (a one-line unit's
// first balance write; nothing new for a unit that took them already), so
// that a header's lock comes before its lines' gates, as it does for a
// unit that writes or deletes a header first. A unit that writes the
// header after its lines (a request line's totals, a document's deletion)
// holds it for update before its first gate: a shared lock made exclusive
// after the gate would wait, holding the gate, for another unit's shared
// lock on the header. It cannot deadlock on these rows: the program's
// sessions read committed, where the server locks the rows a read finds
// and no gaps, so a lock on a balance row is taken only by a unit that
// holds that row's FK gate, and two units that want rows of one FK meet
// at its gate first. Whoever waits there holds no balance row yet, and
// gates are taken in the order of their keys, so no two units wait for
// each other in a circle. The gates are taken whether or not the session
// refuses an overrun: another workstation's may, and it reads this one's
// rows. They keep the refusal exact as well: whoever passes the gate of
// an FK sees every amount on its lines committed.
//
// Not covered: a unit that writes balance rows through several statements
// of its own, each taking its gates, where a later one reads a row that
// another unit holds while it waits for a gate the first holds (a bulk
// writer's second document part, several calls of the request writer); a
// header written after its lines' gates by a writer that does not hold it
// first; the commitment line a change line moves when it is of another FK
// than the change; and the frame's rows, which the check reads and which a quota or
// appropriation change locks before its trigger reads the line's rows.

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
