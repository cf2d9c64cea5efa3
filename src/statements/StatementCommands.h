#pragma once

#include <QString>
#include <QStringList>

namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace ledger {
class TIzvestajF;
}

namespace statements {

using ledger::TIzvestajF;

/// The refusal of the administrator's import commands.
inline const QString kImportAdministratorOnly =
    QStringLiteral("Samo user sa rolom [Administrator] moze da pristupi ovom meniju");

/// Where the program-budget plan is entered, said wherever a statement
/// output stops for its lack.
inline const QString kWherePlanIsEntered = QStringLiteral(
    "Plan direktnog korisnika se unosi u meniju Programski budzet - Sifarnici - Planovi programskog budzeta, a "
    "njegovi iznosi u meniju Programski budzet - Unos planiranih podataka - Predlog budzeta / Finansijskog plana.");

/// Which entry feeds which column of the program-budget statement workbook
/// and JSON file, said on their page and wherever they stop for want of a
/// plan, with where the plan is entered.
inline const QString kPlanColumnSource =
    QStringLiteral("Kolona 4 (plan) izveštaja iz pomoćne knjige i json fajla čita se samo iz plana programskog "
                   "budžeta: iznosi plana po ekonomskoj klasifikaciji (4. nivo, u hiljadama dinara) upisuju se na svoje "
                   "konte, a grupe, kategorije, klase i zbirni redovi su njihovi zbirovi. Aproprijacije unete u meniju "
                   "Aproprijacije ne ulaze u ovu kolonu (one ograničavaju zahteve). Kolone 6 do 11 (izvršenje) čitaju "
                   "se iz pomoćne knjige, po izvoru finansiranja. ")
    + kWherePlanIsEntered;

/// The statement period (1 to 4) last chosen, which the main window keeps
/// for every statement command; 0 before any.
int StatementPeriod(const shell::TGlavnaF& window);
void SetStatementPeriod(shell::TGlavnaF& window, int period);

/// The four statement periods of the choice dialog, cumulative from 1
/// January: "01.01 - 31.03" (period 1) to "01.01 - 31.12" (period 4).
QStringList StatementPeriods();

/// Asks for the statement period in the main window's shared choice dialog
/// (`TIzborComboF`, label "za period:", the last period chosen preselected,
/// the first when none was). On OK the chosen period becomes the window's
/// StatementPeriod and true is answered; a cancel changes nothing.
bool ChooseStatementPeriod(shell::TGlavnaF& window);

/// The commands that do not ask take the dialog's current entry as the
/// period, whatever it was last used for (0 when it was never filled).
void TakeStatementPeriod(shell::TGlavnaF& window);

/// The statement headers `Obrazac5Gla` narrowed to the session's period.
void FilterStatementsByPeriod(shell::TPodaciF& podaci, int period);

/// The budget-execution statement commands of the two ledger menus, by menu
/// item ("Obrazacbroj51", "Excel1",
/// "IzvestajoizvrsenjubudzetaObrazacbroj5izvozujson1",
/// "IzvestajoizvrsenjubudzetaObrazacbroj5glavnaknjiga1",
/// "IzvestajoizvrsenjubudzetaObrazacbroj5izvozuexcel1"): the report window
/// of the statement's caption on page "3" with the closing date today, the
/// statement tables made current and the controls of the variant (the
/// "Excel" or "Json" run button, the filter edits of the workbook and the
/// file's number and period of the JSON file). The JSON command first asks
/// for the program-budget plan and opens nothing without one; afterwards it
/// installs the program-budget menu when its button is enabled. Null when
/// nothing opened.
TIzvestajF* OpenStatementWindow(shell::TGlavnaF& window, const QString& item);

/// The consolidation reports of the consolidation menu's "Izvestaji", by
/// menu item: the period is asked (or, for the transfers, taken from the
/// dialog), the statement tables made current and narrowed to the period,
/// and the report window of the report's caption opens on page "6" as the
/// report needs it. Null when the period dialog was cancelled.
TIzvestajF* OpenConsolidationReport(shell::TGlavnaF& window, const QString& item);

/// The import pages of the subsidiary ledger's menu, by menu item
/// ("Uvozpodatakazapocetnostanje1", "Uvozpodatakazapocetnostanje2",
/// "UvozpodatakaXML1", "Uvozprojekatasifraiopis1",
/// "VelmarskiSudUvozpodatakaXML1"): page "6" with the run button "Uvoz"
/// under the import's caption. All but the project import are the
/// administrator's ("Samo user sa rolom [Administrator] moze da pristupi
/// ovom meniju"). Null when refused.
TIzvestajF* OpenImportPage(shell::TGlavnaF& window, const QString& item);

/// Connects the statement, consolidation and import commands to their
/// menu items.
void InstallStatementCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace statements
