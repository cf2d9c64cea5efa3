#pragma once

#include <QString>

#include <optional>

namespace shell {
class TPodaciF;
}

namespace contracts {

/// Whether a step may run on a contract calculation: "generisanje" (its
/// Treasury requests), "placanje" (posting of its payment), "knjizenje"
/// (posting of the calculation) or "brisanje" (deletion of its requests).
/// Every other operation text is allowed at once, without reading anything.
///
/// The calculation is the current row of `UgovoriGlTable` (or `header`
/// when given). Its flags and lines are read from the database at the
/// moment of the question, not from the rows on screen; a live mark of the
/// calculation in `locktable` (shell::TableMarkOwner, table "ugovorigl")
/// stops every step, the asker's own mark too. Each check that fails shows
/// its message and every check runs, so one attempt may show two or three
/// messages; the answer is true only when none failed. Without a
/// calculation the answer is false and nothing is shown. Changes nothing
/// but a mark left by a session that is gone. Throws db::DbError when a
/// query fails.
///
/// @code
///   if (!contracts::CheckContractOperationAllowed(podaci, "generisanje"))
///       return;
/// @endcode
bool CheckContractOperationAllowed(shell::TPodaciF& podaci, const QString& operation,
                                   std::optional<qint64> header = std::nullopt);

} // namespace contracts
