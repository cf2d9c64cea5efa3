#pragma once

namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace budget {

/// Connects the request-list items of the request, commitment,
/// appropriation, quota and draft menus to the request lists: each opens
/// its list (requests::OpenRequestList) under the hourglass.
void InstallRequestListCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace budget
