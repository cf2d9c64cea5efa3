#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace ledger {

class TIzvestajF;

/// Shows or hides the controls of a report window by component name;
/// names the window does not have are skipped.
void ShowControls(TIzvestajF& window, const QStringList& names, bool visible = true);

/// Sets the text of a label, an edit, a check box or a button of a report
/// window by component name; nothing when the window has no such control.
void SetControlText(TIzvestajF& window, const QString& name, const QString& text);

/// Empties the program-budget lookups of a report window (the edition
/// without them has none to empty).
void EmptyLookups(TIzvestajF& window, const QStringList& names);

/// The last day a report window of the business year `activeYear` proposes:
/// `today`, or the year's last day while the year has not begun (a year
/// opened ahead of time, all of whose documents come after today: a range
/// that ended today would show none of them).
QDate ProposedLastDay(const QDate& today, int activeYear);

} // namespace ledger
