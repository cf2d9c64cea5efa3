#pragma once

#include "collective/reports/ReportSelectorState.h"

namespace collective {

// The scholarship reports of the selector's document page for the chosen
// month of the window's kind (`scholarshipKind`). A month that is not
// calculated is refused with "Stipendija nije obračunata.\r\nOperacija
// otkazana."; without a month in the list with "Ne postoji nijedan obračun.".

/// The return "PP OPJ-8" of the month.
void PrintScholarshipOpj8Form(SelectorRun& run);
/// The specifikacija of the return by the holders' municipalities.
void PrintScholarshipOpj8Specification(SelectorRun& run);
/// The holders of the month by bank, titled by the kind and the month's name.
void PrintScholarshipBankRecap(SelectorRun& run);
/// The return "PP OPJ-8" of a work-contract calculation whose sub-kind has
/// the OPJ code "08".
void PrintContractOpj8Form(SelectorRun& run);

/// The bank recapitulation's title for a kind and a month's name.
QString ScholarshipBankRecapTitle(const QString& kind, const QString& month);

} // namespace collective
