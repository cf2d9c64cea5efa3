#pragma once

#include <QString>

namespace core {

/// Serbian Cyrillic to Serbian Latin with diacritics: А→A, Ђ→Đ, Ћ→Ć, Ч→Č,
/// Ж→Ž, Ш→Š, and the three letters that give two: Љ→Lj, Њ→Nj, Џ→Dž (a
/// capital keeps its second letter small, also in text written in capitals:
/// ЏЕП→DžEP). Every other character, letters of other Cyrillic alphabets
/// included, is copied unchanged.
///
/// The program works in Unicode and stores code page 1250: text that enters
/// the data goes through TextForStorage(), never silently through a "?".
QString CyrillicToLatin(const QString& text);

/// Text as it enters the data (typed, imported): Serbian Cyrillic becomes
/// Latin. When a character remains that code page 1250 cannot hold, the
/// first such character is put into `*outside` (when given), else it is
/// cleared; the caller refuses the value with OutsideCodePageMessage().
QString TextForStorage(const QString& text, QString* outside = nullptr);

/// The refusal of a value that holds `character`, naming the field by its
/// caption: "Polje [Naziv] sadrži znak „ф“ koji ne može da se sačuva ...".
QString OutsideCodePageMessage(const QString& field, const QString& character);

/// Replaces the Serbian Latin letters with diacritics by plain ASCII
/// letters for export files: Š→S, Ž→Z, Č and Ć→C, Đ→D (one letter, not
/// "Dj"), and the small letters likewise. All other characters stay, so the
/// length never changes.
QString StripDiacritics(const QString& text);

} // namespace core
