#pragma once

#include <QString>

namespace shell {
class TPodaciF;
}

namespace collective {

/// "Ispis" of "Potvrda o placenom porezu po odbitku" in the standard
/// edition, from its own per-person sums: basis "01" the persons outside
/// employment (author contracts, their payouts and every other contract,
/// the last without unemployment), basis "02" the employees (compensations,
/// payouts of basis "02", foreign-currency salaries), each with gross and
/// recognised costs. One person (`personCode`, the person's `Sifra`) or,
/// with `allPersons`, one certificate per person, in one preview. Any other
/// basis does nothing. Returns the certificates laid out.
int PrintStandardCertificate(shell::TPodaciF& podaci, const QString& basisCode, const QString& personCode,
                             bool allPersons);

} // namespace collective
