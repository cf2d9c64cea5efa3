#pragma once

// What the "Excel" of the report of paid and unpaid requests by recipient
// (page "1" of the report window) selects before the export form writes
// the workbook: the lines of commitment requests, or the totals per
// recipient.

#include "treasury/PaymentRequestExport.h"

#include <functional>

namespace ledger {
struct ReportRequest;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace treasury {

/// The period and the filters of the page as the export's title block
/// shows them: the dates of `DateTimePicker8` and `DateTimePicker9`, the
/// codes typed into `Edit8` (source of financing), `Edit11` (project),
/// `Edit14` (its sub-code), `Edit15` (economic sub-code), `Edit16`
/// (functional classification), `Edit26` (economic classification),
/// `Edit37` (direct user) and `Edit27` (indirect user).
PaymentExportHeader RequestExportHeader(shell::TPodaciF& podaci, const ledger::ReportRequest& request,
                                        PaymentExportMode mode);

/// The lines of commitment requests (`qFin_EksportPlac`) whose expected
/// payment date lies in the page's period, narrowed by the typed beginnings
/// of the codes; the query is opened. The program-budget edition includes
/// the end date, the standard edition stops the day before it.
void SelectRequestLines(shell::TPodaciF& podaci, const ledger::ReportRequest& request);

/// The totals per recipient (`PrimaociZaht`) of the payment requests whose
/// payout date (or, with "po datumu plaaanja", payment date) lies in the
/// period, the end date excluded; the source of financing, project, their
/// sub-codes, functional classification and direct user match whole, the
/// economic classification and the indirect user by their beginning. The
/// query is opened.
void SelectRecipientTotals(shell::TPodaciF& podaci, const ledger::ReportRequest& request);

/// Shows the export form for a selection (its mode, period and filters);
/// installed by the form.
using PaymentExportForm = std::function<void(shell::TGlavnaF& window, const PaymentExportHeader& header)>;
/// Installs the form (empty: none); answers the previous one.
PaymentExportForm SetPaymentExportForm(PaymentExportForm form);

/// "Excel" of page "1": with "Bez analitika" the totals per recipient,
/// otherwise the request lines, selected and handed to the export form.
void ExportRequestsToExcel(shell::TPodaciF& podaci, const ledger::ReportRequest& request);

} // namespace treasury
