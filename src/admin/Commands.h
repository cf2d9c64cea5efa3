#pragma once

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace admin {

/// Connects the administration commands (firms and years, options, backup,
/// users and rights, SQL tools, script imports, repairs) to the main
/// window's menu items.
void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace admin
