#pragma once

#include "codelists/IzvSifF.h"
#include "platform/report/PageDocument.h"

#include <QString>

namespace report {
class ReportDataSource;
}
namespace shell {
class TPodaciF;
class TGlavnaF;
} // namespace shell

namespace statements {

/// The program's folder, where the statement templates are
/// (shell::Settings::programFolder); the workbooks and JSON files go into
/// the user's export folder (shell::Settings::exportFolder).
QString ProgramFolder(shell::TPodaciF& podaci);

/// Lays out the printed statement ("IZVEŠTAJ O IZVRŠENJU BUDŽETA"): the
/// rows of the statements that `statements` selects (conditions "and ..."
/// on `obrazac5gla` and `obrazac5stavke`) in the three parts of the form,
/// each under the firm's footer, below `header`. `setup` brings the period
/// and the users' names.
report::PageDocument LayOutStatementForm(shell::TPodaciF& podaci, const QString& statements,
                                         report::ReportDataSource& header, codelists::StatementSetup setup);

/// The print button of the statement pages of the report window, by the
/// window's caption: the printed statement ("Izvestaj o izvrsenju
/// budzeta", from both ledgers when "Zbirno pomocna i glavna knjiga" is
/// ticked, else after consolidation when "Izvršena konsolidacija" is), the
/// general ledger's ("... - glavna knjiga"), the workbooks ("... - izvoz u
/// excel" by the same boxes and "... - izvoz u excel (glavna knjiga)") and,
/// in the program-budget edition, the JSON file ("... - izvoz u json").
void InstallStatementOutputs(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace statements
