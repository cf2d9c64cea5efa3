#pragma once

#include "collective/reports/ReportSelectorState.h"

#include <QString>

#include <vector>

namespace shell {
class TPodaciF;
class TGlavnaF;
} // namespace shell

namespace collective {

class TIzvestajMavoF;

/// The main-window menu items that open the report selector for the PPP
/// form, the withholding-tax certificate and the cost-compensation reports,
/// by component name.
std::vector<QString> PayoutReportItems();

/// Runs the entry of such an item: opens (or brings forward) the selector
/// under the entry's title and sets its page up. Null for an unknown item.
TIzvestajMavoF* OpenPayoutReport(shell::TPodaciF& podaci, shell::TGlavnaF& main, const QString& item);

/// Wires those items of the main window's menus.
void InstallPayoutReportCommands(shell::TPodaciF& podaci, shell::TGlavnaF& main);

/// A calculation is chosen in the window's list; otherwise
/// kNoCalculationChosen is shown and false returned.
bool CalculationChosen(const SelectorState& s);

// The preparations of the selector's dispatch table for these titles.
void RunPppForm(SelectorRun& run);
void RunPppCsv(SelectorRun& run);
void RunWithholdingCertificate(SelectorRun& run);
void RunCompensationPeriodRecap(SelectorRun& run);
void RunCompensationEmployeesRecap(SelectorRun& run);
void RunTreasuryRecap(SelectorRun& run);
void RunTripWorkbook(SelectorRun& run);
void RunCompensationEmployeeRecap(SelectorRun& run);
void RunTransportPayoutList(SelectorRun& run);
void RunCompensationOpj1Specification(SelectorRun& run);
void RunCompensationOpj1Form(SelectorRun& run);
void RunCompensationOpj1FormForPeriod(SelectorRun& run);
void RunCompensationOpj1SpecificationForPeriod(SelectorRun& run);

} // namespace collective
