#pragma once

#include "platform/report/PageDocument.h"

namespace shell {
class TPodaciF;
}

namespace ledger {

struct ReportRequest;

/// "Nalozi u neravnotezi": every posting order of both books whose stored
/// debit and credit totals differ by at least a cent, whatever its date,
/// with its number, date and totals; the summary sums them in cents. The
/// title is the page's `Edit4`.
report::PageDocument LayOutUnbalancedOrders(shell::TPodaciF& podaci, const ReportRequest& request);

} // namespace ledger
