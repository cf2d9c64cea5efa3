#pragma once

#include <QString>

#include <vector>

namespace shell {
class TPodaciF;
class TGlavnaF;
} // namespace shell

namespace collective {

class TIzvestajMavoF;

/// The items of the foreign-pay reports submenu (`ZarDev` › "Izvestaji").
std::vector<QString> ForeignPayReportItems();

/// Opens (or brings forward) the selector of a foreign-pay report item on
/// the list of calculations. Null for an unknown item.
TIzvestajMavoF* OpenForeignPayReport(shell::TPodaciF& podaci, shell::TGlavnaF& main, const QString& item);

/// Wires the foreign-pay report items of the main window's menus.
void InstallForeignPayReportCommands(shell::TPodaciF& podaci, shell::TGlavnaF& main);

} // namespace collective
