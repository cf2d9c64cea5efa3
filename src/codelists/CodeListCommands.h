#pragma once

// The code-list commands of the main window: one command per list of the
// code-list menu ("Sifr"), each opening the list in its editor as an MDI
// child (one window per title; choosing it again brings it forward and
// configures it again).

#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace core {
enum class Edition;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace codelists {

class TUniver1F;
class TUniver2F;

/// Which editor a list opens in and which of its special openings it takes.
enum class ListEditor {
    Univer1,        ///< the single-list editor, by the row's settings
    Univer2,        ///< the master-detail editor, by its own table of lists (Univer2F.h)
    ExchangeRates,  ///< the exchange-rate form
    Analytics,      ///< the read-only "Popis analitika"
    FunctionalClasses, ///< programs and their functional classifications
};

/// A list made current before the list itself (a lookup list of its page).
struct RefreshFirst {
    QString dataset;
    QString filter;
};

/// One command of the code-list menu.
struct CodeListCommand {
    QString item;            ///< component name of the menu item
    QString title;           ///< the list title (the window's caption)
    ListEditor editor = ListEditor::Univer1;
    QString page = QStringLiteral("2");
    QString dataset;         ///< component name of the list's dataset
    QString filter;          ///< its RefreshIfChanged filter
    QStringList searchColumns = {QStringLiteral("Sifra"), QStringLiteral("Naziv")};
    int searchIndex = 0;
    int helpContext = 0;
    QString extras;          ///< what page "2" shows besides the codes (Univer1Setup::extras)
    std::vector<RefreshFirst> refreshFirst;
    bool sizeable = false;
    bool accountList = false;  ///< the analytic-only check box shown, the search applied at once
    bool ownDirectUser = false; ///< positioned on the active firm's direct user first
};

/// The commands of the code-list menu of an edition, in menu order. Items
/// that call other modules' commands (the program-budget lists, the Treasury
/// exports) are not among them.
const std::vector<CodeListCommand>& CodeListCommands(core::Edition edition);
/// The command of a menu item; null when the edition has none.
const CodeListCommand* FindCodeListCommand(core::Edition edition, const QString& item);

/// Runs a command: opens or brings forward its window and configures it.
/// Returns the window's form. Throws std::invalid_argument when a dataset
/// of the list is not registered in the data module.
QWidget* RunCodeListCommand(shell::TPodaciF& podaci, shell::TGlavnaF& window, const CodeListCommand& command);

/// "Popis funkcionalnih klasifikacija" of the program-budget edition: the
/// programs above, their functional classifications below.
TUniver2F* OpenProgramFunctionalClasses(shell::TPodaciF& podaci, shell::TGlavnaF& window);

/// Moves the direct users' list to the active firm's own direct user
/// (`SifraDir`); the position stays when the code is not in the list.
void PositionOnOwnDirectUser(shell::TPodaciF& podaci);

/// The permanent employees' list (`ZaposleniStal`): the data module's when
/// one is registered, else one registered now on `zaposleni` rows of status
/// "stalno zaposlen" with the rules of a code list.
void EnsurePermanentEmployees(shell::TPodaciF& podaci);

/// The accounts of the permanent employees (`RacuniZaposleni`, rows of
/// `racuni` of kind "stalno zaposlen"), details of `ZaposleniStal` (which it
/// registers first when needed): the data module's when one is registered,
/// else one registered now. All employees' accounts are numbered in one
/// series; `racun` is normalised when stored.
void EnsureEmployeeAccounts(shell::TPodaciF& podaci);

/// Connects the commands of the code-list menu (and the invoice menu's
/// second "Popis gradova") to the main window's menu items.
void installCodeListCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace codelists
