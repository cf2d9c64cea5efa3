#pragma once

#include "platform/report/PageDocument.h"

#include <QString>

#include <optional>

namespace shell {
class TPodaciF;
}

namespace ledger {

struct ReportRequest;

/// The lists of unfinished requests by window caption: "Spisak nesravnjenih
/// zahteva", "Spisak neplacenih zahteva", "Spisak nezakljucanih zahteva" and
/// "Spisak nevalidnih zahteva", and the data-module list each prints.
QStringList UnfinishedRequestCaptions();

/// The list of the caption read again from the data module (every request
/// in that state, whatever the dates): per request its number, the kind's
/// short code, the order number, the expected payment date and the amount,
/// numbered, with the total in cents. The title is `Edit4` (the caption
/// when empty); the dates of page "4" are printed only. Nothing for a
/// caption that names no list.
std::optional<report::PageDocument> LayOutUnfinishedRequests(shell::TPodaciF& podaci, const ReportRequest& request);

} // namespace ledger
