#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Connection;
}

namespace schema {

/// What the requests draw on each commitment line, kept per line beside the
/// request lines: `prilogpovuceno` holds, per commitment number and line
/// (`BrojZahteva`, `PodRB` of `prilogstavke`), the sum of the lines' `Iznos`,
/// each rounded to cents as the program rounds it. Three triggers on
/// `prilogstavke` keep it in the writer's own transaction, whatever writes
/// the lines: the program's commands, the grids, an import, the closing of
/// a year, the administrator's SQL. A commitment line is then read by one
/// key, however many requests draw on it.
///
/// The table is exact only while its triggers are there. The row with an
/// empty number and line (the mark) says so: it is written last, under the
/// same table lock that made the triggers and counted the lines, and a year
/// whose tables were moved in without the triggers (a restore, a new year)
/// has no mark until KeepDrawnAmounts() has run. A reader without the mark
/// sums the request lines instead (DrawnOnLine).
inline const QString kDrawnAmountsTable = QStringLiteral("prilogpovuceno");

/// Makes `database`'s kept amounts exact: the table where it is missing, the
/// three triggers made anew, the amounts counted from `prilogstavke`, then
/// the mark; all under a write lock of both tables, so that no line is
/// written between the count and the triggers. The lock is waited for at
/// most `lockWaitSeconds`: a year a workstation holds open throws
/// db::LockConflict and keeps no mark (its readers sum). A database without
/// `prilogstavke` is left alone. Commits what the connection had open.
void KeepDrawnAmounts(db::Connection& server, const QString& database, int lockWaitSeconds = 1);

/// Drops `database`'s triggers and kept amounts, before its tables are moved
/// to another database (the server moves no table with triggers there).
void ForgetDrawnAmounts(db::Connection& server, const QString& database);

/// KeepDrawnAmounts() for the template `praznagodina` and every firm-year
/// database ("kor<firm>god<year>") on the server that lacks a trigger or the
/// mark; one statement finds them. A year held open (or one the login may
/// not make triggers in) is left for the next start and read by summing.
/// Returns the databases made exact.
QStringList KeepDrawnAmountsEverywhere(db::Connection& mysql, int lockWaitSeconds = 1);

/// What the request lines of `database` (empty: the connection's own)
/// draw on line `line` of commitment `number`, in cents, read by its key
/// where the year keeps it exactly; nullopt where it does not (the caller
/// sums the lines). Read committed: what another workstation has not
/// committed is not counted, as in a sum. Throws db::DbError.
std::optional<qint64> KeptDrawnOnLine(db::Connection& c, const QString& database, const QString& number,
                                      const QString& line);

} // namespace schema
