#pragma once

#include <QString>

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace ledger {

class TIzvestajF;

/// Registers the builders of the ledger cards and trial balances with the
/// report window and the analytic card's "Excel", and connects the menu
/// items of the two ledger menus that open them.
void InstallReportCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

/// The card and trial-balance commands of the ledger menus, by menu item
/// (e.g. "Karticapomocneevidencije1"): each opens the report window of its
/// caption (or brings it forward) and prepares its page: the dates (from 1
/// January of the working year; to today, or tomorrow where the card stops
/// the day before its end date), the title, the controls the report uses.
/// Null for an unknown item.
TIzvestajF* OpenReportWindow(shell::TGlavnaF& window, const QString& item);

} // namespace ledger
