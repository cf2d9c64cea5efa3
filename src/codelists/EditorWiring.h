#pragma once

// Connects the hooks of the code-list editors to the routines of the program
// that serve them: the person and direct-user checks, the users page's
// commands, the list printout and workbook, the pickers of other lists. The
// editors themselves know none of these routines.

#include "codelists/ClassificationPickers.h"
#include "codelists/EditorContext.h"
#include "codelists/RoleRights.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace edition {
class Policy;
}
namespace shell {
class TFilterF;
class TPodaciF;
}

namespace codelists {

class TUniver1F;
class TUniver2F;

/// Sets the hooks of a single-list editor (once per editor; pickers it
/// creates are wired too): besides the checks and commands above, the
/// column filter of the grid titles, the sort order of Ctrl+O, kept in the
/// data module's settings file, and the account scheme of Ctrl+S. The editor's data module must outlive it.
void WireUniver1(TUniver1F& form);
/// Sets the hooks of a master-detail editor: the account picker of page
/// "1", the printout (F10) and the classification pickers of the detail
/// grid. The editor owns what is created for it.
void WireUniver2(TUniver2F& form, const edition::Policy& policy);

/// The single-list picker that the classification pickers show: a wired
/// TUniver1F configured by the request, shown modally; the picked values on
/// "Prenos", nullopt otherwise.
Univer1Picker MakeUniver1Picker(shell::TPodaciF& podaci, const edition::Policy& policy);
/// Sets the single-list picker and the analytics memory of this run.
void WireClassificationPickers(ClassificationPickers& pickers, shell::TPodaciF& podaci,
                               const edition::Policy& policy);

/// Prints a master-detail list (F10) with the code-list print form: the
/// detail rows under the master's name, titled by the caption.
void PrintUniver2List(TUniver2F& form);

/// The editor of the users administration ("Administracija korisnika
/// programa"): a wired TUniver1F on the users page over `MyKorisnici`
/// (made current by the caller). The caller owns it.
QWidget* CreateUsersEditor(shell::TPodaciF& podaci, const edition::Policy& policy);

} // namespace codelists
