#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace shell {
class TPodaciF;
struct Session;
}

namespace requests {

// The export log of the Treasury exchange: one row per XML file sent
// (`export_obaveza` for commitments, `export_placanje` for payment requests
// with a commitment) and one row per request in the file
// (`export_obavezastavke`, `export_placanjestavke`), kept by the data
// module's datasets `tabEksport_Obaveza`, `tabEksport_ObavezaStavke`,
// `tabEksport_Placanje` and `tabEksport_PlacanjeStavke`.
//
// - A new file row gets the next running number `intRB` of its table and
//   today as its creation and document date; its creation date gives it the
//   next counter of that day `intRBDan` (the exchange puts it into the file
//   name). Changing the creation date numbers the row within the new day; a
//   commitment file also takes the new date as its document date.
// - A new line gets the next running number of its whole table (numbers run
//   on across files).
// - Both numbers are checked again when the row is saved, under a lock of
//   the series held until the row is committed: two workstations never save
//   the same number.
// - Only an administrator deletes a file row; after question 1006 the file's
//   requests become exportable again (`blnTrezor` 0 on every request the
//   file lists), and its lines and the row are deleted, all in one
//   transaction.
// Posts and deletes commit, cancels roll back, inserts and deletes leave
// change notes.

/// Which log.
enum class ExportLogKind {
    Commitments, ///< export_obaveza, requests of kind 5 (priloggla5)
    Payments,    ///< export_placanje, requests of kind 2 (priloggla)
};

/// Creates and registers the four export-log datasets (file datasets with
/// their line datasets as details) and the query `qFin_EksportPlac` of the
/// payment-plan export, with their events. Once per data module (the
/// registry refuses a second dataset of a name with std::invalid_argument).
void CreateExportLogDatasets(shell::TPodaciF& podaci);

/// The refusal of the export log to a user without the administrator role.
inline const QString kAdministratorOnlyOperation =
    QStringLiteral("Samo korisnik sa rolom <administrator> može da obavi ovu operaciju.");

/// What becomes of the file row of an emptied export.
enum class EmptiedFileRow {
    Kept,    ///< keeps its numbers and dates; its folder and file name are cleared
    Deleted, ///< goes with its lines
};

/// Empties the export of file row `fileRecord`: every request the file
/// lists becomes exportable again (`blnTrezor` 0; the numbers compare
/// without regard to case, a request that is gone is passed over), the
/// file's lines are deleted and the row kept or deleted by `row`, all in one
/// transaction on `budzet` (retried after a deadlock); the file stays on
/// disk. Only an administrator may: anyone else gets
/// kAdministratorOnlyOperation and nothing changes. With `ask` the catalogue
/// question 1006 comes first; No changes nothing. Returns whether the export
/// was emptied. Throws db::DbError (nothing changed then).
bool EmptyExportFile(db::Connection& budzet, const shell::Session& session, ExportLogKind kind, qint64 fileRecord,
                     bool ask, EmptiedFileRow row);

/// Who receives the money of a commitment line, as the payment-plan export
/// shows it.
struct ExportRecipient {
    QString name;
    QString mark;    ///< tax number, personal number or indirect user code
    QString account;
};

/// The recipient of a line: the partner `partnerCode` when given (a
/// partner's tax number, name and account; for a person without a tax number
/// the personal number, "surname name" and current account; when that is
/// missing too, the partner code stands for the name); otherwise the
/// indirect user `ik` of the direct user `directUser`; all empty when
/// nothing is found. Throws db::DbError.
ExportRecipient FindExportRecipient(db::Connection& budzet, const QString& partnerCode, const QString& ik,
                                    const QString& directUser);

} // namespace requests
