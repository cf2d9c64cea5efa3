#pragma once

#include <QString>

namespace shell {
class TPodaciF;
}

namespace ledger {

/// Writes every line of the subsidiary ledger into a new workbook at
/// `path` (written under a temporary name and renamed when complete): the
/// firm in A1, "Dnevnik pomocne knjige" in A2, the 14 headings in row 4
/// with the panes frozen below them, one row per line from row 6 (codes as
/// texts, debit and credit as numbers), and an AutoFilter from row 4 to the
/// row after the last line. Returns the number of lines written; throws
/// office::OfficeError or db::DbError.
int WriteSubsidiaryJournalWorkbook(shell::TPodaciF& podaci, const QString& path);

/// "Dnevnik pomocne knjige - eksel": the workbook written into the
/// temporary folder and opened in the spreadsheet program; a failure is
/// shown through the prompt seam.
void ExportSubsidiaryJournalToExcel(shell::TPodaciF& podaci);

} // namespace ledger
