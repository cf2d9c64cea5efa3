#pragma once

#include "platform/report/PageDocument.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace shell {
class TPodaciF;
}

namespace ledger {

struct ReportRequest;

/// The grouping keys of the turnover breakdown, in the order the list
/// of available keys shows them.
QStringList TurnoverBreakdownKeys();

/// "Specifikacija finansijskog prometa" of `book` from page "5" of the report
/// window: the lines of the book posted from `DateTimePicker4` to
/// `DateTimePicker3`, both inclusive, grouped by the keys chosen in
/// `ListView2` (the first outermost) with the debit and credit summed per
/// group and in total, in cents; with "sa transakcijama" (`CheckBox6`) each
/// line under its groups with its date and transaction code. Refuses with
/// catalogue message 1022 (no key) or 1027 (more than four) and gives nothing.
std::optional<report::PageDocument> LayOutTurnoverBreakdown(shell::TPodaciF& podaci,
                                                                const ReportRequest& request, const QString& book);

} // namespace ledger
