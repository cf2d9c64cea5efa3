#pragma once

namespace shell {
class TPodaciF;
class TGlavnaF;
} // namespace shell

namespace app {

/// The contract recapitulations over a period: their menu items open the
/// report window's period page, whose "Ispis" prints the recapitulation of
/// the contract layout forms.
void InstallContractPeriodCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace app
