#include "codelists/Commands.h"

#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

namespace codelists {

void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    (void)podaci;
    (void)window;
}

} // namespace codelists
