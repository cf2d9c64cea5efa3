#pragma once

#include "ledger/IzvestajF.h"
#include "platform/report/PageDocument.h"

#include <QString>

#include <optional>

namespace shell {
class TPodaciF;
}

namespace ledger {

// The ledger cards: the posting lines of one account of a book in date
// order with a running balance (debit minus credit, whatever the class of
// the account), per analytic or summed per analytic, and the cumulative
// cards of every account that had postings. The balance starts at zero:
// what lies before the start date is not carried (the year's opening
// balance enters through the opening journal "110X3" on its date). Amounts
// are summed exactly in cents.

inline const QString kSubsidiaryCardCaption = QStringLiteral("Kartice pomocne knjige");
inline const QString kGeneralCardCaption = QStringLiteral("Kartice glavne knjige");
inline const QString kSubsidiaryAnalyticCardCaption = QStringLiteral("Kartice pomocne knjige (sa analitikama)");
inline const QString kGeneralAnalyticCardCaption = QStringLiteral("Kartice glavne knjige (sa analitikama)");
inline const QString kSubsidiaryCumulativeCaption = QStringLiteral("Kartice pomocne knjige - kumulativni izvestaj");
inline const QString kGeneralCumulativeCaption = QStringLiteral("Kartice glavne knjige - kumulativni izvestaj");

/// Whether the card of a caption includes its end date: the program
/// budget's subsidiary cards do, every other card stops the day before.
bool CardIncludesEndDate(const QString& caption, core::Edition edition);

/// The card of the request's caption (page "1": the account of `DBGrid6`;
/// page "0": the account of `DBGrid35` and the analytic of `DBGrid36`, or
/// every analytic with "Zbirno") laid out on the card layout. Nothing
/// (nullopt) when an analytic card's account has no analytics in the book,
/// or the account ranges of the cumulative cards are refused (the message
/// was shown). Throws db::DbError.
std::optional<report::PageDocument> LayOutCard(shell::TPodaciF& podaci, const ReportRequest& request);

/// The builder of the six card captions: lays the card out and previews it.
void PrintCard(shell::TPodaciF& podaci, const ReportRequest& request);

/// The rows of the subsidiary analytic card as the "Excel" button writes
/// them: with "Zbirno" the sums per analytic (end date excluded), else the
/// lines of the analytic with every field of the card line. The headings
/// are the field names. Empty when the account has no analytics.
struct CardSheet {
    QStringList headings;
    std::vector<QVariantList> rows;
};
CardSheet AnalyticCardSheet(shell::TPodaciF& podaci, const ReportRequest& request);

/// Writes the sheet into a new workbook at `path` (under a temporary name,
/// renamed when complete): headings in the first row, rows from the third,
/// each cell with a thin border; rows past one sheet's capacity go on in
/// the next sheet under the same headings. Throws office::OfficeError.
void WriteCardWorkbook(const CardSheet& sheet, const QString& path, int rowsPerSheet = 1048574);

/// Writes the sheet made by `sheet` (under the hourglass) into a new
/// workbook in the temporary folder, named `name` and the time, and opens
/// it in the spreadsheet program; when no program can, says where the file
/// is. Answers the file's path.
QString OpenSheetWorkbook(const ReportRequest& request, const QString& name, const std::function<CardSheet()>& sheet);

/// "Excel" under "Kartice pomocne knjige (sa analitikama)": the workbook in
/// the temporary folder, opened in the spreadsheet program.
void ExportAnalyticCard(shell::TPodaciF& podaci, const ReportRequest& request);

} // namespace ledger
