#include "codelists/Commands.h"

#include "codelists/CodeListCommands.h"
#include "codelists/CodeLists.h"
#include "codelists/EditorWiring.h"
#include "codelists/KonstanteF.h"
#include "codelists/PlanChoice.h"
#include "codelists/TreasuryExports.h"
#include "edition/EditionPolicy.h"
#include "shell/FilterDialogs.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

namespace codelists {

void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    CreateCodeListDatasets(podaci, window.policy().edition());
    // The list windows share the main window's column filter dialog.
    EditorContext::of(podaci).services.filterDialog = window.FilterF;
    // The plan chooser and the payroll lists of the module buttons.
    installModuleChoiceHooks(podaci, window);

    // Calculation constants and the Treasury exports of partners and accounts.
    installMonthlyConstantsCommands(podaci, window);
    installTreasuryExportCommands(podaci, window);

    // The lists of the code-list menu, each in its editor.
    installCodeListCommands(podaci, window);
}

} // namespace codelists
