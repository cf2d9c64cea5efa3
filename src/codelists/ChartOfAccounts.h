#pragma once

#include <QString>

namespace codelists {

// The chart of accounts (`konta`): datasets MyKonta (the edited chart),
// MyKonta2 (a second cursor), MyKontaZatv (account pairs under the current
// account) and MyKontoPrihod (revenue accounts under the current source of
// financing), created by CreateCodeListDatasets().
//
// Before an account is saved its code loses trailing zeros (4110000 -> 411)
// and is checked: codes of 2 to 5 digits need every shorter parent (message
// 2016), codes shorter than 6 digits must be synthetic (2019), a long
// analytic code may not sit under an analytic one, a long synthetic code
// needs its parent, a new long code may not lie above existing ones, a
// posted account keeps its type, and a foreign-currency account needs
// currency, rate and date (2012).

/// The code with trailing zeros removed, never shorter than one character.
QString StripTrailingZeros(const QString& konto);

/// `KomNaz` of an account: 2 x (length - 1) blanks, the code padded with
/// zeros to six characters, a blank and the name (upper case when synthetic).
QString AccountDisplay(const QString& konto, const QString& naziv, const QString& tipKonta);
/// `KomNaz1`: the padded code, a blank and the name.
QString AccountDisplayPlain(const QString& konto, const QString& naziv);

inline const QString kSynthetic = QStringLiteral("sinteticki");
inline const QString kAnalytic = QStringLiteral("analiticki");

} // namespace codelists
