#pragma once

// What "Excel" of the review of paid and unpaid requests hands to the export
// form: the query of the chosen export filled with the page's period and
// code filters, and the form filled for its mode.

namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell
namespace ledger {
struct ReportRequest;
}

namespace treasury {

class TfrmFin_EksportPlac;

/// The lines of the commitments expected in the period (`qFin_EksportPlac`):
/// the last day is included in the program-budget edition and left out in
/// the standard edition; every code filter matches the beginning of its
/// column. Opens the export form in mode "poj". Throws db::DbError (the
/// form is not opened then).
TfrmFin_EksportPlac* ExportRequestLinesToExcel(shell::TPodaciF& podaci, shell::TGlavnaF& window,
                                               const ledger::ReportRequest& request);

/// The totals per recipient of every kind of the payment requests of the
/// period (`PrimaociZaht`, by the payment date with "po datumu plaaanja",
/// else by the expected one; the last day left out), under the review's
/// code filters. Opens the export form in mode "zbirno". Throws db::DbError.
TfrmFin_EksportPlac* ExportRecipientTotalsToExcel(shell::TPodaciF& podaci, shell::TGlavnaF& window,
                                                  const ledger::ReportRequest& request);

/// "Excel" of the page: the totals when "Bez analitika" (`CheckBox15`) is
/// ticked, else the lines.
TfrmFin_EksportPlac* ExportPaymentRequests(shell::TPodaciF& podaci, shell::TGlavnaF& window,
                                           const ledger::ReportRequest& request);

} // namespace treasury
