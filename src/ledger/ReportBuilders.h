#pragma once

#include "platform/core/Edition.h"

namespace ledger {

/// Registers with the report window the builders of the ledger's control
/// reports by caption: daily turnover, open items and unbalanced posting
/// orders, the turnover and request breakdowns and the lists of
/// unfinished requests.
void RegisterLedgerReportBuilders(core::Edition edition);

} // namespace ledger
