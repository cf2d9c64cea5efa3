#pragma once

// The commands of the calculation window's pages "Zahtevi i knjizenja" and
// "Obracun ugovora" in the contract modes, as their buttons call them. Each
// reads the window's caption: the five contract captions run the contract
// commands on the current calculation; the compensation and foreign-pay
// captions belong to the subsystems that are not built yet and do nothing
// here; any other caption does nothing.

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
/// zahteva": the current row of `requests` (the list `UgZaht`, with
/// `vrsta` and `brojzahteva`) printed.
void PrintRequestCommand(TUnosAutoriF& form, db::Dataset* requests);
/// A double click on a journal grid (`Frame71DBGrid2`, `DBGrid2`) or its
/// "Ispis naloga za knjizenje": the journal of the current row of
/// `journal` (its `brojknjizenja`) printed; nothing for an empty grid.
void PrintJournalCommand(TUnosAutoriF& form, db::Dataset* journal);

/// Connects the buttons, double clicks and print items of the two pages to
/// the commands above (once per window; later calls do nothing).
void ConnectPostingTabCommands(TUnosAutoriF& form);

} // namespace contracts
