#pragma once

#include "codelists/IzvSifF.h"
#include "platform/core/Edition.h"
#include "platform/report/PageDocument.h"

#include <QString>

#include <functional>

namespace db {
class Dataset;
}

namespace shell {
class TPodaciF;
}

namespace codelists {

// Output of the code-list editors from the list they show: the printed list
// ("Ispis sifarnika", F10) and the workbook of the persons under contract
// (Ctrl+E). The editor passes its title, its dataset and, for the chart of
// accounts, the switch of its check box "Prikaz samo analitickih konta".

/// What an editor hands to the list printout.
struct ListPrintRequest {
    QString title;               ///< the editor's title ("Kontni plan", "Popis banaka", ...)
    db::Dataset* list = nullptr; ///< the dataset the editor shows (not used for "Kontni plan")
    QString directUser;          ///< the text after "Direktni korisnik:"
    /// The program's edition: the standard edition prints the program
    /// budget's lists (the evidence accounts) as a plain list.
    core::Edition edition = core::Edition::ProgramBudget;
    /// "Kontni plan" only: checks or unchecks the analytic-only check box,
    /// which re-applies the account filter. May be empty.
    std::function<void(bool)> analyticOnly;
};

/// The title and columns of the universal list printout for an editor's
/// title in an edition. Titles the printout does not know print under their
/// own name with code and name only; so do, in the standard edition, the
/// titles of the program budget's lists.
UnivSifSetup ListPrintSetup(const QString& title, core::Edition edition = core::Edition::ProgramBudget);

/// Lays the list out as the editor prints it. "Kontni plan" prints
/// MyKonta of the data module with the analytic-only condition lifted, so
/// synthetic accounts print too, and checks the box again afterwards (also
/// when laying out fails). Other titles print `list` by ListPrintSetup().
/// The dataset's current row is kept. Throws std::invalid_argument without
/// a dataset; database and report errors reach the caller.
report::PageDocument LayOutList(shell::TPodaciF& podaci, const ListPrintRequest& request);

/// The editor's print command: lays the list out under the hourglass and
/// shows it in the modal preview (form "TIzvSifF" of the prompter).
void PrintList(shell::TPodaciF& podaci, const ListPrintRequest& request);

/// Writes the workbook of the persons under contract (`zaposleni` of
/// `Status` "autor" whose municipality, bank and PIO status are found) to
/// `path`: the firm's name in A1, "Popis lica angažovanih po ugovoru o delu"
/// in A3, the headings in row 11 with the panes frozen below them, one row
/// per person from row 12 and the auto-filter over the list. Returns the
/// number of persons. Throws db::DbError or office::OfficeError.
int WriteContractPersonsWorkbook(shell::TPodaciF& podaci, const QString& path);

/// The editors' Ctrl+E: writes the workbook to a new file in the temporary
/// folder and opens it in the desktop's spreadsheet program, which leaves it
/// to the user. A failure is shown as a message; the hourglass is restored.
void ExportContractPersonsToExcel(shell::TPodaciF& podaci);

} // namespace codelists
