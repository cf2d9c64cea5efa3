#pragma once

// The deletion of a compensation calculation's closing requests: one unit
// with the calculation's row locked and its flags read again, so a second
// workstation finds the step done and changes nothing.

#include <QtGlobal>

namespace shell {
class TPodaciF;
}

namespace compensations {

/// Deletes the closing requests of calculation `header` (back-link its kind
/// + "Zatv", "prevozZatv" for commuting, and its number: requests with and
/// without commitment and the commitments, with their lines) and clears its
/// `RecFinZatv`. Refused
/// when none were generated, while the refund is posted, and for a user
/// restricted to own documents when another prepared one of them. The
/// caller asks question 1006 first. Answers true when it deleted.
bool DeleteCommutingClosingRequests(shell::TPodaciF& podaci, qint64 header);

} // namespace compensations
