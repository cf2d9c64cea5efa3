#pragma once

// One JMBG per person of a list: a person under contract, a scholarship
// holder and a permanent employee are each saved only with a JMBG no other
// row of their list holds, whatever window, grid or import saves the row.

#include <QString>
#include <QtGlobal>

namespace db {
class Connection;
class Dataset;
} // namespace db

namespace shell {

/// The lock every save of a person's JMBG takes (db::NamedLock), so that two
/// workstations saving one JMBG at once check it one after the other.
inline const QString kJmbgLock = QStringLiteral("zaposleni.jmbg");

/// The refusal of a row of `zaposleni` of `status` ("autor", "stipendista",
/// "stalno zaposlen") with `jmbg`, when another row of that status than
/// `ownRecord` (0 for a new row) holds it: "Već postoji zaposleno lice sa
/// izabranim JMBG." and "Operacija otkazana."; empty when it is free, when
/// it is empty and for any other status. Throws db::DbError.
QString TakenJmbgRefusal(db::Connection& budzet, const QString& status, const QString& jmbg, qint64 ownRecord);

/// Before a row of `row` (a dataset over `zaposleni`) is posted: a new row,
/// or one whose JMBG or status changed, takes kJmbgLock for the
/// transaction (none in auto-commit) and is refused with
/// TakenJmbgRefusal's text (shown once the step has given back what it
/// held; db::Abort) when its JMBG is taken. A row saved again unchanged is
/// not asked, so a duplicate stored before stays editable. Any other
/// dataset passes.
void RefuseTakenJmbg(db::Dataset& row);

} // namespace shell
