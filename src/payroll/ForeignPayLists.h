#pragma once

// The code lists of the foreign-currency pay menu ("Sifarnici" of ZarDev):
// the employees with their foreign-pay fields, their family members and
// deductions, the cost kinds, mission kinds, job positions, states,
// municipalities and the tax and contribution constants, each opened by
// the code-list command routine.

#include <QString>
#include <QStringList>

namespace codelists {
struct CodeListCommand;
}
namespace core {
enum class Edition;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace payroll {

/// Registers the foreign-pay lists the data module lacks: the tax and
/// contribution constants (`tabPlate_KonstPorIDopr`, rows of `devplate_konst`
/// coded "001KDZ", ...), and, under the permanent employees, their family
/// members (`tabZap_Porodica`) and deductions (`tabDevZar_Obustave`, whose
/// monthly instalment follows the debt and the number of instalments). A
/// list already registered is left as it is.
void CreateForeignPayListDatasets(shell::TPodaciF& podaci);

/// The component names of the menu's list items, in menu order.
QStringList ForeignPayListItems();

/// The command of a list item of the menu; false for another item.
bool ForeignPayListCommand(core::Edition edition, const QString& item, codelists::CodeListCommand& c);

/// Registers the lists (CreateForeignPayListDatasets) and connects the menu's
/// list items to their commands.
void InstallForeignPayListCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace payroll
