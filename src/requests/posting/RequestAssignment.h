#pragma once

// The commands of the account-assignment window on the whole request:
// removing one line's assignment and concluding the assignment of the
// request. Each runs in one transaction that holds the request's header
// row, so two workstations never interleave them.

#include <QtGlobal>

namespace shell {
class TPodaciF;
}

namespace requests {

/// Ctrl+Del: the line's split rows go and it is unassigned again; refused
/// with a message while the whole request is assigned, nothing for a line
/// that is not assigned. True when the assignment was removed.
bool RemoveLineAssignment(shell::TPodaciF& podaci, int kind, qint64 header, qint64 line);

/// F5: asks (1018), refuses an assigned request (2074) and one with
/// unassigned lines (2081), else marks the lines and the request assigned.
/// True when the request is now assigned by this command.
bool ConcludeAssignment(shell::TPodaciF& podaci, int kind, qint64 header);

} // namespace requests
