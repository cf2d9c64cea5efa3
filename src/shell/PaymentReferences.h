#pragma once

#include <QDate>
#include <QString>

#include <utility>

class QLineEdit;

namespace shell {

/// Check digits of a payment reference in model 97 (ISO 7064 MOD 97-10).
/// Digits are taken as they are, capitals A..Z as 10..35, every other
/// character (blanks, dashes, small letters, letters with diacritics) is
/// dropped; the result is 98 - (number * 100 mod 97) as two digits, "02" to
/// "98". References of any length are computed exactly; an empty reference,
/// or one with nothing to count, gives "98".
QString ReferenceCheckDigits(const QString& reference);

/// A domestic account "bank-body-check" with the body left-padded with
/// zeros to 13 characters: 160-12345-67 -> 160-0000000012345-67. The text is
/// split at its first dash and the rest at its next dash, so everything after
/// the second dash is the check part.
///
/// Texts that are not of that form are returned unchanged, because the
/// callers store whatever this returns and a guess would corrupt them: an
/// empty text, a text with fewer than two dashes, and a body longer than 13
/// characters (such a body cannot be a domestic account; the user has to
/// correct it).
QString NormalizeAccountNumber(const QString& account);

/// The complaint about a fixed-length number field, empty when the text is
/// exactly `count` characters, all of them digits 0-9:
///   "Nije ispravan unos polja <name>, mora da bude broj sa N cifara"
///   "Nije ispravan unos polja <name>, ne sme u sebi da sadrzi slovne oznake"
/// (the length is checked first).
QString CheckDigitCount(const QString& text, int count, const QString& fieldName);

/// The check of a request-number field when the user leaves it: shows the
/// complaint, if any, in an OK box without icon through the prompt seam,
/// captioned "Upozorenje" when `warning` is set, otherwise "Greska", and in
/// that second case gives the field the focus back. Returns true when the
/// field is correct (nothing shown).
bool CheckDigitCount(QLineEdit* edit, int count, bool warning, const QString& fieldName);

/// True when the text is exactly `count` characters, all digits 0-9.
bool IsDigitCode(const QString& text, int count);
/// True when the text is exactly `count` characters, the third one "." and
/// all the others digits 0-9 (classification codes such as 12.34). A code
/// shorter than three characters has no place for the dot and is never one.
bool IsDottedCode(const QString& text, int count);

/// Colours the field's background red unless IsDigitCode(text, count); a
/// correct field keeps its colour (the markers never clear a red mark).
/// Returns true when it marked the field.
bool MarkIfNotDigits(QLineEdit* edit, int count);
/// The same with IsDottedCode.
bool MarkIfNotDottedCode(QLineEdit* edit, int count);
/// Colours the field's background red.
void MarkRed(QLineEdit* edit);
/// True when the field carries the red mark.
bool IsMarked(const QLineEdit* edit);

/// True when the text is an optional sign followed by decimal digits whose
/// value lies within the 32-bit signed range; blanks are not allowed.
bool IsInteger(const QString& text);

/// The default period of the period dialog: 1 January of the active year
/// and today.
std::pair<QDate, QDate> SetYearDateRange(int activeYear, const QDate& today = QDate::currentDate());

} // namespace shell
