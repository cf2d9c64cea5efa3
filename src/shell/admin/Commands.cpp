#include "shell/admin/Commands.h"

#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/admin/Users.h"

namespace admin {

void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    (void)podaci;
    (void)window;

    // Users and rights, the code-list copy, the chart and statement scripts.
    InstallUsersAndRightsCommands(podaci, window);
}

} // namespace admin
