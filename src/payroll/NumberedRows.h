#pragma once

#include <QString>

#include <functional>

namespace db {
class Dataset;
}

namespace shell {
class TPodaciF;
}

namespace payroll {

/// Numbers a new row of `ds` in `column` among the rows `where` selects
/// (shell::NextNumber after `afterInsert` has run) and makes the number good
/// when the row is saved: the series' lock is taken in BeforePost and held
/// to the commit, and a number another workstation saved meanwhile gives
/// the row the next one (shell::SeriesNumber); `underLock`, when given,
/// runs then too, for a second number of the row that every writer of the
/// table takes under the same lock. The data module's commit convention is
/// kept.
void NumberNewRows(shell::TPodaciF& podaci, db::Dataset& ds, const QString& column, const QString& where,
                   std::function<void(db::Dataset&)> afterInsert,
                   std::function<void(db::Dataset&)> underLock = {});

} // namespace payroll
