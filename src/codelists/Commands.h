#pragma once

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace codelists {

/// Connects the code-list commands (editors, pickers, constants, exports,
/// printouts) to the main window's menu items.
void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace codelists
