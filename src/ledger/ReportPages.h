#pragma once

#include <QString>

class QWidget;

namespace ledger {

class TIzvestajF;

/// Builds the parameter page `name` ("0", "1", "3", "4", "5" or "6") of the
/// report window with its controls named by their component names, wired
/// to the window's rules (search edits, cascades of the program-budget
/// lookups, date coupling, the group-key lists, pickers, print buttons).
/// The controls of the program budget exist only in that edition; the
/// standard edition shows its plain project edits instead. Null for any
/// other name.
QWidget* BuildReportPage(TIzvestajF& window, const QString& name);

/// The captions of the end-date labels of pages "0" and "1" (the label
/// text as stored).
QString EndDateCaption(const QString& page, bool inclusive);

} // namespace ledger
