#pragma once

#include "collective/reports/ReportSelectorState.h"

#include <vector>

namespace collective {

/// One row of the selector's dispatch: for an action, a test of the state
/// (the title family, the report name, the contract kind) and the
/// preparation it runs. The rows are tried in order; the first that
/// matches runs.
struct DispatchRow {
    SelectorAction action;
    bool (*matches)(const SelectorState& state);
    Preparation run;
};

/// The dispatch table of every report family the selector prints.
const std::vector<DispatchRow>& SelectorDispatch();

/// The preparation of the first row matching the action and the state;
/// null when none does (the click does nothing).
Preparation FindPreparation(SelectorAction action, const SelectorState& state);

} // namespace collective
