#pragma once

// The collective order configuration filled without typing it: from a
// workbook, or copied from the previous business year.

#include <QString>
#include <QVariant>

#include <optional>

namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace treasury {

/// One data row of the collective orders workbook (sheet `stipendije`,
/// columns by position: name 1, amount 5, economic classification 8,
/// functional classification 9, source 10, account 11, model 12, reference
/// 13, document number 14).
struct CollectiveImportRow {
    QString name;
    double amount = 0;
    QString ek, fk, izf;
    QString account;   ///< the 18 characters of column 11 written 3-13-2
    QString model, reference, documentNumber;
    QString taxNumber; ///< the last 9 characters of the document number
};

/// The row read from the sheet's cells (row `sheetRow` of the sheet);
/// nullopt when its amount is not a number. Its texts are as they enter the
/// data (office::storedCellText): a character that code page 1250 cannot
/// hold throws office::OfficeError naming the row and the field.
std::optional<CollectiveImportRow> ReadCollectiveImportRow(const QVariantList& cells, int sheetRow);

/// The bank account of a recipient from its 18 characters without dashes:
/// characters 1-3, "-", 4-16, "-", the last two.
QString DashedAccount(const QString& digits);

/// "Uvoz podataka": administrators only. Asks for the workbook, the payment
/// code and the purpose, reads and checks every row of the sheet
/// `stipendije`, then replaces the whole configuration with its rows in one
/// transaction (partners not yet known are created in the same unit), and
/// ends with "Operacija uspešno okončana". A refused file, sheet or row
/// leaves the configuration as it was.
void ImportCollectiveConfig(shell::TPodaciF& podaci, shell::TGlavnaF& window);

/// "Prebacivanje konfiguracije zbirnog naloga iz prethodne godine": copies
/// the previous year's configuration of the firm, keys included, into an
/// empty configuration of the active year; refuses one that has lines, and
/// says so when the previous year's database does not exist.
void CarryOverCollectiveConfig(shell::TPodaciF& podaci);

} // namespace treasury
