#pragma once

// The closing of a whole compensation calculation in the older closing
// view: what was spent taken over from the advances, the calculation reset
// and its closing requests deleted. Each is one closing step
// (ClosingStep.h): the calculation's row locked and its flags read again,
// so a second workstation finds the step done and changes nothing.

#include <QString>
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

/// "Akontacija = Potrošeno" of the public-transport closing: every line of
/// commuting calculation `header` takes its advance (`Akontacija`) as what
/// was spent (`IznosUk`). Refused ("Ovaj obračun je generisan.…") once the
/// calculation is calculated. Answers true when it took the advances over.
bool TakeOverCommutingAdvances(shell::TPodaciF& podaci, qint64 header);

/// "Akontacija = Potrošeno" of the older closing view of business trips,
/// private cars and foreign per diems, on line `line` (a `naknadestavke` row
/// with its cost items) whose trip was just typed: the per diems' items
/// ("02NK", "06NK") take the trip's moments and places and as many days as
/// the trip began (a started day counts), a car's item ("05NK") its places
/// and the line's kilometres; then, except for a car, every item is spent
/// as advanced (its amount per unit the advance spread over its units, to
/// the cent, at the advance's rates), and the line's `IznosUk` is the sum of
/// its items, each to the cent. One closing step (ClosingStep.h) under the
/// line's row lock; refused, nothing written, the refusal said once the
/// unit is rolled back ("Obračun je već generisan.…" once the line is
/// calculated, no cost item, an item without units). Answers true when it
/// took the advances over.
bool TakeOverTripAdvances(shell::TPodaciF& podaci, qint64 line, const QString& kind);

/// Why the calculation of `header` may not be reset (read afresh): not
/// calculated, its closing requests, refund or calculation posted, or its
/// own requests made; empty when it may.
QString ClosingResetRefusal(shell::TPodaciF& podaci, qint64 header);

/// "Briši obračun" of the older closing view after question 1006: the
/// results of calculation `header` and of its lines cleared and `obr` 0, in
/// one unit under its row lock (the refusals of ClosingResetRefusal read
/// again there). Answers true when it reset.
bool ResetClosingCalculation(shell::TPodaciF& podaci, qint64 header);

} // namespace compensations
