#pragma once

#include <QString>

#include <vector>

namespace shell {
class TPodaciF;
class TGlavnaF;
} // namespace shell

namespace collective {

class TIzvestajMavoF;

/// The scholarship report items of the submenus "Ucenici", "Studenti" and
/// "Sportisti" of the scholarship menu.
std::vector<QString> ScholarshipReportItems();

/// Runs the entry of a scholarship report item: the other two kinds'
/// scholarship windows close, the session's scholarship kind is set and the
/// selector opens (or comes forward) on the kind's months. Null for an
/// unknown item.
TIzvestajMavoF* OpenScholarshipReport(shell::TPodaciF& podaci, shell::TGlavnaF& main, const QString& item);

/// Wires the scholarship report items of the main window's menus.
void InstallScholarshipReportCommands(shell::TPodaciF& podaci, shell::TGlavnaF& main);

} // namespace collective
