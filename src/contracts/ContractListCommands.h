#pragma once

// The code lists and settings of the contract menus opened for editing:
// persons under contract, pension-insurance statuses, contract sub-kinds,
// kinds of OPJ forms, salary-principle and bonus configurations, employees
// and the payment bases of the tax-return data. Each opens the universal
// code-list editor under the list's title and sets it up for the list.

#include "codelists/CodeListCommands.h"

#include <vector>

namespace core {
enum class Edition;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace codelists {
class TUniver1F;
}

namespace contracts {

/// One command of the contract menus' lists: the code-list command it runs,
/// the menu items that run it and what it sets up beyond a code list.
struct ContractListCommand {
    QStringList items;
    codelists::CodeListCommand list;
    QStringList refreshAfter;  ///< lookups of the page made current after the list ("name|filter")
    bool budgetLookups = false; ///< the budget lookups of the sub-kind and configuration pages
    bool classSevenAccounts = false; ///< of those, the class-7 accounts (sub-kinds only)
    int width = 0, height = 0;  ///< the window's size where set
    QString scholarshipKind;    ///< a scholarship holders' list: its kind ("ucenik", "student", "sportista")
};

/// The commands of an edition, in menu order.
std::vector<ContractListCommand> ContractListCommands(core::Edition edition);

/// Runs the command of a menu item: opens or brings forward its window and
/// sets it up again. Null when the edition has no such command.
codelists::TUniver1F* RunContractListCommand(shell::TPodaciF& podaci, shell::TGlavnaF& window,
                                             const QString& item);

/// The payment bases (`OsnoviIsplate`, rows of `zaposleni` with Status
/// "OsnoviIsplate"): the data module's when registered, else registered now.
void EnsurePaymentBases(shell::TPodaciF& podaci);

/// Closes every open window captioned `caption` (a scholarship holders'
/// list), the last opened first. A window whose list is being edited stays
/// open after a message, and the answer is then false.
bool CloseScholarshipList(shell::TGlavnaF& window, const QString& caption);

/// Connects the items of the contract menus to their list commands.
void InstallContractListCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace contracts
