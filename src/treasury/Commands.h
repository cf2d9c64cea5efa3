#pragma once

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace treasury {

/// Connects the Treasury exchange, restitution and the request documents to
/// the main window: their menu items, the document page of the report
/// window and the print hand-over of the request lists.
void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace treasury
