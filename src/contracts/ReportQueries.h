#pragma once

namespace shell {
class TPodaciF;
}

namespace contracts {

// The queries the contract reports print from (their SQL is the report's,
// set when it opens them), with the calculated fields the reports rely on:
// a person's display name (first name, father's name in parentheses,
// surname), the net before deductions (`sumNetoBezOdbitka`: deductions plus
// net, summed exactly in cents), the net after them of the salary-principle
// lists (`NetoSaOdbitkom`) and the address line of the yearly sums
// (`komAdresa`).

/// Creates and registers `UgovoriAutori`, `UgovoriAutoriPeriod`,
/// `UgovoriAutoriPoj`, `UgovoriAutoriDUN`, `UgovoriAutoriSum`, `OPJ6`,
/// `OPJ6PIO`, `qOPJ`, `qPlateLicaIzv`, `qPlateLicaPeriodIzv` and `QUg`.
/// Call once per data module, after the persons under contract.
void CreateContractReportQueries(shell::TPodaciF& podaci);

} // namespace contracts
