#pragma once

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace budget {

/// Connects the main window's items that open the table window outside the
/// budget frame: the year-closing lists of the subsidiary and the general
/// ledger and "Pristupi administrator".
void InstallTableWindowCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace budget
