#pragma once

// The collective run of work contracts ("delo"): one calculation of normed
// costs with a line for every person linked to a work-contract sub-kind,
// each line calculated by the work-contract rule.

#include "contracts/CollectiveCommands.h"
#include "contracts/LineCalculation.h"

#include "platform/core/Edition.h"

#include <QString>

#include <optional>
#include <vector>

namespace shell {
class TPodaciF;
}

namespace collective {

/// A person's line of the run as the grid shows it.
struct WorkContractRunLine {
    QString name;
    contracts::LineAmounts amounts;
};

/// What a run of work contracts wrote.
struct WorkContractRun {
    qint64 record = 0;
    std::vector<WorkContractRunLine> lines;
};

/// Runs the sub-kind of the choice: the contract constants must be set
/// (else message 2062 "Greska"); every person linked to the sub-kind gets a
/// line with the sub-kind's codes and the person's (else the sub-kind's)
/// amount and contract number, calculated as a work contract of normed
/// costs. The header, its lines and its totals are one transaction; a line
/// that cannot be calculated shows its refusal and nothing is written.
/// Nothing when refused. Throws db::DbError.
std::optional<WorkContractRun> RunWorkContracts(shell::TPodaciF& podaci, const contracts::CollectiveChoice& choice,
                                                core::Edition edition);

} // namespace collective
