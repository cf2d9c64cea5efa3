#pragma once

// The menu commands of the tax forms: the four PPP-PD returns of the
// subsidiary ledger's "PPP-PD" submenu, the initial fill of the PPP menu's
// reports (program-budget edition), and the Treasury income form commands
// of the "Eksport u Trezor" submenu. Each asks what it needs through the
// prompt seam, works on the firm-year connection and opens what it wrote in
// the desktop's spreadsheet program.

#include "statements/taxforms/PppPdFill.h"

#include <QDate>
#include <QString>

namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace taxforms {

/// One PPP-PD return: asks for the month or payment date ("Datum placanja:",
/// "mesecni"), refuses when the template is missing from the program's
/// folder, replaces the source's rows, writes the return into
/// "PPP_PD/<today>/" of the program's folder and the list of documents paid
/// into the viewing folder, and opens both.
void RunPppPdReturn(shell::TPodaciF& podaci, shell::TGlavnaF& window, PppPdSource source);

/// "Inicijalno punjenje podataka pre kreiranja izvestaja": every source for
/// every period; "Operacija uspresno zavrsena" when all landed, else the
/// sources that did not.
void RunPppPdInitialFill(shell::TPodaciF& podaci);

/// "Obrazac 4" (`summed`) and "Obrazac 4 bez sumiranja": asks for the month
/// and writes the form into the viewing folder, then opens it.
void RunIncomeForm(shell::TPodaciF& podaci, bool summed);

/// "Automatsko popunjvanje svih naknada troskova".
void RunIncomeFormFill(shell::TPodaciF& podaci);

/// "Inicijalno popunjavanje datuma placanja kod  ugovora": says how many
/// calculations got their payment date.
void RunContractPaymentDates(shell::TPodaciF& podaci);

/// Connects the items of this area that the window carries.
void InstallTaxFormCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace taxforms
