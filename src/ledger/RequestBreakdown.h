#pragma once

#include "platform/report/PageDocument.h"

#include <QStringList>

#include <optional>

namespace shell {
class TPodaciF;
}

namespace ledger {

struct ReportRequest;

/// The request kinds of the breakdown (`ListView3`), the grouping keys
/// (`ListView4` at start) and the status items of "Status" (`RadioGroup1`)
/// while "neplaceni" is ticked or cleared.
QStringList RequestBreakdownKinds();
QStringList RequestBreakdownKeys();
QStringList RequestBreakdownStatuses(bool unpaid);

/// "Specifikacija po pojedinacnim zahtevima" from page "4" of the report
/// window: the lines of the requests of the kind chosen in `ListView3` whose
/// state is the status chosen in `RadioGroup1` (among the unpaid ones while
/// "neplaceni" `CheckBox7` is ticked), expected or, for "placeni", paid from
/// `DateTimePicker1` to `DateTimePicker2`, both inclusive (cancellations
/// whatever their dates), grouped by the keys chosen in `ListView5` with the
/// amounts summed per group and in total, in cents; with "sa transakcijama"
/// (`CheckBox5`) each line under its groups. Refuses with catalogue message
/// 1022 (no key) or 1027 (more than four) and gives nothing.
std::optional<report::PageDocument> LayOutRequestBreakdown(shell::TPodaciF& podaci,
                                                               const ReportRequest& request);

} // namespace ledger
