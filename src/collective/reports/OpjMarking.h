#pragma once

#include <QDate>
#include <QList>

#include <optional>

namespace db {
class Connection;
}

namespace shell {
class TOdDoF;
}

namespace collective {

/// Marks compensation lines as entered into the OPJ-1 form: a line not yet
/// marked gets `OPJ` 1, `DatumOPJ` = `date` and its month as `MescOPJ`; a
/// line already marked keeps its date. One unit. Returns the lines newly
/// marked.
int MarkOpjLines(db::Connection& year, const QList<qint64>& lines, const QDate& date);

/// Takes the mark off: a marked line gets `OPJ` 0 and no `DatumOPJ` (nor
/// `MescOPJ`); a line not marked keeps its values. One unit. Returns the
/// lines unmarked.
int UnmarkOpjLines(db::Connection& year, const QList<qint64>& lines);

/// The date of the OPJ-1 form asked in the date dialog: caption "Datum OPJ
/// obrasca", first label "Datum OPJ Obrasca", today preset, the second date,
/// its label and "samo odobreni zahtevi" hidden. The dialog's caption
/// "Izaberite opseg", label "...od:" and hidden controls are given back,
/// also after a cancel. nullopt when cancelled.
std::optional<QDate> AskOpjDate(shell::TOdDoF& dialog, const QDate& today);

} // namespace collective
