#pragma once

// The printed reports of the consolidation of indirect users: one indirect
// user's differences and stored statement, the summary of differences,
// the transfers to an indirect user (from the paid transfer requests or
// from the subsidiary ledger), the transfer correction request and the
// list of indirect users not consolidated.

#include <QDate>
#include <QString>

namespace shell {
class TGlavnaF;
class TPodaciF;
}
namespace ledger {
struct ReportRequest;
}

namespace statements {

/// The chosen indirect user's stored statement rows with a difference
/// (`Konsolidacija` narrowed to "razlika<>0" while it prints, its filter
/// the same afterwards). Without such rows it says why and prints nothing.
void PrintConsolidationDifferences(shell::TPodaciF& podaci, const ledger::ReportRequest& request);

/// The chosen indirect user's stored statement of `period` in the three
/// parts of the printed statement (only the rows of the header whose
/// indirect user, direct user and period match).
void PrintIndirectUserStatement(shell::TPodaciF& podaci, const ledger::ReportRequest& request, int period);

/// The sector's differences of indirect user `code` in `period`: its stored
/// rows with a difference (read through `QKonsolidacija`, whatever direct
/// user the statement names). Without a stored statement, or without a
/// difference, it says which and prints nothing.
void PrintSectorDifferences(shell::TPodaciF& podaci, const ledger::ReportRequest& request, const QString& code,
                            int period);

/// The sector's stored statement of indirect user `code` in `period`,
/// printed as PrintIndirectUserStatement prints one.
void PrintSectorIndirectStatement(shell::TPodaciF& podaci, const ledger::ReportRequest& request, const QString& code,
                                  int period);

/// Connects the consolidation captions of the report window's page "6" to
/// their reports.
void InstallConsolidationReports(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace statements
