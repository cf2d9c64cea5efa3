#pragma once

// Reports of the persons under contract over every calculation of the
// business year: the specifikacija of all of them ("Specifikacija (lica
// angazovana po ugovoru - cela godina)") and one person's contract payments
// (Ctrl+I of the persons list). Both read the lines of the contract kinds
// only (author fees, work and engagement contracts, the salary principle),
// so that a scholarship holder or a bonus of an employee who shares a
// person's code is never counted; amounts are summed exactly by the server
// and totalled in cents by the layout.

#include "platform/report/PageDocument.h"

#include <QString>

namespace shell {
class TPodaciF;
}

namespace collective {

/// The whole-year specifikacija: one row per person of status "autor" with
/// contract lines (a person without lines is not listed; one with lines of
/// several contracts once), under the title "Specifikacija  o primaocima
/// prihoda van radnog odnosa - svi ugovori (<year>.god.)". One grouped
/// query. Throws db::DbError.
report::PageDocument LayOutWholeYearSpecification(shell::TPodaciF& podaci, int year);

/// The title of the whole-year specifikacija of `year`.
QString WholeYearSpecificationTitle(int year);

/// The contract payments of person `code` (status "autor"): one row per
/// calculation line, by payment date, under "Izveštaj o obračunatim
/// ugovorima za lice " and `name`. Throws db::DbError.
report::PageDocument LayOutPersonContractPayments(shell::TPodaciF& podaci, const QString& code, const QString& name);

/// Lays the payments out under the hourglass and previews them (the modal
/// form "TIzvAutoriF" of the prompt seam).
void ShowPersonContractPayments(shell::TPodaciF& podaci, const QString& code, const QString& name);

} // namespace collective
