#include "apps/common/ProgramHooks.h"

#include "codelists/Commands.h"
#include "budget/ProgramCommands.h"
#include "admin/Commands.h"
#include "shell/GlavnaF.h"
#include "admin/FirIGodF.h"
#include "admin/PromSifreF.h"

namespace app {

shell::StartupHooks ProgramHooks()
{
    shell::StartupHooks hooks = shell::SchemaStartupHooks();
    // The first run shows the firm and year form, whose "Nova godina" runs
    // the set-up.
    hooks.firstRun = [](shell::TPodaciF& podaci, shell::TGlavnaF& window) { admin::RunFirstRunForm(podaci, window); };
    hooks.installCommands = [](shell::TPodaciF& podaci, shell::TGlavnaF& window) {
        admin::InstallCommands(podaci, window);
        codelists::InstallCommands(podaci, window);
        budget::InstallProgramBudgetCommands(podaci, window);
    };
    // The login's choice of firm and year when the last ones cannot be opened.
    hooks.chooseFirmYear = [](shell::TPodaciF& podaci, shell::TGlavnaF& window) {
        admin::TFirIGodF form(podaci, &window, &window);
        return form.showLoginChoice();
    };
    // The password dialog of a user who must choose a new password.
    hooks.changePassword = admin::AskPasswordChange;
    return hooks;
}

} // namespace app
