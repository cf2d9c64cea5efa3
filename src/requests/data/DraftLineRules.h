#pragma once

#include <QString>

namespace db {
class Connection;
class Dataset;
} // namespace db

namespace shell {
class TPodaciF;
}

namespace requests {

// The validity rules of draft lines (kinds 1, 2 and 5). A line that fails
// them is still stored, with `Validate` 0; a draft is valid when all its
// lines are. "n digits" below means exactly n characters, each a digit.
//
// Every kind: `IK` 4 digits naming an indirect user of the active firm's
// direct user; `FK` 3 digits naming a functional classification; `PEK`,
// `PIF` 2 digits and `SP` 4 digits, each naming a row of its code list;
// `IzF` 2 digits naming a source of financing, at most 08.
// Kind 1: `EK` 5 or 6 digits. Kinds 2 and 5: `EK` 6 digits naming an account
// on which payments need a commitment (`SaPO`). Kind 2 also: `BrojZahteva`
// 6 and `PodRB` 2 digits naming a line of a draft commitment. Kind 5 also:
// `DatumPlacanja` "dd.mm".
//
// Codes reach SQL only as literals.

/// Whether the current record of the draft line dataset `line` of `kind`
/// passes its kind's rules. Reads the code lists on `budzet`; throws
/// db::DbError when a query fails.
bool IsDraftLineValid(shell::TPodaciF& podaci, int kind, const db::Dataset& line);

/// The name of the indirect user `ik` of the active firm's direct user;
/// empty when `ik` is empty or not found.
QString IndirectUserName(shell::TPodaciF& podaci, const QString& ik, bool* found = nullptr);

} // namespace requests
