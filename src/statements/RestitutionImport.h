#pragma once

// The claims of the restitution program, taken over from its workbook into
// the restitution items, with a partner for every claimant.

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace db {
class Connection;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace statements {

/// The caption of the report window whose page "6" runs the import.
inline const QString kRestitutionImportCaption = QStringLiteral("Uvoz podataka (restitucija)");

/// One claim of the workbook (sheet "Worksheet", a heading row, then a claim
/// per row, 28 columns A to AB read by position).
struct RestitutionClaim {
    /// The values of the 28 columns as they are stored: texts trimmed; dates
    /// (received, decision, final) as QDate, a null QVariant for an empty
    /// cell; the resident flag 0 or 1 (1 for an empty cell); the three
    /// amounts as numbers (0 for an empty cell).
    QVariantList values;
    /// The row of the sheet it was read from (the heading is row 1).
    int sheetRow = 0;

    QString decision() const; ///< column C, "BrojResenja"
    QString jmbg() const;     ///< column J
    QString address() const;  ///< column N
    QString place() const;    ///< column O
    QString postalCode() const; ///< column Q
    QString account() const;  ///< column V, "BrojRacunaRsd"
    /// The claimant's partner name: first name, surname and the bank of the
    /// dinar account, each followed by a blank but the last.
    QString partnerName() const;
};

/// The stored columns of a claim, in the order of the workbook's columns.
const QStringList& RestitutionClaimColumns();

/// Reads the claim of one row; `sheetRow` is its number in the sheet (the
/// heading is row 1). A cell that does not fit its column (a date that is
/// not a date, an amount that is not a number, a resident flag other than 0
/// or 1) gives nothing and `error` says which row and field, in the words
/// the user reads.
std::optional<RestitutionClaim> ReadRestitutionClaim(const QVariantList& cells, int sheetRow, QString* error);

/// True for a row of empty cells (the workbook's blank lines between claims).
bool IsEmptyRow(const QVariantList& cells);

/// The code of the n-th partner the import creates: n with zeros in front
/// to at least four digits, then "P" (12 -> "0012P", 12345 -> "12345P").
QString RestitutionPartnerCode(qint64 n);

/// Writes the claims on `budzet` (the caller holds the transaction): a
/// claim whose dinar account and decision number are stored already
/// overwrites its 28 columns in every item of that pair (the export and
/// posting stamps stay), another one is added. Every claimant with a
/// personal number is kept as one partner ("komitent" whose PIB is that
/// number): an existing partner gets the name, address, place and postal
/// code of the claim, a new one the next code of the partners (see
/// RestitutionPartnerCode). Answers how many partners were added.
int WriteRestitutionClaims(db::Connection& budzet, const std::vector<RestitutionClaim>& claims);

/// "Uvoz podataka iz programa Restitucija (excel)": the report window
/// "Uvoz podataka (restitucija)" on page "6" with its button "Uvoz".
void OpenRestitutionImport(shell::TPodaciF& podaci, shell::TGlavnaF& window);

/// What the page's "Uvoz" asks before anything else.
inline const QString kRestitutionImportQuestion = QStringLiteral(
    "Uvoz menja postojeće zahteve restitucije i komitente.\r\nDa li želite da nastavite?");

/// The page's "Uvoz": asks first (kRestitutionImportQuestion; "No" ends
/// it), then asks for the workbook, reads and checks every row,
/// then writes them all in one transaction and says "Operacija uspesno
/// okoncana."; a file, sheet or row that does not suit writes nothing.
void ImportRestitutionClaims(shell::TPodaciF& podaci);

/// The restitution import's menu item and its page of the report window
/// (program-budget edition; nothing in the other).
void InstallRestitutionImport(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace statements
