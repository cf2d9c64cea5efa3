#pragma once

#include "platform/core/Money.h"
#include "schema/KeptTable.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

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
/// key, however many requests draw on it. That key is the line's number in
/// one form (CommitmentLines.h): two more triggers on `prilogstavke` and
/// two on `prilogstavke6` (the changes, which name a line the same way) put
/// any writer's "1" or " 1" in it, and the count puts a year's stored lines
/// in it before it counts them.
///
/// The table is exact only while its triggers are there. The row with an
/// empty number and line (the mark) says so (KeptTable.h): a year whose
/// tables were moved in without the triggers (a restore, a new year) has no
/// mark until KeepTable() has counted it. A reader without the mark sums the
/// request lines instead.
inline const QString kDrawnAmountsTable = QStringLiteral("prilogpovuceno");

/// The kept table of the drawn amounts, its triggers and its count (see
/// KeptTable.h for how a year keeps it).
const KeptTable& DrawnAmountsTable();

/// The amount of the request line `row` (NEW, OLD or an alias) as the
/// drawn amounts count it: its stored value (three decimals) rounded to
/// cents, halves to even as the program rounds it; NULL counts as 0.
QString DrawnCentsSql(const QString& row);

/// A request line as its writer stored it in `prilogstavke`: the texts of
/// the commitment `number` and `line` it draws on (the line in its one
/// form, CommitmentLineKey()), and its amount in cents.
struct DrawnLine {
    QString number;
    QString line;
    core::Money amount;
};

/// Adds what `lines`, just written by a writer that keeps their drawn
/// amounts itself (KeptByWriter() for kDrawnAmountsTable), draw on their
/// commitment lines to the kept amounts: what the triggers would have added
/// line by line, one row per commitment line. A line on no commitment
/// (an empty number) draws on nothing. Throws db::DbError.
void AddDrawnLines(db::Connection& c, const std::vector<DrawnLine>& lines);

/// What the request lines of `database` (empty: the connection's own)
/// draw on line `line` of commitment `number`, in cents, read by its key
/// where the year keeps it exactly; nullopt where it does not (the caller
/// sums the lines). Read committed: what another workstation has not
/// committed is not counted, as in a sum. Throws db::DbError.
std::optional<qint64> KeptDrawnOnLine(db::Connection& c, const QString& database, const QString& number,
                                      const QString& line);

/// KeptDrawnOnLine() in two halves, for a caller that reads the kept amount
/// in one statement with its other reads: the select (one row, the columns
/// `marked` and `amount`) for a `number` that is not empty, and the answer
/// from the row's two values.
QString KeptDrawnOnLineSelect(const QString& database, const QString& number, const QString& line);
std::optional<qint64> KeptDrawnOf(const QVariant& marked, const QVariant& amount);

} // namespace schema
