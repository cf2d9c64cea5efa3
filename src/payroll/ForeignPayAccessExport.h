#pragma once

// The standard edition's Access file of a foreign-pay calculation: the tax
// and contribution payment orders of its salary, and their posting lines, in
// a copy of the template DevZar.mdb named
// "<direct user>_<ddmmyyyy>_<parameter>.mdb" beside the template.

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

namespace payroll {

/// Whether `path` is the program's own foreign-pay Access file with both
/// tables empty (the template or a fresh copy of it). Otherwise shows
/// "Ne postoji odgovarajuci access fajl!" and answers false.
bool OpenAccessDatabase(const QString& path);

/// Writes the Access file of the calculation `calculation` (Record of
/// devzar_zagl) on the firm-year connection `budzet`, from the template in
/// the folder DevZar of `programFolder` into the folder DevZar of
/// `exportFolder` (made when missing), dated `today`; shows "Access fajl
/// kreiran: " and the file's whole path, and returns
/// the file's path. The calculation's two reads are one snapshot. Every row
/// is checked before anything is written: a direct-user code, parameter or
/// payment code that is not a whole number, or a text longer than its column,
/// is refused with its row named, and no file is written. The file is built
/// from a fresh copy of the template under a temporary name and renamed onto
/// the output when complete (replacing an earlier export of that day). A
/// calculation that does not exist does nothing. Returns empty when nothing
/// was written; server errors reach the caller as db::DbError.
QString ExportForeignPayAccessFile(db::Connection& budzet, qint64 calculation, const QString& programFolder,
                                   const QString& exportFolder, const QDate& today);

} // namespace payroll
