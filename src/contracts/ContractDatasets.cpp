/*
 * Runs the creators of the contract datasets one after another on the same data module, code lists
 * first; only the code lists and the records depend on the edition.
 */
#include "contracts/ContractDatasets.h"

#include "contracts/ContractPostingLists.h"

#include "contracts/ContractCodeLists.h"
#include "contracts/ContractRecords.h"
#include "contracts/ReportQueries.h"
#include "contracts/ScholarshipDatasets.h"

namespace contracts {

void CreateContractDatasets(shell::TPodaciF& podaci, core::Edition edition)
{
    CreateContractCodeLists(podaci, edition);
    CreateContractRecords(podaci, edition);
    CreateContractPostingLists(podaci);
    CreateScholarshipDatasets(podaci);
    CreateContractReportQueries(podaci);
}

} // namespace contracts
