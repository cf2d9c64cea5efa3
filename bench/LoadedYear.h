#pragma once

// A year as loaded as a busy direct budget user's: the subsidiary ledger's
// lines in journals of a thousand lines, the request lines that draw on the
// budget (commitments, payments without commitment, transfers, commitment
// changes) and 2,001 budget lines with their quotas and appropriations,
// spread as real years are: a few economic classes hold most lines (salaries
// 411 a quarter, material 423 an eighth), a tenth of the ledger's lines are
// posted directly, the rest come from requests. The rows are drawn from a
// seed, so that every run of a bench loads the same year.
//
// The budget line the benches check and write on, kLoadedLine, is the
// year's heavy line (423, FK 130, program 0701, activity 0001, no project,
// source "01"): 60 % of each table's lines sit on five budget lines, and it
// holds 16 % of the ledger's lines, commitments, transfers and changes and
// 40 % of the payments without commitment (at 1,000,000 ledger lines 16,000
// direct ledger lines, 16,000 payment lines, 9,600 commitment lines).
// kLightLine is another line of its class, holding what the spread gives it.
// Their quotas and appropriations are large enough for every bench.

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace bench {

/// The loaded year's size: BRENVIK_BENCH_YEAR (ledger lines; `--year=N` on a
/// bench's command line sets it), else 0, the empty year the benches were
/// first written for.
qint64 loadedYearLines();

/// A budget line's codes. The first of the hundred lines of every class
/// carries the codes of the line a bench writes on (kLoadedLine unless it
/// says otherwise), so that its commands draw on a line that holds its
/// class's share of the year.
struct LoadedLine {
    QString account = QStringLiteral("423");
    QString fk = QStringLiteral("130");
    QString program = QStringLiteral("0701");
    QString activity = QStringLiteral("0001");
    QString project;
};
inline const LoadedLine kLoadedLine;
/// A light line of the same class: the second of its hundred lines.
inline const LoadedLine kLightLine{QStringLiteral("423"), QStringLiteral("130"), QStringLiteral("0701"),
                                   QStringLiteral("0002"), QString()};

/// The line a bench's commands write on: kLightLine when
/// BRENVIK_BENCH_LINE is "light" (`--line=light` on a bench's command line),
/// else the heavy kLoadedLine.
const LoadedLine& benchLine();

/// Fills `database` (a year of godina.sql with no rows in the tables named
/// below) with `ledgerLines` ledger lines in journals of 1,000 (`finglava`,
/// `finstavke`), 6 % as many commitment lines in commitments of ten
/// (`priloggla5`, `prilogstavke5`), 4 % payment lines without commitment two to
/// a request (`priloggla1`, `prilogstavke1`), 0.5 % each transfers
/// (`priloggla3`, `prilogstavke3`) and commitment changes (`priloggla6`,
/// `prilogstavke6`), dated over the working days of 2024 (none on a Saturday
/// or Sunday), and the 2,001 budget lines' quotas (`kvote`) and
/// appropriations (`aproprijacije`); then analyzes the tables. Uses the
/// server's sequence tables: one statement per table.
/// `line`: the codes of the first line of each class (see LoadedLine).
/// Remembers each table's last key for keptRows().
void fillLoadedYear(db::Connection& admin, const QString& database, qint64 ledgerLines,
                    const LoadedLine& line = kLoadedLine, quint32 seed = 2024);

/// The last key of `table` that fillLoadedYear() wrote in this run (0 for a
/// table it did not fill, or on the empty year): a bench's own rows follow it.
qint64 keptRows(const QString& table);

/// "Record>N" for `table` (with `alias.` in front when given): a bench's
/// own rows, the loaded year's left out.
QString afterKept(const QString& table, const QString& alias = {});

/// Removes the rows of `table` (in the connection's database) that follow
/// `lastKey` and lets the key count on from there again, so that a bench's
/// rows are written under the same keys run after run. Posted journals go
/// as their posting's undo takes them away (schema/RowRefusals.h).
void removeRowsAfter(db::Connection& c, const QString& table, qint64 lastKey);

/// Deletes the rows of `tables` of `database` that follow the loaded year's
/// (every row on the empty year), as the programs that wrote them take them
/// away: the posted journals as their posting's undo does, the payments
/// before the commitments they draw on.
void removeBenchRows(db::Connection& c, const QString& database, QStringList tables);

} // namespace bench
