#pragma once

#include <QString>

#include <vector>

namespace shell {
class TPodaciF;
class TGlavnaF;
} // namespace shell

namespace collective {

class TIzvestajMavoF;

/// The main-window menu items that open the report selector for the
/// contract reports, by component name.
std::vector<QString> ContractReportItems();

/// Runs the entry of a contract report item: opens (or brings forward) the
/// selector under the entry's title and sets it up. Null for an unknown
/// item.
TIzvestajMavoF* OpenContractReport(shell::TPodaciF& podaci, shell::TGlavnaF& main, const QString& item);

/// Wires the contract report items of the main window's menus.
void InstallReportSelectorCommands(shell::TPodaciF& podaci, shell::TGlavnaF& main);

} // namespace collective
