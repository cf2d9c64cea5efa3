#include "admin/Commands.h"

#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "admin/KorisniciF.h"
#include "admin/ExcelImports.h"
#include "admin/FirIGodF.h"
#include "admin/BackupCommands.h"

namespace admin {

void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // Users and rights, the code-list copy, the chart and statement scripts.
    InstallUsersAndRightsCommands(podaci, window);
    // The Excel imports of partners, analytics and ledger items.
    installExcelImportCommands(podaci, window);
    // Firms and business years, the change of firm and year, the options.
    installFirmYearCommands(podaci, window);
    // Backup and restore, SQL tools, data repairs.
    installBackupCommands(podaci, window);
}

} // namespace admin
