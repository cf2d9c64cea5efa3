#pragma once

#include "payroll/PayrollKinds.h"

#include <QtGlobal>

namespace db {
class Connection;
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace payroll {

/// Gives the data module the payroll datasets: per kind the calculations
/// (`zaradeGla`, `PorGla`, `BolPreko30Gla`, `OdvojenZivotGla` on `zaradegla`)
/// and their lines (`zaradeStavke`, ... on `zaradestavke`, each a detail of
/// its header), with their rules:
/// - a posted calculation (`FinBroj` set) and its lines can be neither
///   edited nor deleted ("Ovaj obracun zarada je proknjizen u pomocnu
///   knjigu, ...");
/// - a calculation is deleted with its lines in one unit;
/// - a line saved or deleted and its header's totals (the sums of its line
///   kinds, exact in cents) commit together.
/// and the payouts outside contracts (CreatePayoutDatasets).
void CreatePayrollDatasets(shell::TPodaciF& podaci);

/// The kind's header and line datasets (null before CreatePayrollDatasets).
db::Dataset* HeaderDataset(shell::TPodaciF& podaci, const PayrollKind& kind);
db::Dataset* LinesDataset(shell::TPodaciF& podaci, const PayrollKind& kind);

/// Whether calculation `record` is posted (`FinBroj` set), as stored now.
bool CalculationPosted(db::Connection& budzet, qint64 record);

/// Sets the totals of calculation `record` to the sums of its lines by line
/// kind (NULL where a total has no line); the caller commits.
void UpdateCalculationTotals(shell::TPodaciF& podaci, const PayrollKind& kind, qint64 record);

} // namespace payroll
