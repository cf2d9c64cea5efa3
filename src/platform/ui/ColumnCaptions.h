#pragma once

#include <QString>

namespace ui {

/// The words a user reads for a column of the database where a window gives
/// none of its own: the grids' column titles and the labels of edits bound
/// to a field. Known columns have their caption ("MaticniBroj" → "Matični
/// broj", "KorisnickoIme" → "Korisničko ime"); any other name is read as
/// words: a type prefix (str, dbl, int, bln, cur, dat) is dropped, the name
/// is split at capitals, digits and underscores, and each word is written
/// the Serbian way ("strRacun_Naziv" → "Naziv računa", "SifraOpstine" →
/// "Šifra opštine"). Never empty for a non-empty name.
QString columnCaption(const QString& fieldName);

} // namespace ui
