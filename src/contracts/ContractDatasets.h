#pragma once

#include "platform/core/Edition.h"

namespace shell {
class TPodaciF;
}

namespace contracts {

/// Creates and registers every dataset of the contracts with natural
/// persons: their code lists and persons (ContractCodeLists.h), the
/// calculation records (ContractRecords.h) and the scholarship data
/// (ScholarshipDatasets.h). Call once per data module, after the code lists.
void CreateContractDatasets(shell::TPodaciF& podaci, core::Edition edition);

} // namespace contracts
