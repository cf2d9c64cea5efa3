#pragma once

namespace shell {
class TPodaciF;
class TGlavnaF;
} // namespace shell

namespace app {

/// The contract recapitulations over a period: their menu items open the
/// report window's period page, whose "Ispis" prints the recapitulation of
/// the contract layout forms; the whole-year specifikacija of the author,
/// engagement and work-contract menus opens the statement page "3", whose
/// "Ispis" prints it. Also gives the persons list its Ctrl+I (a person's
/// contract payments).
void InstallContractPeriodCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace app
