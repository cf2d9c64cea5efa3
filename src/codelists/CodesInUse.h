#pragma once

#include <QString>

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

/// True when no line of the request kinds 1, 2, 3, 5 and 6 carries `value`
/// in the line column `column` (a plain identifier; anything else throws
/// std::invalid_argument); shows one message per kind that does.
bool CodeUsedInRequests(shell::TPodaciF& podaci, const QString& value, const QString& column);

} // namespace codelists
