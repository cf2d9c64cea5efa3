#pragma once

// The payouts made outside the program's own calculations (PPP headers
// `ppp_gla` with one line per person in `ppp_stavke`): their imports from a
// CSV file and from the Treasury's persons workbook, the export of the PPP-PD
// data to a workbook, and the import of award recipients as persons under
// contract.
//
// Every import reads its whole file first and refuses it, naming the line or
// row, when any of it cannot be read; then the header, the persons it creates
// and its lines land in one transaction of the firm-year connection, so a
// failure leaves nothing of it. Values reach SQL only as bound or escaped
// literals.

#include "platform/core/Money.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace office {
struct SheetTable;
}
namespace shell {
class Settings;
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace contracts {

/// One person's payout as read from a file. A field the file does not give
/// stays unset and the line keeps the column's default.
struct PayoutLine {
    QString firstName; ///< `Ime` of a new person
    QString surname;   ///< `Prezime` of a new person
    QString address;   ///< `Kucnaadresa` of a new person
    QString jmbg;      ///< the matching key
    std::optional<QString> incomeKind;               ///< `SVP`
    std::optional<core::Money> gross;                ///< `Bruto`
    std::optional<core::Money> recognisedCosts;      ///< `PriznatiTroskovi`
    std::optional<core::Money> taxableBase;          ///< `OporezivaOsnovica`
    std::optional<core::Money> tax;                  ///< `PD`
    std::optional<core::Money> pension;              ///< `PIO`
    std::optional<core::Money> health;               ///< `Zdravstvo`
    std::optional<core::Money> unemployment;         ///< `Nezaposlenost`
    std::optional<core::Money> employerPension;      ///< `PIOPosl`
};

/// A batch of payouts: one PPP header and its lines.
struct PayoutBatch {
    QString basis;        ///< `SifraPromene`: "01" to "04"
    QString description;  ///< `Opis` (empty: not set)
    bool employed = true; ///< persons in employment (`ZaposleniStal`) or under contract (`ZaposleniAutori`)
    std::vector<PayoutLine> lines;
};

/// Reads a payout CSV file (code page 1250, ";" between fields, no quoting,
/// the first line a header) into `lines`. Positions 2 to 10 are read (first
/// name, surname, address, personal number, taxable base, tax, pension,
/// health and unemployment contributions); a line with fewer fields sets only
/// those it has, further fields are ignored, an empty line is skipped.
/// Amounts are in the screen's number format ("1.234,56"). Answers the
/// refusal naming the first line that cannot be read, with `lines` empty;
/// empty when all were read.
QString ReadPayoutCsv(const QByteArray& content, std::vector<PayoutLine>& lines);

/// Reads the Treasury's persons sheet ("podaci", headings in its first row):
/// personal number (E), name (F, a new person's first name), address (G),
/// income kind (H), gross (I), recognised costs (J), taxable base (K), tax
/// (L), pension contributions of employee (M) and employer (N). Empty rows
/// are skipped. Answers the refusal naming the first row that cannot be
/// read (or the sheet's, when it is too narrow), with `lines` empty.
QString ReadTreasuryPersonsSheet(const office::SheetTable& sheet, std::vector<PayoutLine>& lines);

/// Stores a batch in one transaction of the firm-year connection: the
/// header (the next `BrojObracuna`, the next `BrojPromene` of its basis,
/// today's date), a person for every personal number the batch's person list
/// lacks (created once, through the list's own rules), and the lines.
/// Answers the new header's `Record`; 0 when it did not land (nothing of it
/// is stored and the failure was shown).
qint64 StorePayoutBatch(shell::TPodaciF& podaci, const PayoutBatch& batch);

/// The CSV imports: `employed` persons in employment (header "02") or
/// outside it ("01"). Asks for the file, reads it whole, stores it and
/// says "Uspesno ste uvezli podatke." only when all of it was stored.
void ImportPayoutCsv(shell::TPodaciF& podaci, shell::TGlavnaF& window, bool employed);

/// The workbook imports of the Treasury's persons file: `employed` persons
/// in employment (header "04", "Plate i prevoz - uvoz iz Trezora") or outside
/// it ("03", "Lica van radnog odnosa - uvoz"); "Operacija uspešno okončana"
/// when all was stored.
void ImportTreasuryPersons(shell::TPodaciF& podaci, shell::TGlavnaF& window, bool employed);

/// An award recipient's account as the import stores it: the first three
/// characters, a hyphen, characters 4 to 16, a hyphen, the rest
/// ("987654321098765432" -> "987-6543210987654-32"); a shorter text is cut
/// at the same places.
QString AwardAccount(const QString& digits);

/// One award recipient read from the ministry's sheet.
struct AwardRecipient {
    QString account;      ///< `Tekuciracun`, as AwardAccount gives it
    QString surname;      ///< the text before the first blank of the name
    QString firstName;    ///< the text after it (the whole name without a blank)
    QString jmbg;
    QString municipality; ///< `SifraOpstine`
};

/// Reads the ministry's sheet ("TRZ_ZARADE_MFIN", headings in its first
/// row): account (I), "surname first-name" (M), personal number (N),
/// municipality (P). Empty rows are skipped. Answers the refusal naming the
/// first row that cannot be read, with `rows` empty.
QString ReadAwardRecipients(const office::SheetTable& sheet, std::vector<AwardRecipient>& rows);

/// Stores every recipient as a new person under contract (sub-kind "002VU",
/// amount 50000, PIO status "002X3"), in one transaction; recipients are not
/// matched with existing persons. False when it did not land (nothing
/// stored, the failure shown).
bool StoreAwardRecipients(shell::TPodaciF& podaci, const std::vector<AwardRecipient>& rows);

/// "Uvoz lica nacionalna priznanja": only for a firm whose direct user is
/// one of the client ministry's two (shell::MinistryDirectUsers).
void ImportAwardRecipients(shell::TPodaciF& podaci, shell::TGlavnaF& window);

/// The rows of the PPP-PD export: the `ppp_pd` data grouped by person and
/// income kind, as the sheet shows them (16 values each: personal number,
/// first name, surname, address, income kind, the ten sums, the kind 1 or 2).
std::vector<QVariantList> PppDataRows(shell::TPodaciF& podaci);

/// Writes the PPP-PD export workbook to `path` (complete under a temporary
/// name, then renamed): headings in bold in row 1, row 2 empty, the rows of
/// PppDataRows from row 3, thin borders, columns A to E as text, all sixteen
/// 20 wide. Throws office::OfficeError when it cannot be written.
void WritePppDataWorkbook(shell::TPodaciF& podaci, const QString& path);

/// "Izvoz podataka iz Brenvika u excel": asks where to save the workbook,
/// writes it and opens it in the spreadsheet program.
void ExportPppData(shell::TPodaciF& podaci, shell::TGlavnaF& window);

/// Connects the PPP menu's import and export items and the award import.
void InstallPppCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace contracts
