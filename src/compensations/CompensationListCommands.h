#pragma once

// The lists of the four compensation menus' first submenu: the permanent
// employees and the cost categories, each opened in the code-list editor
// under a caption of its own. The four menus share the windows: the same
// item of another menu brings the open one forward and sets it up again.
// (The monthly constants of the same submenu are the constants window's.)

#include <QString>
#include <QStringList>

namespace codelists {
struct CodeListCommand;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace compensations {

/// The menu items of the employee list, one per compensation menu.
QStringList EmployeeListItems();
/// The menu items of the category list, one per compensation menu.
QStringList CategoryListItems();

/// The command of a menu item of either list; false when `item` is neither.
bool CompensationListCommand(const QString& item, codelists::CodeListCommand& command);

/// Connects the items of both lists to their commands.
void InstallCompensationListCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace compensations
