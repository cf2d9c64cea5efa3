#include "treasury/Commands.h"

#include "shell/GlavnaF.h"

namespace treasury {

void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    (void)podaci;
    (void)window;
}

} // namespace treasury
