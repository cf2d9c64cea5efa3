#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace shell {
class TPodaciF;
}

namespace compensations {

/// The windows of a compensation kind's settings.
enum class CompensationWindow { Constants, Categories, Employees };

/// The way to window `window` of compensation kind `kind` through the menus,
/// as refusals name it (shell::MenuPlace); empty for an unknown kind.
QString CompensationWindowPlace(shell::TPodaciF& podaci, const QString& kind, CompensationWindow window);

/// The refusal of a compensation constant `column` left empty for kind
/// `kind`: its label, the way to its window, "Operacija otkazana.".
QString MissingConstantRefusal(shell::TPodaciF& podaci, const QString& kind, const QString& column);

/// The refusal of the month's per-diem hour rules when they cannot count a
/// trip of kind `kind`: the constants' window and the rules' fields, or the
/// fault of the rules; empty when they count.
QString PerDiemRulesRefusal(shell::TPodaciF& podaci, const QString& kind);

/// Whether the month's compensation constants (the current row of
/// `KonstNaknade`, filtered to the month by the caller) and the cost
/// categories hold what the session's compensation kind needs before it is
/// calculated, requested or posted. Every missing value is named in one
/// message under the window where it is entered, as its label reads there
/// (categories, banks, then the constants' fields) and the answer is no; a
/// private car ("automobil") needs only its category's account. A number 0
/// counts as filled; a missing row counts as empty fields. Writes nothing.
bool CheckCompensationConstants(shell::TPodaciF& podaci);
/// The same for compensation kind `kind` (a closing view checks its own).
bool CheckCompensationConstants(shell::TPodaciF& podaci, const QString& kind);
/// The one message of that check for kind `kind`, naming after the settings
/// the `gaps` of the row being saved (each a line; "Operacija otkazana."
/// follows them); empty when nothing is missing. Shows nothing.
QString CompensationSettingsRefusal(shell::TPodaciF& podaci, const QString& kind, const QStringList& gaps = {});

/// The refusal of a command that would request or post on the account of
/// a cost category of document `item` (`naknadestavke` of kind `kind`)
/// left empty: each category of the document's cost rows without its
/// "Konto" on a line under the categories' window, as the constants check
/// names them, then "Operacija otkazana."; empty when every one has its
/// account. Reads the categories as they stand (a category emptied after
/// the document was saved is found too); shows nothing.
QString CostCategoryAccountRefusal(shell::TPodaciF& podaci, const QString& kind, qint64 item);

/// Whether the scholarship constants (the current row of `StipendijeKonst`,
/// read as it stands) are filled: the tax rate, its account, the normed
/// costs, the three non-taxable amounts and the three expense accounts, in
/// that order; the first empty one is shown, by its label and the way to
/// its window, and the answer is no.
bool CheckScholarshipConstants(shell::TPodaciF& podaci);

} // namespace compensations
