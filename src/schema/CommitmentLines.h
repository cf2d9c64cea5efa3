#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace schema {

// A payment (kind 2) draws on a commitment line, and a change (kind 6)
// changes one, by the commitment's number (`BrojZahteva`) and the line's
// number as text (`PodRB`). Every check, lock and kept amount finds the
// line by that text, so a request line stores it in one form only: the
// line's number with two digits at least ("01" … "09", "10", "123"). A
// clerk's "1" or " 1" is that form's "01"; the year's triggers put any
// writer's digits in it (DrawnAmountsTable()).

/// The number of the commitment line that `podRb` names, as a clerk may
/// type it ("1", " 1", "01", "001"); nullopt for a text of anything but
/// digits and blanks around them, and for an empty one.
std::optional<qint64> CommitmentLineNumber(const QString& podRb);

/// The form a request line stores the number of a commitment line in.
QString CommitmentLineText(qint64 number);

/// `podRb` in that form when it names a line; any other text as it is.
QString CommitmentLineKey(const QString& podRb);

/// The same as an SQL expression of the text expression `podRb` (a column,
/// NEW.`PodRB`): digits and blanks around them become the stored form, any
/// other value (NULL included) stays as it is.
QString CommitmentLineKeySql(const QString& podRb);

// A commitment line changed (kind 6) counts, for the budget and for its
// payments, as its latest change says; its own amount counts only while no
// change names it. A second change of one line is refused where a clerk
// enters it, but a year may hold lines changed twice (written by an earlier
// version, an import or by hand): then the change saved last (the highest
// `Record`) is the line's state, and the earlier ones count for nothing.
// Whether a line is changed is read from the change lines themselves,
// never from a mark a writer sets and must remember to clear.
//
// In the conditions below `changes` is how the statement names the change
// table (`prilogstavke6`, or qualified with its database under a count's
// lock); its rows are named by the table's name, never by an alias, so
// that a count under LOCK TABLES may use them. `locking` reads the change
// lines under a shared lock, as a trigger must: a change line another
// workstation is writing at that moment is waited for, not missed.

/// Whether the change line `change` (a row of `prilogstavke6`: NEW, OLD or
/// an alias) names a commitment line: a commitment number and a line.
QString NamesCommitmentLineSql(const QString& change);

/// The condition that no change line names line `line` (a row of
/// `prilogstavke5`) of commitment `header` (its row of `priloggla5`).
QString CommitmentLineUnchangedSql(const QString& line, const QString& header, const QString& changes,
                                   bool locking);

/// The same for a report that reads many lines of the year at once, without
/// a lock: the condition that line `line` (a row of `prilogstavke5`) is not
/// among the commitment lines a change names. Those lines are found once
/// for the statement, from the change lines (a handful beside the
/// commitments' lines), where the condition above is asked line by line
/// (10,000 lines of one budget line: 78 ms more than none asked, as a set
/// nothing with no change line and 14 ms with 3,600).
QString CommitmentLineNotChangedSql(const QString& line);

/// A locked read that answers a row when a change line names a line of any
/// of the commitments numbered `numbers` (at least one; or, of a series' numbers, any
/// number between them), none when no change line names any: then every
/// line of those commitments counts. It reads, and locks, the change lines'
/// index over those numbers alone (that range).
QString ChangesOfCommitmentsSql(const QStringList& numbers);

/// The same for a statement that reads many lines at once: " left join" of
/// the change lines (named `alias`) that name line `line` of commitment
/// `header`, read under a shared lock, and the condition that none joined.
/// Asked line by line as a dependent subquery, the server read the
/// commitments whole and grouped them in a temporary table (5,000 lines in
/// 0.12 s, where the join takes 0.06 s).
struct UnchangedJoin {
    QString join;
    QString condition;
};
UnchangedJoin CommitmentLineUnchangedJoin(const QString& line, const QString& header, const QString& alias);

/// The condition that the change line `change` is its commitment line's
/// latest change: it names no line, or no change line saved after it names
/// the same one.
QString LatestCommitmentChangeSql(const QString& change, const QString& changes, bool locking);

/// The change table of `database` as a count reads it: each row with a
/// column `Najnovija`, 1 for the latest change of its commitment line (as
/// LatestCommitmentChangeSql() says), read once (a window over the table),
/// named as the table.
QString ChangesWithLatestSql(const QString& database);

} // namespace schema
