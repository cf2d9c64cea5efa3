#include "shell/admin/Commands.h"

#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/admin/FirmYearF.h"

namespace admin {

void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    (void)podaci;
    (void)window;

    installFirmYearCommands(podaci, window);
}

} // namespace admin
