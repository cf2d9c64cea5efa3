#pragma once

#include "platform/report/PageDocument.h"

namespace shell {
class TPodaciF;
}

namespace ledger {

struct ReportRequest;

/// "Nalozi u neravnotezi": every posting order of both books whose stored
/// debit and credit totals differ (exactly, as stored to three decimals),
/// whatever its date, with its number, date and totals; totals that differ
/// below a cent are shown with three decimals, as is a summary whose sums
/// need them. The title is the page's `Edit4`.
report::PageDocument LayOutUnbalancedOrders(shell::TPodaciF& podaci, const ReportRequest& request);

} // namespace ledger
