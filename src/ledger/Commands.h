#pragma once

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace ledger {

/// Gives the data module the ledger's datasets (journals of both books,
/// posting schemes, account re-posting pairs) with their rules, and connects
/// the journal views of both books and the workbook of the subsidiary
/// journal to their menu items. The ledger reports are not built yet
/// (app::NotYetBuilt).
void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace ledger
