#pragma once

// The header and lines of a collective run on the salary principle or of
// employees' bonuses, written as one calculation of `ugovorigl` and
// `ugovoristavke`.

#include "collective/runs/CollectiveRunData.h"

#include "contracts/CollectiveCommands.h"

#include <QString>

#include <vector>

namespace collective {

/// A person with the amounts of the line written for it.
struct CollectiveRunLine {
    CollectivePerson person;
    core::Money agreedNet; ///< the net the line was calculated from
    CollectiveLineAmounts amounts;
};

/// The amounts of every person of the configuration (nothing is written).
std::vector<CollectiveRunLine> CalculateCollectiveLines(CollectiveRunKind kind,
                                                        const CollectiveConfiguration& configuration,
                                                        const std::vector<CollectivePerson>& persons,
                                                        core::Edition edition);

/// The calculation as written.
struct CollectiveRunHeader {
    qint64 record = 0;
    qint64 number = 0; ///< `BrojObracuna`, counted per calculation kind
};

/// Writes the header with its number in the kind's series, one line per
/// person and the header's totals in one transaction on `c` (the series'
/// lock held to its commit; a deadlock retries the whole of it, so nothing
/// is written twice). The month is the choice's (1 to 12; the standard
/// edition stores it counted from 0, a bonus run the month of its date).
/// Throws db::DbError; nothing is left written then.
CollectiveRunHeader WriteCollectiveRun(db::Connection& c, CollectiveRunKind kind,
                                       const CollectiveConfiguration& configuration,
                                       const contracts::CollectiveChoice& choice,
                                       const std::vector<CollectiveRunLine>& lines, core::Edition edition);

} // namespace collective
