#pragma once

// "Generisanje zahteva na osnovu naknade" and "Brisanje zahteva" of the
// compensation advances' page: on the current commuting calculation, or on
// the current business-trip, private-car or foreign per-diem document.

namespace compensations {

/// Installs the two commands as the page buttons' hooks of the commuting
/// calculations (contracts::PageArea::Compensation) and of the documents
/// (contracts::PageArea::CompensationItem), each after the page's guard of
/// its operation ("generisanje", "brisanje"): generation writes the current
/// row's requests and reopens its request list; deletion, after question
/// 1006, deletes them. Nothing happens while the list is empty. The
/// program's start-up calls it once.
void InstallCompensationPageCommands();

} // namespace compensations
