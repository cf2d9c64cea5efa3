#pragma once

#include "collective/reports/ReportSelectorState.h"

namespace collective {

// The contract reports of the selector's document page: each reads its own
// grouped query for the chosen calculation (never a list another window
// shows), lays out its layout and previews it. Without a calculation they
// refuse with "Ne postoji nijedan ugovor.\r\nOperacija otkazana.".

/// Sums per person and contract of the calculation: `RekapitulacijaZaposleni`
/// (author fees without the health columns, engagements with them) or
/// `RekapitulacijaDelo` (work contracts).
void PrintContractCollectiveRecap(SelectorRun& run);
/// One settlement page per line of the calculation (`autoriPojedinacno`,
/// `deloPojedinacno`).
void PrintContractPersonRecap(SelectorRun& run);
/// Income tax per municipality (`SpecPorPr`), all statuses or the chosen one.
void PrintTaxReturnSpecification(SelectorRun& run);
void PrintTaxReturnSpecificationByPio(SelectorRun& run);
/// The income-tax returns PP OPJ-6 and PP OPJ-2, per insurance status when
/// `CheckBox1` is ticked.
void PrintOpj6Form(SelectorRun& run);
void PrintOpj2Form(SelectorRun& run);
/// The PP OD return of the calculation.
void PrintContractOdForm(SelectorRun& run);
/// M-UN (one person) or M-UNK (more) of the persons of the chosen insurance
/// status; the region variants ask for the region first.
void PrintMunForms(SelectorRun& run);
/// The specifikacija of the M-UNK return.
void PrintMunkSpecification(SelectorRun& run);
/// Salary-principle and bonus calculations (`RekapZbirno`, `RekapPoj`,
/// `OPJstr1` of the salary-principle layout form).
void PrintSalaryPrincipleCollectiveRecap(SelectorRun& run);
void PrintBonusCollectiveRecap(SelectorRun& run);
void PrintSalaryPrinciplePersonRecap(SelectorRun& run);
void PrintSalaryPrincipleOpjForm(SelectorRun& run);

/// The refusal of a report without a calculation.
extern const char16_t* const kNoContract;

} // namespace collective
