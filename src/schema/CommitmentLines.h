#pragma once

#include <QString>

#include <optional>

namespace schema {

// A payment (kind 2) draws on a commitment line, and a change (kind 6)
// changes one, by the commitment's number (`BrojZahteva`) and the line's
// number as text (`PodRB`). Every check, lock and kept amount finds the
// line by that text, so a request line stores it in one form only: the
// line's number with two digits at least ("01" … "09", "10", "123"). A
// clerk's "1" or " 1" is that form's "01"; the year's triggers put any
// writer's digits in it (DrawnAmountsTable()).

/// The number of the commitment line that `podRb` names, as a clerk may
/// type it ("1", " 1", "01", "001"); nullopt for a text of anything but
/// digits and blanks around them, and for an empty one.
std::optional<qint64> CommitmentLineNumber(const QString& podRb);

/// The form a request line stores the number of a commitment line in.
QString CommitmentLineText(qint64 number);

/// `podRb` in that form when it names a line; any other text as it is.
QString CommitmentLineKey(const QString& podRb);

/// The same as an SQL expression of the text expression `podRb` (a column,
/// NEW.`PodRB`): digits and blanks around them become the stored form, any
/// other value (NULL included) stays as it is.
QString CommitmentLineKeySql(const QString& podRb);

} // namespace schema
