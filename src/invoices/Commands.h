#pragma once

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace invoices {

/// Connects the invoice module's menu `Fakturisanje` to the main window: the
/// invoice form, the code lists, the carry-over, the overview and the books.
void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace invoices
