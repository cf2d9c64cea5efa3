#pragma once

#include "platform/office/Workbook.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class Connection;
}
namespace shell {
class Settings;
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace statements {

/// One indirect user of the ministry's workbook (sheet `test`, a heading
/// row, columns by position): code 0, name 1, organisation code 5, bank
/// account 6 to 11 (the six cells joined without separators), Treasury code
/// 12, registration number 13, tax number 14, municipality 15, activity 19.
struct IndirectUserRow {
    QString code, name, organisation, account, treasury, registration, taxNumber, municipality, activity;
};

/// The indirect users of a sheet, every cell read as its text. The whole
/// sheet is checked first: when it is narrower than 20 columns or has no
/// rows, the answer is "Fajl nije odgovarajuci!\r\nOperacija otkazana.";
/// when a code is not a whole number (it is also stored as a number), the
/// refusal names its row; so does the refusal of a text holding a character
/// that code page 1250 cannot store (Serbian Cyrillic is read as Latin,
/// office::storedCellText). Empty when every row is usable.
QString ReadIndirectUsers(const office::SheetTable& sheet, std::vector<IndirectUserRow>& rows);

/// Replaces every indirect user of the firm-year database with `rows`, each
/// recorded under the direct user `ownerCode` (`SifraDK`) with key
/// `ownerKey` (`RecGla`): one transaction deletes the old ones and inserts
/// the new ones, so a refused row leaves the old list as it was.
void ReplaceIndirectUsers(db::Connection& budzet, const QString& ownerCode, qint64 ownerKey,
                          const std::vector<IndirectUserRow>& rows);

/// "Uvoz indirektnih korisnika": only firms of the client ministry (its two
/// direct-user codes are settings) and only an administrator. Asks for the
/// workbook, reads and checks the whole sheet, asks before replacing the
/// indirect users and then replaces them (ReplaceIndirectUsers) under the
/// second code; ends with "Operacija uspešno okončana".
void ImportIndirectUsers(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace statements
