#pragma once

namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace budget {

/// Connects the items of the "Obrasci" submenus of the request, commitment,
/// appropriation and quota menus: each opens the report window's document
/// page on its request kind (as "Ispis zahteva" of the kind's list does),
/// where the user finds a request by its number and prints its form.
void InstallPrintByNumberCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace budget
