#pragma once

#include "platform/core/Edition.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace shell {
class TGlavnaF;
}

namespace app {

/// A subsystem that is not built yet, with the components whose commands it
/// brings: menu items and module buttons of the main window by component
/// name, and commands of other windows as "<form>.<action>".
struct PendingModule {
    QString module;         ///< as the README names it ("requests", "ledger", ...)
    QStringList components; ///< "Unos1", "BitBtn10", "TUniver1F.Action1"
    /// Components missing in the program-budget edition only (the standard
    /// edition's item of that name works).
    QStringList programBudgetComponents = {};
};

/// The one list of what is not there yet: every menu item and button of
/// either edition that opens nothing today, by the module that will bring
/// it. The menu walk of the tests checks it against the program (a listed
/// item that opens something must leave the list), and the README's line
/// of missing modules against its module names. It only shrinks.
const std::vector<PendingModule>& NotYetBuilt();

/// True when `component` is on the list for `edition`.
bool IsNotYetBuilt(const QString& component, core::Edition edition);

/// Disables what the list holds for the window's edition: its module
/// buttons and menu items at once (and for good, whatever the rights say),
/// the listed commands of other windows ("<form>.<component>") each time
/// such a window is shown. The watcher belongs to `window`.
void DisableNotYetBuilt(shell::TGlavnaF& window);

} // namespace app
