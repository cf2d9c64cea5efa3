#pragma once

// The advance-closing views of the payroll form: one caption per
// compensation kind, opened from the "Zatvaranje akontacija" item of the
// kind's menu.

#include <QString>

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace payroll {

class TZaradeF;

/// A compensation kind and the caption of its closing view.
struct ClosingView {
    const char* kind;     ///< "prevoz", "put", "automobil", "devizne"
    const char* caption;  ///< "Zatvaranje akontacija (javni prevoz)", ...
    const char* menuItem; ///< "Zatvaranjeakontacija21", ...; null: no item view (public transport)
    const char* olderItem; ///< "Zatvaranje akontacija staro" beside it: "Zatvaranjeakontacijastaro1", ...
    /// The evidence accounts are read and the OPJ date can be changed
    /// (business trips and foreign per diems).
    bool tripDates;
};

/// The view of a caption; null for another caption.
const ClosingView* ClosingViewOfCaption(const QString& caption);

/// Opens (or brings forward and sets up again) the closing view of a kind:
/// the permanent employees above, their items of the view's kind below with
/// their marks, the calculation edits, the requests and the two postings on
/// their pages, the search over the employees.
TZaradeF* OpenClosingView(shell::TPodaciF& podaci, shell::TGlavnaF& window, const ClosingView& view);

/// Opens the older closing view of a kind under the same caption: the
/// kind's calculations above and their lines below, the closing's requests
/// generated and deleted for a whole calculation.
TZaradeF* OpenCalculationClosingView(shell::TPodaciF& podaci, shell::TGlavnaF& window, const ClosingView& view);

/// The three "Zatvaranje akontacija" items of the compensation menus and
/// the four "Zatvaranje akontacija staro" items beside them (public
/// transport has the older one only).
void InstallClosingCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace payroll
