#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace db {
class Dataset;
}
namespace office {
class ExcelAsTable;
struct SheetTable;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace admin {

// Workbooks read as tables, and the imports of the service menu that read
// them: suppliers and persons, and a client's analytics and general-ledger
// items.
//
// Every import reads its whole sheet before it writes anything and writes
// its rows in one transaction of the firm-year connection: a workbook that
// cannot be opened, a sheet that is missing or too narrow, and a row the
// server refuses leave the database as it was. Cell values reach SQL only as
// escaped literals.

/// The data module's workbook connection: one workbook open at a time for
/// the whole program, created on first use as a child of `podaci` (named
/// "ADOConnection1") and kept open after an import until the next opening.
office::ExcelAsTable& ExcelConnection(shell::TPodaciF& podaci);

/// Opens the workbook at `path` with its first row as column names. Any
/// failure (an empty path: the file dialog was cancelled; a missing, empty,
/// damaged or non-workbook file) shows "Izaberite odgovarajuci excel fajl!",
/// leaves the connection closed and answers false.
bool OpenExcelAsDatabase(shell::TPodaciF& podaci, const QString& path);
/// The same with every row as data; the columns are F1, F2, ...
bool OpenExcelAsDatabaseNoHeader(shell::TPodaciF& podaci, const QString& path);

/// Selects a sheet of the workbook open in the data module's connection
/// (`statement`, "select * from [name$]") and hands it to `read`, which
/// answers its refusal (empty when it took the rows); the workbook is closed
/// afterwards. A sheet that cannot be selected is refused with
/// kUnsuitableFile. A refusal is shown with the normal cursor and answers
/// false.
bool ReadOpenSheet(shell::TPodaciF& podaci, const QString& statement,
                   const std::function<QString(const office::SheetTable&)>& read);

/// Runs an import's writes as one unit on the firm-year connection: the
/// posts of `datasets` stay in the unit instead of committing one by one.
/// A unit met by another workstation's deadlock is run again whole (`work`
/// once more, from the start: what it gathers outside it sets afresh).
/// False when it did not land: the unit is rolled back, the datasets are
/// re-read and the failure is shown (nothing for db::Abort, whose refusal
/// was shown already).
bool ImportAsOneUnit(shell::TPodaciF& podaci, const std::vector<db::Dataset*>& datasets,
                     const std::function<void()>& work);

/// Writes the lines in code page 1250, each followed by CR LF, through a
/// temporary file renamed over `path` once complete; false when it cannot.
bool WriteCp1250Lines(const QString& path, const QStringList& lines);

/// The file filter of the imports' file dialogs: .xls as the system always
/// read, and .xlsx, which this program reads as well.
inline const QString kExcelFilter = QStringLiteral("Excel fajlovi (*.xls *.xlsx)|*.XLS;*.XLSX;*.xls;*.xlsx");
/// The answer to a workbook whose sheet cannot be read.
inline const QString kUnsuitableFile = QStringLiteral("Fajl nije odgovarajuci!\r\nOperacija otkazana.");
/// The error list of the supplier and person import, in the current folder.
inline const QString kSupplierErrorFile = QStringLiteral("uvozDobiLica_greske.txt");

/// "Uvezi dobavljace i  lica": asks for a workbook, reads its sheet
/// [oi_test$] (heading row; JMBG in column 0, PIB 1, name 3, place 4 with an
/// optional " / municipality", address 5, account 10) and adds a permanent
/// employee for each row with a JMBG and a partner for each row with only a
/// PIB. Rows without a municipality found, rows with neither number and
/// rows with a value longer than its column are listed in
/// uvozDobiLica_greske.txt (written also when empty, code page 1250, CRLF);
/// a row with a value too long is not imported. Ends with "Operacija uspešno
/// okončana".
void PartnersImportWorkbook(shell::TPodaciF& podaci);

/// "Uvoz analitika" (submenu "Halvoren"): partners of a client's workbook,
/// sheet [Sheet1$] without headings (code 0, name 2, postal number 4,
/// address 8, account 10). Both imports write their texts as they enter the
/// data (office::storedCellText): a character that code page 1250 cannot
/// hold is refused naming its row and field, and nothing is written.
void Direkcijazadirekciju1Click(shell::TPodaciF& podaci);

/// "Uvoz stavki glavne knjige" (submenu "Halvoren"): general-ledger items of
/// a client's workbook, sheet [List1$] without headings (account 0, analytic
/// code 2, linked document 6, posting date 8, description 10, value date 12,
/// debit 14, credit 16), each under the general-ledger order of its date.
void Direkcijazadirekciju21Click(shell::TPodaciF& podaci);

/// Connects the three commands to their menu items.
void installExcelImportCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

namespace detail {

/// One row of the supplier and person sheet as the import reads it.
struct SupplierRow {
    enum class Kind { Person, Partner, Neither };
    Kind kind = Kind::Neither;
    QString jmbg, pib, name;       ///< columns 0, 1, 3
    QString firstName, surname;    ///< the name split at its first blank (persons and rows without a PIB)
    QString place, municipality;   ///< column 4
    QString address, account;      ///< columns 5, 10
};
SupplierRow readSupplierRow(const QVariantList& row);

/// The 7-bit Serbian Latin letters of old files in the program's letters
/// ("\" DJ, "]" Ć, "@" Ž, "^" Č, "[" Š), without double quotes and apostrophes.
QString fromSevenBitLatin(const QString& text);

} // namespace detail

} // namespace admin
