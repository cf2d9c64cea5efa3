#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace db {

/// The caption by which a refusal names column `column` of `table` when a
/// value below zero is to be stored in it; empty when the column may hold
/// one. These are the rates, bases, amounts, hours, years and instalments of
/// the cards and constants of pay, contracts, scholarships, compensations and
/// foreign pay: below zero each would turn into its opposite (a supplement
/// taken off the pay, a deduction or an instalment paid out, a non-taxable
/// amount that raises the tax, a negative order). A table that holds several
/// lists tells them apart by a column (`zaposleni` by `Status`, `sifrarnici`
/// by `konstante`): `rowValue` gives that column's value in the row, or an
/// invalid QVariant when the row does not carry it (a grid of some columns),
/// and then the column is refused under the caption of its first list, as
/// its meaning does not change with the list. Names compare case-insensitive.
QString NonNegativeColumnCaption(const QString& table, const QString& column,
                                 const std::function<QVariant(const QString&)>& rowValue);

/// The refusal of a value below zero in the box captioned `caption`:
/// "Polje „Ratni dodatak” ne može biti manje od nule.".
QString BelowZeroRefusal(const QString& caption);

/// Whether `value` is a number below zero (no value and empty text are not).
bool IsBelowZero(const QVariant& value);

} // namespace db
