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

/// Rewrites `Iznos` (the sum of the lines) and `Validate` (no invalid line)
/// of the request `headerRecord` from its lines, in the open unit of
/// `budzet` (the caller commits), and shows them in the header dataset when
/// it stands on that request: a browsed header is posted as an internal
/// update, one being edited takes the values into its edit.
void updateRequestTotals(shell::TPodaciF& podaci, const RequestKind& kind, qint64 headerRecord);

/// Gives back the commitment lines that the kind-6 lines selected by
/// `column` = `value` (`RecFin` or `Record`) changed (`promena` 0), except
/// those another change line still names. In the caller's unit.
void releaseChangedCommitmentLines(shell::TPodaciF& podaci, const QString& column, qint64 value);
/// Marks the commitment line named by a kind-6 line as changed (`promena` 1).
void markChangedCommitmentLine(shell::TPodaciF& podaci, const QString& number, const QString& podRb);

/// Deletes the request `record` of `kind` with its lines and split rows (a
/// change request also frees the commitment lines it changed), in the
/// caller's transaction.
void deleteRequestRows(shell::TPodaciF& podaci, const RequestKind& kind, qint64 record);

void installHeaderRules(shell::TPodaciF& podaci, const RequestKind& kind, db::Dataset& header);
void installLineRules(shell::TPodaciF& podaci, const RequestKind& kind, db::Dataset& line,
                      const RequestEditionRules& rules);
void createSplitRows(shell::TPodaciF& podaci);

} // namespace requests::detail
