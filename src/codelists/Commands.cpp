#include "codelists/Commands.h"

#include "codelists/CodeLists.h"
#include "edition/EditionPolicy.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

namespace codelists {

void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    CreateCodeListDatasets(podaci, window.policy().edition());
}

} // namespace codelists
