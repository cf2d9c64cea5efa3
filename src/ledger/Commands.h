#pragma once

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace ledger {

/// Gives the data module the ledger's datasets (journals of both books,
/// posting schemes, account re-posting pairs) with their rules. The journal
/// windows and the ledger menus are not built yet (app::NotYetBuilt).
void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace ledger
