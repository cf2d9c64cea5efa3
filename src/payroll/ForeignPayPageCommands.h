#pragma once

// The buttons of the pages "Zahtevi i knjizenja" and "Obracun ugovora" in
// the window "Obracun deviznih zarada": generating the calculation's
// requests, posting the calculation and its payment, and undoing each, on
// the current calculation of the window's list after the guard of its step.

namespace payroll {

/// Installs the foreign-pay commands of the page buttons
/// (contracts::SetPageCommandHook): "Generisanje zahteva" writes the
/// requests of the net pay and of the cost kinds; "Knjiženje" asks the
/// liability date ("Datum obaveze:") and posts the calculation; "Knjiženje
/// plaćanja" asks the payment date ("Datum placanja:") and posts the
/// payment; "Brisanje zahteva" (after the guard and message 1006) deletes
/// the generated requests; the two unpostings (after message 1006) remove
/// the calculation's or the payment's journal. The program's start-up
/// calls it once.
void InstallForeignPayPageCommands();

} // namespace payroll
