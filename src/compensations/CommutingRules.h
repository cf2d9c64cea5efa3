#pragma once

#include "compensations/RuleHelpers.h"

#include <QtGlobal>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace compensations {

/// The rules of commuting calculations, on the header dataset `NaknadeGla`
/// and its lines `NaknadeStavke`:
/// - a new header takes the user's defaults ("Zaglavlje JP"), today's date
///   and month, and the next calculation number of its kind, made good under
///   the series' named lock when it is saved;
/// - a header with requests (`RecFin`), a posted calculation (`RecFin3`) or,
///   for the other kinds, a calculated one (`obr`) is neither changed nor
///   deleted; a header with a later calculation of its month that has lines
///   is not deleted; a header goes together with its lines in one unit;
/// - a new line takes the user's defaults ("Stavke JP") and the month's
///   account; its amount is quantity x unit amount x rate; when saved it is
///   taxed (ComputeCommutingTax) with the month's constants, and the line,
///   its header's totals and `obr` = 1 commit together, as do a deleted line
///   and the totals.
void InstallCommutingRules(shell::TPodaciF& podaci, db::Dataset& header, db::Dataset& lines,
                           const CompensationEdition& edition);

/// Copies the lines of commuting calculation `source` into calculation
/// `target` ("Prepis Obračuna"): each line keeps its employee, amount,
/// source document, accounts, sources of financing, project and payment
/// account, takes the user's defaults for the rest, its number among the
/// employee's documents of the kind in the target's month and the amounts
/// and tax of those documents, and is taxed with that month's constants.
/// The lines and the target's totals commit together, the totals computed
/// once. Refused (nothing written) while the target's requests or posting
/// guard it or the defaults are missing. Returns the number of lines copied.
int CopyCommutingLines(shell::TPodaciF& podaci, qint64 target, qint64 source);

/// "Obračunaj" of the public-transport closing view: every line of
/// commuting calculation `header` taxed again (ComputeCommutingTax) with its
/// month's constants, and the header's totals and `obr` 1, in one unit
/// under its row lock. Refused (said once the unit is rolled back) when
/// calculated already, without lines, while its requests or its posting
/// guard it, or with an impossible rate. Answers true when calculated.
bool CalculateCommutingCalculation(shell::TPodaciF& podaci, qint64 header);

/// Lets the next change or deletion of header `record` through its guard
/// once: for a routine that sets the header's state flags itself. Another
/// header is guarded as always; the bypass is spent by the first check.
void SkipEditCheck(shell::TPodaciF& podaci, qint64 record);

} // namespace compensations
