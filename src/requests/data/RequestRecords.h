#pragma once

// Routines of the request records shared between their source files.

#include "requests/data/RequestDatasets.h"
#include "requests/data/RequestKinds.h"

#include <QDate>
#include <QString>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace requests::detail {

/// The text of a field of the current record; empty when there is no such field.
QString fieldText(const db::Dataset& ds, const QString& field);
/// Today by the data module's clock.
QDate today(shell::TPodaciF& podaci);
/// The business year of the session.
int activeYear(shell::TPodaciF& podaci);

/// Holds the request `headerRecord` of `kind` for the open unit of `budzet`
/// (its row read for update), before any of its lines is written or
/// deleted: the unit writes the header last (its totals, or its deletion),
/// and a header locked only when it is written would be locked after the
/// gates and balance rows the lines' triggers take (schema/KeptRowsFirst.h),
/// as a lock shared with another unit that it then waits to make exclusive.
void holdRequest(shell::TPodaciF& podaci, const RequestKind& kind, qint64 headerRecord);

/// Rewrites `Iznos` (the sum of the lines) and `Validate` (no invalid line)
/// of the request `headerRecord` from its lines, in the open unit of
/// `budzet` (the caller commits), and shows them in the header dataset when
/// it stands on that request: a browsed header is posted as an internal
/// update, one being edited takes the values into its edit.
void updateRequestTotals(shell::TPodaciF& podaci, const RequestKind& kind, qint64 headerRecord);

/// Deletes the request `record` of `kind` with its lines and split rows, in
/// the caller's transaction. (A commitment line a deleted change named is
/// unchanged again by the rows themselves: schema/CommitmentLines.h.)
void deleteRequestRows(shell::TPodaciF& podaci, const RequestKind& kind, qint64 record);

void installHeaderRules(shell::TPodaciF& podaci, const RequestKind& kind, db::Dataset& header);
void installLineRules(shell::TPodaciF& podaci, const RequestKind& kind, db::Dataset& line,
                      const RequestEditionRules& rules);
void createSplitRows(shell::TPodaciF& podaci);

} // namespace requests::detail
