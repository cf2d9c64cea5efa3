#pragma once

// The commands of the calculation window's pages "Zahtevi i knjizenja" and
// "Obracun ugovora", as their buttons call them. Each reads the window's
// caption: the contract captions run the contract commands on the current
// calculation of the window's kind; the compensation advances and the
// foreign-currency salaries run the commands their subsystems install
// (SetPageCommandHook), nothing while none is installed; any other caption
// does nothing.

#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Dataset;
}

namespace contracts {

class TUnosAutoriF;

/// "Generisanje zahteva na osnovu ugovora" (`Frame71BitBtn5`).
void GenerateRequestsCommand(TUnosAutoriF& form);
/// "Brisanje zahteva" (`Frame71BitBtn6`).
void DeleteRequestsCommand(TUnosAutoriF& form);
/// "Knjizenje placanja ugovora" (`Frame71BitBtn7`).
void PostPaymentCommand(TUnosAutoriF& form);
/// "Otknjizavanje placanja ugovora" (`Frame71BitBtn8`).
void UnpostPaymentCommand(TUnosAutoriF& form);
/// "Knjiženje ugovora" (`BitBtn7`).
void PostCalculationCommand(TUnosAutoriF& form);
/// "Otknjižavanje ugovora" (`BitBtn8`).
void UnpostCalculationCommand(TUnosAutoriF& form);
/// A double click on the request list (`Frame71DBGrid1`) or its "Ispis
/// zahteva": the current row of `requests` (the page's request list, with
/// `vrsta` and `brojzahteva`) printed, in every caption that has requests.
void PrintRequestCommand(TUnosAutoriF& form, db::Dataset* requests);
/// A double click on a journal grid (`Frame71DBGrid2`, `DBGrid2`) or its
/// "Ispis naloga za knjizenje": the journal of the current row of
/// `journal` (its `brojknjizenja`) printed; nothing for an empty grid.
void PrintJournalCommand(TUnosAutoriF& form, db::Dataset* journal);

/// Connects the buttons, double clicks and print items of the two pages to
/// the commands above (once per window; later calls do nothing). The print
/// commands take the lists the pages show.
void ConnectPostingTabCommands(TUnosAutoriF& form);
/// The two posting pages of the form shown with what was made from the
/// current document: its `requests` and the `payments` journals on the
/// requests' page, its `postings` on the calculation's (each opened when
/// closed; a null one is left out), their commands connected.
void ShowPostingTabs(TUnosAutoriF& form, db::Dataset* requests, db::Dataset* payments, db::Dataset* postings);

// --- the other subsystems' branches ----------------------------------------------

/// Whose command a page button runs in a caption that is not a contract's.
enum class PageArea {
    /// The public-transport advance, "prevoz" (header-level commands).
    Compensation,
    /// The business-trip, private-car and foreign per-diem advances
    /// (commands on the current compensation item).
    CompensationItem,
    /// "Obracun deviznih zarada".
    ForeignPay,
    /// The salary-principle and bonus calculations of a collective run
    /// ("Obracun po principu plate", "Obracun stimulacija"): the generation
    /// of the requests a run did not write.
    CollectiveCalculation,
};
enum class PageCommand { GenerateRequests, DeleteRequests, PostPayment, UnpostPayment, PostCalculation, UnpostCalculation };
/// A page command of another subsystem: it asks its own guard and works on
/// the window's current document.
using PageCommandHook = std::function<void(TUnosAutoriF&)>;

/// Installs the command of `area` that a page button runs (an empty hook
/// removes it); answers the previous one. The dispatch chooses the area:
/// by the session's `CompensationKind` for request generation, deletion and
/// the payment's posting ("prevoz" is Compensation), by the caption for the
/// rest ("Obracun akontacije troskova javnog prevoza" is Compensation).
/// The foreign-pay commands that post, unpost or generate run only with a
/// calculation in the window's list, posting under the hourglass.
/// "Knjiženje ugovora" does nothing for the foreign per diems.
PageCommandHook SetPageCommandHook(PageArea area, PageCommand command, PageCommandHook hook);

/// The captions of the compensation advances, in the order of their kinds
/// ("prevoz", "put", "automobil", "devizne").
const QStringList& CompensationAdvanceCaptions();
/// The caption of the foreign-currency salaries.
QString ForeignPayCaption();

} // namespace contracts
