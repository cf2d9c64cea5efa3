#pragma once

// The program-budget datasets of the central data module: the code lists of
// programs, program activities and old projects (firm-year database), the
// plans, plan items, planned appropriations and planned expenditures
// (catalogue), the pickers of the classification and of the accounts, and
// the execution queries of the plan browser.

#include "requests/data/DraftSession.h"

#include <QString>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace budget {

/// The rules of the program codes (`MySifrePrograma`, created with the code
/// lists): numbering and code of width 4, notes, commit, the twin refreshed
/// after a post; deleting a program is always refused ("Nije dozvoljeno
/// brisanje."). Both editions keep the list.
void InstallProgramCodeRules(shell::TPodaciF& podaci);

/// Creates and registers the program-budget datasets with their event rules
/// (program-budget edition; the code lists must exist already). Call once
/// per data module.
///
/// Event rules, beyond the common ones (new row: list tag and next main
/// number, code composed with width 4; insert note before the post, commit
/// after it):
/// - `tabPB_PA`: after each post a plan-less item (DK, FK, program,
///   activity) goes into `pb_sifarnik`; deleting an activity first withdraws
///   (`blnAktivan`=0) its items in every plan of the same direct user,
///   classification and program.
/// - `tabPB_Periodi`: a new plan runs from the active year for three years
///   with expenditure level 4; saving it makes it the session's plan;
///   deleting it first withdraws its items.
/// - `tabPB_Aproprijacije`, `tabPB_RashodiPlan`: amounts are stored in whole
///   units; a post of a planned expenditure reopens the sums by source.
void CreateProgramBudgetDatasets(shell::TPodaciF& podaci);

using requests::ActiveDirectUser;

/// Planned amounts are kept in whole units (halves away from zero, as the
/// database stores them).
double WholeUnits(double amount);

} // namespace budget
