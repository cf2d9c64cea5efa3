#include "apps/common/ProgramHooks.h"

#include "codelists/Commands.h"
#include "shell/admin/Commands.h"

namespace app {

shell::StartupHooks ProgramHooks()
{
    shell::StartupHooks hooks = shell::SchemaStartupHooks();
    hooks.installCommands = [](shell::TPodaciF& podaci, shell::TGlavnaF& window) {
        admin::InstallCommands(podaci, window);
        codelists::InstallCommands(podaci, window);
    };
    return hooks;
}

} // namespace app
