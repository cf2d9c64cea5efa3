#include "codelists/Commands.h"

#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

#include "codelists/MonthlyConstants.h"
#include "codelists/TreasuryExports.h"

namespace codelists {

void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    (void)podaci;
    (void)window;

    // Calculation constants and the Treasury exports of partners and accounts.
    installMonthlyConstantsCommands(podaci, window);
    installTreasuryExportCommands(podaci, window);
}

} // namespace codelists
