#include "codelists/Commands.h"

#include "codelists/CodeListCommands.h"
#include "codelists/CodeLists.h"
#include "codelists/MonthlyConstants.h"
#include "codelists/TreasuryExports.h"
#include "edition/EditionPolicy.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

namespace codelists {

void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    CreateCodeListDatasets(podaci, window.policy().edition());

    // Calculation constants and the Treasury exports of partners and accounts.
    installMonthlyConstantsCommands(podaci, window);
    installTreasuryExportCommands(podaci, window);

    // The lists of the code-list menu, each in its editor.
    installCodeListCommands(podaci, window);
}

} // namespace codelists
