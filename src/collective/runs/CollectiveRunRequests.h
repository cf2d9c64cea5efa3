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
/// classification; per group the contributions (salary principle), the
/// income tax and the health contributions (salary principle), and per
/// person the net, the reduction and the deduction (a bonus has no
/// reduction), each above 0 after its commitment, each paid from the
/// configuration's account its calculation's journal credits. A person's
/// net at or below `GranicaObaveza` (with its reduction and deduction), and
/// so an employee's pension, is requested without a commitment. Refused,
/// with nothing written, when a request would name no recipient or account
/// or be paid from an account the configuration leaves empty (the field
/// named), or when the budget refuses. The calculation's mark is held from
/// the first read to the commit (a calculation marked by another
/// workstation is refused, its owner named), and everything is written in
/// one transaction with the header's `RecFin` set to 1, under the header's
/// row lock; there the flags and the lines are read again: a calculation
/// requested or paid meanwhile, or a line saved meanwhile
/// (contracts::ChangedLinesRefusal), is refused and nothing is written.
/// Every message is shown once the mark and the locks are given back.
/// Answers true when requests were written; false after a refusal (its
/// message shown) or when nothing was due. Throws db::DbError; nothing is
/// left written then.
bool GenerateCollectiveRequests(shell::TPodaciF& podaci, CollectiveRunKind kind,
                                const CollectiveConfiguration& configuration, qint64 header,
                                core::Edition edition);

/// "Generisanje zahteva" of a salary-principle ("plate") or bonus
/// ("stimulacije") calculation of the calculation window: the requests a
/// run did not write (its second unit never ran: the program was ended, the
/// budget refused) are generated with the calculation's own configuration,
/// after the calculation's guard (GenerateCollectiveRequests takes its
/// mark). A calculation with requests is refused by the guard. Answers true
/// when requests were written.
bool GenerateMissingCollectiveRequests(shell::TPodaciF& podaci, const contracts::CalculationRef& ref);

} // namespace collective
