#pragma once

// The employee's own inputs of a foreign-pay calculation as the program
// names them: the captions of the coefficients on the foreign-pay group of
// the employee's card (the calculation's refusals name them in lower case),
// and the refusal of a coefficient or an exchange rate typed at or below
// zero, which would pay a negative net. A value below zero is refused by the
// data layer whichever window stores it (db/NonNegativeColumns.h); these
// refuse zero as well where the clerk types it.

#include <QString>
#include <QVariant>

namespace db {
class Field;
}

namespace codelists {

inline constexpr const char16_t* kForeignCoefficientCaption = u"Devizni koeficijent";  ///< dblKoef
inline constexpr const char16_t* kPointValueCaption = u"Devizni koeficijent 2";        ///< dblKoefDev2
inline constexpr const char16_t* kDinarCoefficientCaption = u"Dinarski koeficijent";   ///< dblKoefDin

/// The refusal of `value` typed into the box captioned `caption` when it is
/// at or below zero ("Polje „Kurs” mora biti veće od nule."); empty for a
/// value above zero or no value (a box cleared is not entered).
QString PositiveValueRefusal(const QString& caption, const QVariant& value);

/// Makes `field` refuse, as it is set, a value PositiveValueRefusal refuses
/// (db::DbError with its text): the edit or the grid cell shows the refusal
/// and keeps the value it had.
void RefuseValuesNotAboveZero(db::Field& field, const QString& caption);

} // namespace codelists
