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

namespace app {

/// The payroll posting forms of the subsidiary ledger's "Zarade" submenu:
/// each menu item opens the form of its kind (OpenPayrollPosting).
void InstallPayrollPostingCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

/// Opens the payroll posting form of `kind` (its caption, one window per
/// caption) or brings the open one forward, and configures it: the kind's
/// calculations and lines bound, the totals bound and labelled for the
/// kind (the compensations show nine of the twelve), the first page alone,
/// captioned "Popunite iznose po kontima". Returns the form.
payroll::TZaradeF* OpenPayrollPosting(shell::TPodaciF& podaci, shell::TGlavnaF& window,
                                      const payroll::PayrollKind& kind);

} // namespace app
