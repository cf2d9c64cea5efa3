#pragma once

// The scholarship views of the payroll form: one caption per scholarship
// kind, opened from the scholarship menu.

#include <QString>

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace payroll {

class TZaradeF;

/// A scholarship kind and the caption of its view.
struct ScholarshipView {
    const char* kind;    ///< "ucenik", "student", "sportista"
    const char* caption; ///< "Stipendije (ucenici)", ...
    const char* reports; ///< the kind's word in its report captions: "(ucenici)"
    const char* menuItem;///< "Ucenici1", ...
};

/// The view of a caption; null for another caption.
const ScholarshipView* ScholarshipViewOfCaption(const QString& caption);

/// Opens (or brings forward) the scholarship view of `kind`: the views and
/// reports of the two other kinds close, the session's scholarship kind is
/// set, the holders' amounts of the header's month, the kind's calculations
/// and their totals are shown, and the buttons take the scholarship names.
TZaradeF* OpenScholarshipView(shell::TPodaciF& podaci, shell::TGlavnaF& window, const ScholarshipView& view);

/// The three calculation items of the scholarship menu.
void InstallScholarshipCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace payroll
