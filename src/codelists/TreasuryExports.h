#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}
namespace shell {
class TPodaciF;
class TGlavnaF;
} // namespace shell

namespace codelists {

// The Treasury's files of partners, persons and their bank accounts, written
// from the persons-and-partners table `zaposleni` of the firm-year database.
// Both formats are "$"-separated lines in code page 1250 ended by CR LF,
// without a header line; nothing in the database changes.
//
// @code
//   codelists::ExportTreasuryPartners(podaci, codelists::PartnerExport::Suppliers, folder);
//   codelists::ExportAccountList(podaci, codelists::AccountList::LegalEntities);
// @endcode

/// The three partner exports.
enum class PartnerExport {
    PermanentStaff, ///< status "stalno zaposlen"
    ContractPersons, ///< status "autor"
    Suppliers,       ///< status "komitent", "stalno zaposlen" or "autor"
};

/// One row of a partner export as read from `zaposleni`.
struct PartnerRow {
    QString status, naziv, prezime, ime, grad, kucnaadresa, pib, jmbg, drzava, tekuciracun, sifra, ziroracun;
};

/// The nine fields of a partner line and the missing items of its row.
struct PartnerLine {
    QString line;         ///< "$name$city$...$account name$"
    QStringList errors;   ///< the error block (empty when nothing is missing)
};

/// Builds the partner line of a row: name (or surname and first name),
/// city, address, tax number, personal number, domestic (1 for an empty
/// country or "01D"), legal person, account without dashes, account name.
/// Partners ("komitent") give their giro account, everybody else the current
/// account; the supplier export first puts a current account into the form
/// bank-13 digits-check (NormalizeAccountNumber).
PartnerLine TreasuryPartnersCsv(const PartnerRow& row, PartnerExport kind);

/// What a partner export writes: the file bodies and the number of rows
/// with missing data.
struct PartnerExportFiles {
    QByteArray csv;
    QByteArray errors;
    int errorCount = 0;
};

/// Reads the rows of the export from `zaposleni` on `budzet` and builds both
/// files. Throws db::DbError when the read fails.
PartnerExportFiles BuildPartnerExport(db::Connection& budzet, PartnerExport kind);

/// The names of the files a partner export writes into the program's folder.
QString PartnerFileName(PartnerExport kind);
QString PartnerErrorFileName(PartnerExport kind);

/// The partner export command: hourglass, read, write both files into
/// `folder` (replacing them; each written completely under a temporary name
/// first) and the final message with the error count and both paths.
/// Database and file errors reach the caller (nothing is replaced then).
void ExportTreasuryPartners(shell::TPodaciF& podaci, PartnerExport kind, const QString& folder);

/// The four account lists.
enum class AccountList {
    LegalEntities,  ///< MyImeFirme, status 'komitent'
    PublicSector,   ///< MyPrimaoci, status 'primaoc'
    ContractPersons, ///< ZaposleniAutori, status 'autor'
    PermanentStaff, ///< ZaposleniStal, status 'stalno zaposlen'
};

/// The file name the save dialog offers.
QString AccountListDefaultName(AccountList kind);

/// One row of an account list: the values the line is made of.
struct AccountRow {
    QString naziv, ime, prezime, grad, kucnaadresa, pib, jmbg, ziroracun, tekuciracun, racunNaziv;
    QString bankAccount; ///< giro account of the person's bank (persons only)
    QString bankName;    ///< name of the person's bank (persons only)
};

/// Ten fields, each followed by "$", cut to their widths (125, 35, 35, 9,
/// 13, -, -, 18, 35 characters); `sifraDir` is the active firm's code.
QString AccountListCsv(const AccountRow& row, AccountList kind, const QString& sifraDir);

/// The account-list command: makes the list's dataset current, asks for the
/// file through the save dialog (preset to the default name in the export
/// folder, shell::Settings::exportFolder), writes one line
/// per row and shows "Operacija uspesno okoncana.". A cancelled dialog writes
/// nothing and shows nothing. Returns whether a file was written; database
/// and file errors reach the caller, the cursor is restored in every case.
bool ExportAccountList(shell::TPodaciF& podaci, AccountList kind);

/// Connects the seven export items of the code-list menu; the partner
/// exports write into the user's export folder (shell::Settings::exportFolder).
void installTreasuryExportCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace codelists
