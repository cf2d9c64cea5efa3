#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace treasury {

/// How the official request forms write codes, numbers and dates one
/// character per box, and how many sheets they announce.

/// The characters of `value` in `boxes` boxes: right-aligned (left-padded
/// with spaces), characters beyond the last box dropped; an empty value
/// leaves every box empty. A box holds "" or one character.
/// "123" in 5 boxes: "", "", "1", "2", "3".
QStringList BoxChars(const QString& value, int boxes);

/// The project code as its six boxes take it: a 4-character code gets "00"
/// in front, a 6-character code stays, any other length prints nothing.
QString ProjectBoxText(const QString& project);

/// A date as its eight boxes take it: day, month and year without
/// separators ("05032024"); an invalid date prints nothing.
QString DateBoxText(const QDate& date);

/// An expected payment date kept as "dd.mm": its characters 1, 2, 4 and 5
/// for the four boxes (day, day, month, month).
QString DayMonthBoxText(const QString& dayMonth);

/// The recipient's account for its 18 boxes: the parts without their "-",
/// right-aligned. "840-123-45" gives ten empty boxes and 84012345; an
/// account of 3, 13 and 2 digits fills all 18.
QString AccountBoxText(const QString& account);

/// The economic classification on the first sheet of the payment request
/// without a commitment: a 6-character code fills the six boxes; any other
/// code is right-aligned in the first five boxes and the sixth shows "0"
/// (42311 prints 4, 2, 3, 1, 1, 0).
QStringList FirstSheetEconomicBoxes(const QString& ek);

/// The sheets announced for `lines` lines: 1 while the first sheet holds
/// them all (`firstSheet` rows), otherwise one more per `perSheet` rows of
/// the continuation sheets begun.
int SheetCount(int lines, int firstSheet, int perSheet);

} // namespace treasury
