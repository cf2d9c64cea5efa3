#include "shell/admin/Commands.h"

#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/admin/BackupCommands.h"

namespace admin {

void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    (void)podaci;
    (void)window;

    // Backup and restore, SQL tools, data repairs.
    installBackupCommands(podaci, window);
}

} // namespace admin
