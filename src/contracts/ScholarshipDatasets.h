#pragma once

#include <QString>

namespace shell {
class TPodaciF;
}

namespace contracts {

// The scholarship data: the holders (`Stipendisti`, rows of `zaposleni` of
// status "stipendista", and their monthly amounts `StipendijeMes` on the
// same rows), the categories (`StipendijeKategorije`) and the calculation
// headers (`StipendijeGla`, rows of `ugovorigl` of kind "ucenik", "student"
// or "sportista").
//
// - A new holder gets the scholarship kind being worked on as its category,
//   the default suffix of "Popis stipendista" and the next number among all
//   rows of that suffix (code width 4), and zero monthly amounts. A holder
//   named by a request or a posting line is not deleted.
// - A new header takes the user's "Zaglavlje St" defaults (all four must be
//   set, else a message and no defaults), the next `BrojObracuna` of its kind
//   (made good under the series' lock when saved), 20 % normed costs,
//   percentages 100, flags 0. A header with requests or a posting is not
//   changed or deleted; one with lines is not deleted. A program that sets
//   the flags passes once (shell::SkipEditGuardsOnce).
// - Categories (code width 2) are never deleted.

/// The scholarship kind the scholarship menus work on ("ucenik", "student",
/// "sportista"), kept with the data module.
void SetScholarshipKind(shell::TPodaciF& podaci, const QString& kind);
QString ScholarshipKind(const shell::TPodaciF& podaci);

/// The refusals of a scholarship header.
QString PostedScholarshipRefusal();
QString GeneratedScholarshipRefusal();
QString MissingScholarshipDefaultsMessage();

/// Creates and registers the four datasets. Call once per data module,
/// after the code lists.
void CreateScholarshipDatasets(shell::TPodaciF& podaci);

} // namespace contracts
