#pragma once

#include <QString>

namespace payroll {
class TZaradeF;
struct PayrollKind;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace ledger {

/// The component names of the menu items of the subsidiary ledger's
/// "Zarade" submenu, one per payroll kind, in the order of
/// payroll::PayrollKinds().
extern const char* const kPayrollMenuItems[4];

/// Opens the payroll posting form of `kind` (its caption, one window per
/// caption) or brings the open one forward, and configures it: the kind's
/// calculations and lines bound, the totals bound and labelled for the
/// kind (the compensations show nine of the twelve), the first page alone,
/// captioned "Popunite iznose po kontima". Returns the form.
payroll::TZaradeF* OpenPayrollPosting(shell::TPodaciF& podaci, shell::TGlavnaF& window,
                                      const payroll::PayrollKind& kind);

} // namespace ledger
