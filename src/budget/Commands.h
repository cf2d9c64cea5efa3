#pragma once

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace budget {

class TTabelaF;

/// Creates the budget frame's datasets and connects its commands to the
/// main window's menu items: the first entry of appropriations and quotas,
/// the set-up of the appropriations, the account re-posting and the request
/// lists of the request, commitment, appropriation, quota and draft menus.
void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

/// "Unos prvobitne aproprijacije" / "Unos prvobitne kvote": asks for the
/// budget line (program-budget edition: the line chooser; standard edition:
/// the functional classification), opens a first-entry window over `Apr` or
/// `Kvote` filtered to it and answers the window (null when cancelled).
TTabelaF* OpenFirstEntry(shell::TPodaciF& podaci, shell::TGlavnaF& window, bool quotas);

} // namespace budget
