#pragma once

// The shape every step of the older closing view shares ("Obračunaj",
// "Akontacija = Potrošeno", "Briši obračun", the deletion of the closing's
// requests), whatever the kind of the calculation: one unit on the
// firm-year connection that reads the calculation's row (or its line's)
// under the row's lock, lets the step's own rules refuse or compute and
// write, and keeps the writes only when the step ends well. A second
// workstation waits for the lock and then finds the step done, so it
// changes nothing; a refusal is said once the unit is rolled back and the
// lock given back, never while another workstation waits for it.

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

namespace db {
class Connection;
}
namespace shell {
class TPodaciF;
}

namespace compensations {

/// The row a closing step locks: `Record` = `record` of `table`
/// ("naknadegla" for a calculation, "naknadestavke" for one of its lines),
/// read as the select list `columns`. The table and the columns are the
/// program's own texts, never a user's: they go into the statement as
/// they are.
struct ClosingRow {
    QString table;
    qint64 record = 0;
    QString columns;
    /// Said when the row is gone (deleted on another workstation); empty:
    /// the step ends without a word.
    QString whenGone = {};
};

/// The columns of `row` as stored, read under its lock when `forUpdate`
/// (inside the caller's unit); empty when the row is gone. The closings'
/// other commands (the whole calculation's requests, an advance item's
/// postings) read their rows through it too. Throws db::DbError.
std::optional<std::vector<QVariant>> ReadClosingRow(db::Connection& c, const ClosingRow& row, bool forUpdate);

/// Runs `step` on `row` in one unit, the hourglass on: the row's columns
/// are read under its lock (FOR UPDATE) and handed to `step` with the
/// connection. `step` answers whether to keep what it wrote. It refuses by
/// throwing ClosingRefused, or a rule it calls by throwing
/// std::invalid_argument: the text is said once the unit is rolled back.
/// RefuseOperation refuses too, having said its own. Answers true when the
/// unit committed. Throws db::DbError.
///
/// @code
///   RunClosingStep(podaci, {u"naknadegla"_s, header, u"coalesce(obr, 0)"_s},
///                  [&](db::Connection& c, const std::vector<QVariant>& row) {
///                      if (row[0].toInt() != 0)
///                          throw ClosingRefused(u"Ovaj obračun je generisan.…"_s);
///                      c.exec(u"update naknadestavke set …"_s);
///                      return true;
///                  });
/// @endcode
bool RunClosingStep(shell::TPodaciF& podaci, const ClosingRow& row,
                    const std::function<bool(db::Connection&, const std::vector<QVariant>&)>& step);

/// The lists of the closing view that a step changes (the calculations,
/// the closing's lines, the calculation's lines), refreshed where open,
/// each keeping its row: after a step committed.
void RefreshClosingLists(shell::TPodaciF& podaci);

} // namespace compensations
