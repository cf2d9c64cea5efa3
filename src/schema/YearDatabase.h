#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Connection;
}

namespace schema {

/// The code lists a new year takes with their rows from the previous year of
/// the same firm (lower case, as the server lists the tables): `sifrarnici`,
/// `sifrarnicistalni`, `zaposleni`, `imenikfirme`, `mydirkorisnici`,
/// `myindirkorisnici`.
const QStringList& YearCodeListTables();

/// True for a table of YearCodeListTables() (any case).
bool IsYearCodeList(const QString& table);

/// The chart of accounts and its pairing table (`konta`, `kontazatv`), which
/// come from the previous year only when the user agrees.
const QStringList& YearChartTables();

/// The question whose Yes brings the chart of accounts along.
inline const QString kChartQuestion = QStringLiteral("Da li zelite da prepisete kontni plan iz prethodne godine");

/// Where the rows of a new year come from: the previous year's database and
/// the tables whose rows it gives (any case); every other table, and every
/// table when `database` is empty, takes the rows of the template.
struct PreviousYear {
    QString database;
    QStringList tables;
};

/// What a new year takes from `database`: the code lists, and the chart
/// tables too when `withChart`. Both the first run and "Nova godina" use it,
/// so that a year is the same whichever of them opened it.
PreviousYear TakenFromPreviousYear(const QString& database, bool withChart);

/// Reports the progress of a build: steps done and the number of steps (one
/// per table of the template, and one for putting the tables in place).
/// Called with (0, n) before the first table and once after each step.
using BuildProgress = std::function<void(int done, int total)>;

/// The name of the database a year is assembled in before its tables move
/// into `target` ("kor1god2025_priprema").
QString StagingDatabaseName(const QString& target);

/// Builds the year database `target` on the server connection: every table
/// of the template `praznagodina` with the template's structure, its rows
/// from the template or, for the tables `previous` names, from the previous
/// year's database. A year built with the previous year's lists gets the
/// starting data it then lacks (StartingData.h), whatever came from where.
///
/// The tables are assembled in StagingDatabaseName(target) and then moved
/// into `target` by one RENAME TABLE, so `target` appears with all its tables
/// at once: a build that is cut short (a failure, a killed program) leaves at
/// most the staging database, which the next build removes first. Two builds
/// of the same year wait for each other (a named lock of the year).
///
/// `target` must not exist (the caller decides what an existing one means).
/// Errors: a statement the server refuses throws db::DbError after the
/// staging database was dropped again. A name that is not a plain
/// identifier throws std::invalid_argument.
void BuildYearDatabase(db::Connection& server, const QString& target, const PreviousYear& previous,
                       const BuildProgress& progress = {});

/// Drops what an unfinished build of `target` left behind; never throws (a
/// staging database that stays is dropped by the next build).
void DropStagingDatabase(db::Connection& server, const QString& target) noexcept;

} // namespace schema
