#pragma once

#include "platform/core/Edition.h"

#include <QString>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace codelists {

// Codes in use: before a row of a code list is deleted, its BeforeDelete
// looks for the code in the tables that refer to it and refuses with a
// message naming the first document or row found. Direct and indirect
// budget users, sources of financing and their sub-codes, functional
// classifications, sub-codes of economic classes and pension-insurance
// statuses are never deleted.

/// The fixed middle of the refusals: "] se  nalazi sifra koju zelite da obrisete."
inline const QString kCodeInUseMiddle = QStringLiteral("] se  nalazi sifra koju zelite da obrisete.");

/// The program-budget edition's refusal to delete a permanent employee.
inline const QString kPermanentEmployeesKept =
    QStringLiteral("Nije dozvoljeno brisati lica iz sifarnika stalno zaposlenih.\r\nOperacija otkazana.");

/// BeforeDelete of the permanent employees (`ZaposleniStal`): the
/// program-budget edition never deletes one (kPermanentEmployeesKept); the
/// standard edition refuses a code that a request names as its recipient
/// (`sifrakomitenta` of the headers of kinds 1, 2, 3, 5, 6) or a posting
/// line as its analytics (`sifproj`), with the message of the first found.
/// A refusal aborts silently (db::Abort) after its message.
void PermanentEmployeeBeforeDelete(shell::TPodaciF& podaci, core::Edition edition, db::Dataset& ds);

/// The program-budget edition's refusal to delete a person under contract.
inline const QString kContractPersonsKept =
    QStringLiteral("Nije dozvoljeno brisati iz sifarnika lica angazovanih po ugovoru.\r\nOperacija otkazana.");

/// BeforeDelete of the persons under contract (`ZaposleniAutori`): the
/// program-budget edition never deletes one (kContractPersonsKept); the
/// standard edition refuses a code that a request names as its recipient, a
/// line of a contract calculation pays ("U ugovoru broj [n], vrsta [kind]")
/// or a posting line carries as its analytics, with the message of the
/// first found, and deletes one that nothing uses.
void ContractPersonBeforeDelete(shell::TPodaciF& podaci, core::Edition edition, db::Dataset& ds);

/// BeforeDelete of the scholarship holders (`Stipendisti`), in both
/// editions: the checks of the recipients (requests, then posting lines).
void ScholarshipHolderBeforeDelete(shell::TPodaciF& podaci, db::Dataset& ds);

/// True when no line of the request kinds 1, 2, 3, 5 and 6 carries `value`
/// in the line column `column` (a plain identifier; anything else throws
/// std::invalid_argument); shows one message per kind that does.
bool CodeUsedInRequests(shell::TPodaciF& podaci, const QString& value, const QString& column);

} // namespace codelists
