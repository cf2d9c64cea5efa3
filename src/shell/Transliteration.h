#pragma once

#include <QString>

namespace shell {

/// Serbian Cyrillic to Serbian Latin with diacritics: А→A, Ђ→Đ, Ћ→Ć, Ч→Č,
/// Ж→Ž, Ш→Š, and the three letters that give two: Љ→Lj, Њ→Nj, Џ→Dž (a
/// capital keeps its second letter small, also in text written in capitals:
/// ЏЕП→DžEP). Every other character, letters of other Cyrillic alphabets
/// included, is copied unchanged.
///
/// The program works in Unicode; the code pages of the stored text (1251
/// for Cyrillic, 1250 for Latin) are handled where text enters and leaves
/// the database. Characters that code page 1250 cannot hold (Cyrillic
/// letters this table does not convert) become "?" only there.
QString CyrillicToLatin(const QString& text);

/// Replaces the Serbian Latin letters with diacritics by plain ASCII
/// letters for export files: Š→S, Ž→Z, Č and Ć→C, Đ→D (one letter, not
/// "Dj"), and the small letters likewise. All other characters stay, so the
/// length never changes.
QString StripDiacritics(const QString& text);

} // namespace shell
