#pragma once

// The one way a command writes whole requests: the generators of every
// subsystem, the list commands (a clone, a payment from a commitment, a
// transfer of drafts) and the imports. The window's line datasets are the
// other writer, and their before-post handlers check each line.
//
// A request line that uses a budget line (a payment without a commitment,
// a transfer, a commitment, a commitment's change) is written only once the
// budget check has let its amount through: what the command's own checks
// let through before (GroupsFitBudget, CheckQuotaAvailable, …; see
// TakeCheckedAmount) is taken first, and whatever they did not cover is
// checked here, on the amounts, codes and dates the rows themselves hold.
// So a generator that checks nothing is checked all the same, with the
// checks' own messages, and one that checked already is not checked twice.
//
// @code
//   requests::BudgetLineHold hold(podaci);          // the locks and the messages end last
//   requests::CommandNumbers numbers(podaci, u"priloggla5"_s);
//   db::Transaction unit(podaci.budzet);
//   const qint64 header = requests::WriteRequestHeader(podaci, u"priloggla5"_s, numbers.take() << more);
//   requests::WriteRequestLines(podaci, u"prilogstavke5"_s, {line});   // checked, or db::Abort
//   unit.commit();
// @endcode
//
// A refusal of the check is said once the caller's unit and the budget
// lines' locks are given back (the caller holds a BudgetLineHold, or a
// ui::MessagesAfterUnit of its own, from before its unit); the writer
// then throws db::Abort and the caller's unit rolls back whatever the
// command wrote.

#include "requests/lists/CommandRows.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}
namespace shell {
class TPodaciF;
}

namespace requests {

/// Writes one request header (a header table of kinds 1 to 8, plain or
/// qualified with its database) on the data module's `budzet`; answers its
/// key. Throws db::DbError.
qint64 WriteRequestHeader(shell::TPodaciF& podaci, const QString& table, const RowValues& row);
/// Writes the headers of `rows` in one statement and answers the columns
/// `returning` of each.
db::ResultSet WriteRequestHeaders(shell::TPodaciF& podaci, const QString& table, const RowBatch& rows,
                                  const QString& returning);

/// Writes request lines into the line table `table` (kinds 1 to 8) in one
/// statement, after the budget check of those that use a budget line (see
/// the top of this file); answers the key of the first. A line of a
/// payment or transfer takes its month from its header, which the command
/// has written before. Throws db::Abort after the check's refusal (nothing
/// written), db::DbError.
qint64 WriteRequestLines(shell::TPodaciF& podaci, const QString& table, const QList<RowValues>& rows);
qint64 WriteRequestLines(shell::TPodaciF& podaci, const QString& table, const RowBatch& rows);

/// Writes rows of requests that the Treasury has paid already, headers or
/// lines, in one statement: an opening balance taken over with its ledger
/// postings. The budget lines count them like any other, but no check
/// refuses them: they record what was spent, and the checks of every request
/// after them see it. `columns` names the columns ("recFin, iznos, …"),
/// each of `tuples` is one row's value list "(…)"; `returning` (SQL), when
/// given, is answered for every row written, else the first row's key.
/// Throws db::DbError. Only the opening balance's imports write so.
db::ResultSet WritePaidRequestRows(db::Connection& connection, const QString& table, const QString& columns,
                                   const QStringList& tuples, const QString& returning = {});

} // namespace requests
