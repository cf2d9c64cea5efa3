#pragma once

#include <QString>

namespace report {

/// The 7-bit codes in which captions of printed forms are stored: the
/// printer fonts drew letters with diacritics in the places of brackets and
/// similar signs. The report prints them as the proper Unicode letters.
enum class SevenBitCode {
    None,     ///< the text is printed as it stands
    Latin,    ///< Serbian Latin: [ Š, ] Ć, \ Đ, ^ Č, @ Ž, { š, } ć, | đ, ~ č, ` ž; W Nj (NJ in capitals), w nj
    Cyrillic, ///< Serbian Cyrillic: Latin letters are their Cyrillic twins, Q W X are Љ Њ Џ
};

/// Serbian Latin 7-bit text to Unicode: "Popis op{tina" -> "Popis opština",
/// "PLA]AWE" -> "PLAĆANJE". Other characters stay as they are.
QString sevenBitLatinToUnicode(const QString& text);

/// Serbian Cyrillic 7-bit text to Unicode Cyrillic: "ZAHTEV ZA PLA]AWE" ->
/// "ЗАХТЕВ ЗА ПЛАЋАЊЕ". Letters without a Cyrillic twin (Y) and all other
/// characters stay as they are.
QString sevenBitCyrillicToUnicode(const QString& text);

/// Converts by the given code; None returns the text unchanged.
QString fromSevenBit(const QString& text, SevenBitCode code);

} // namespace report
