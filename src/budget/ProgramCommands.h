#pragma once

// The program-budget commands of the main window: the module menu
// "Programski budzet" (code lists, plans, the plan browser) and the items of
// the code-list menu that open the same windows, with the copy of the
// previous year's projects into the list of old projects.

#include <QString>

namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace codelists {
class TUniver1F;
class TUniver2F;
} // namespace codelists

namespace budget {

class TPB_SifarnikF;

/// "Popis sifri programa": the programs in the single-list editor.
codelists::TUniver1F* OpenProgramCodes(shell::TPodaciF& podaci, shell::TGlavnaF& window);
/// "Popis starih projekata": the project codes of earlier years.
codelists::TUniver1F* OpenOldProjectsList(shell::TPodaciF& podaci, shell::TGlavnaF& window);
/// "Programski budzet - PLANOVI": the plans with their page "PB".
codelists::TUniver1F* OpenBudgetPlansList(shell::TPodaciF& podaci, shell::TGlavnaF& window);
/// Asks for a program ("Izaberite program"), then lists the projects
/// ("Popis projekata") or activities ("Programse aktivnosti") of its
/// functional classifications. Null when cancelled or refused.
codelists::TUniver2F* OpenProgramProjects(shell::TPodaciF& podaci, shell::TGlavnaF& window);
codelists::TUniver2F* OpenProgramActivities(shell::TPodaciF& podaci, shell::TGlavnaF& window);
/// Opens (or brings forward and rebuilds) the plan browser of the session's
/// plan; "Nije odabran nijedan programski period" when there is none.
TPB_SifarnikF* OpenPlanBrowser(shell::TPodaciF& podaci, shell::TGlavnaF& window);

/// The name of the previous year's database of firm `firm` among
/// `databases`: the first whose upper-case name begins with "KOR" + firm +
/// "GOD" and ends with the year before `year`; empty when none.
QString PreviousYearDatabase(const QStringList& databases, int firm, int year);

/// Copies the projects of the previous year into the old projects of the
/// active year, replacing an earlier copy; "Ne postoji prethodna godina"
/// when the server has no database of the previous year. Answers whether it
/// copied.
bool TransferOldProjects(shell::TPodaciF& podaci);

/// Creates the program-budget datasets and connects the commands to the
/// menu items (program-budget edition; the standard edition gets the
/// program codes' list and rules only).
void InstallProgramBudgetCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace budget
