#pragma once

// What the module buttons of the main window ask of the code lists: the
// choice of the program-budget plan and the datasets of the payroll module
// that exist so far.

#include <QString>

namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace codelists {

/// The plan chooser of "Programski budzet": the plans of the active firm's
/// direct user (catalogue `sifarnici` with their lines in `pb_sifarnik`),
/// offered through the prompt seam as a choice "Izaberite plan programskog
/// budzeta". Returns 1 with the chosen plan's `Record` in `chosenRecord`, or
/// 2 when the choice is cancelled.
int ChooseBudgetPlan(shell::TPodaciF& podaci, QString& chosenRecord);

/// Sets the module buttons' hooks of the main window: the plan chooser and
/// the payroll datasets by name (those registered in the central data
/// module, such as the compensation constants of the constants window).
void installModuleChoiceHooks(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace codelists
