#pragma once

// The Treasury requests of a collective run on the salary principle or of
// employees' bonuses: every obligation of the calculation gets a
// commitment followed by the payment request that settles it.

#include "collective/runs/CollectiveRunData.h"

namespace contracts {
struct CalculationRef;
}

namespace shell {
class TPodaciF;
}

namespace collective {

/// The requests of the calculation `header` of the run: its lines (those
/// whose account is in the chart of accounts) grouped by their budget
/// classification and checked against the quotas and appropriations
/// first; then per group the contributions (salary principle), the income
/// tax and the health contributions (salary principle), and per person the
/// net, the reduction and the deduction (a bonus pays the net alone), each
/// above 0 after its commitment; a person's net at or below
/// `GranicaObaveza`, and so an employee's pension, gets none. Everything
/// is written in one transaction with the header's `RecFin` set to 1, under
/// the header's row lock: a calculation that has its requests already gets
/// none again. Answers true when requests were written; false when the
/// budget refused (its message shown) or nothing was due. Throws
/// db::DbError; nothing is left written then.
bool GenerateCollectiveRequests(shell::TPodaciF& podaci, CollectiveRunKind kind,
                                const CollectiveConfiguration& configuration, qint64 header,
                                core::Edition edition);

/// "Generisanje zahteva" of a salary-principle ("plate") or bonus
/// ("stimulacije") calculation of the calculation window: the requests a
/// run did not write (its second unit never ran: the program was ended, the
/// budget refused) are generated with the calculation's own configuration,
/// after the calculation's guard and under its mark. A calculation with
/// requests is refused by the guard. Answers true when requests were
/// written.
bool GenerateMissingCollectiveRequests(shell::TPodaciF& podaci, const contracts::CalculationRef& ref);

} // namespace collective
