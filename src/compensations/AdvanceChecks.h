#pragma once

// What the advance calculation window checks before it accepts a commuting
// header, a commuting line or a per-employee advance, and the guards that
// the request and posting commands of its tabs ask first.

#include "platform/core/Edition.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace compensations {

/// What an advance window was opened for (`CompensationPageKind`): one bit
/// per kind; 0 for a window opened without one.
enum AdvancePageKind : int {
    kPublicTransportPage = 1,
    kBusinessTripPage = 2,
    kPrivateCarPage = 4,
    kForeignPerDiemPage = 8,
};

/// The names of the codes of a commuting header, line or advance row as the
/// page shows them beside the codes, by the code's field: the indirect user
/// (`IK`), the certifying and approving persons (`Overava`, `Odobrava`), the
/// employee (`SifraZaposlenog`, "Ime Prezime"), the country (`SifraDrzave`),
/// the functional classification (`FK`) and whatever ContractLineNames names
/// (economic sub-code, source and sub-source, project, payment code). A code
/// that is empty or not in its list has an empty name.
QHash<QString, QString> AdvanceCodeNames(shell::TPodaciF& podaci, const db::Dataset& row, core::Edition edition);

/// The claim account an advance of compensation kind `kind` is paid to the
/// employee on: 122142 for foreign per diems, 122141 otherwise.
QString AdvanceClaimAccount(const QString& kind);

/// The line refusing an advance of compensation kind `kind` for permanent
/// employee `employee` whose municipality of residence is empty or not in
/// the municipalities' list: the income tax of the compensation is paid to
/// that municipality, and its closing could not request it. Names the
/// employee and where the municipality is entered; empty when the employee
/// has one (or is not a permanent employee: the row's own check names that).
QString EmployeeMunicipalityGap(shell::TPodaciF& podaci, const QString& employee, const QString& kind);

/// The checks of a commuting header before it is accepted: the first failing
/// one's message, empty when it may be accepted. `caption` is the window's
/// (the document date is asked in the trip and foreign per-diem windows).
QString AdvanceHeaderRefusal(shell::TPodaciF& podaci, const db::Dataset& header, const QString& caption,
                             core::Edition edition);
/// The checks of a commuting line (chosen kind "prevoz"); `pageKind` as
/// above (the employee is asked on the commuting page only): every field
/// missing, each a line naming it by its label on the page.
QStringList AdvanceLineGaps(shell::TPodaciF& podaci, const db::Dataset& line, int pageKind, core::Edition edition);
/// The refusal naming them all, then "Operacija otkazana."; empty when none.
QString AdvanceLineRefusal(shell::TPodaciF& podaci, const db::Dataset& line, int pageKind, core::Edition edition);
/// The same for an advance row of any other chosen `kind` ("devizne" also
/// asks the country and its currency).
QStringList AdvanceItemGaps(shell::TPodaciF& podaci, const db::Dataset& item, const QString& kind,
                            core::Edition edition);
QString AdvanceItemRefusal(shell::TPodaciF& podaci, const db::Dataset& item, const QString& kind,
                           core::Edition edition);

/// Whether `operation` ("generisanje", "placanje", "knjizenje", "brisanje")
/// may run on the current commuting header of `headers`: its flags read
/// afresh by its key. A refusal shows its messages (two may follow each
/// other) and answers false; an empty list answers false without a message;
/// any other operation text answers true.
bool CheckCompensationOperationAllowed(shell::TPodaciF& podaci, const db::Dataset* headers,
                                       const QString& operation);
/// The same for the current advance row of `items` under the permanent
/// employees `employees` ("knjizenje" and any other text answer true).
bool CheckCompensationItemOperationAllowed(shell::TPodaciF& podaci, const db::Dataset* employees,
                                           const db::Dataset* items, const QString& operation);

} // namespace compensations
