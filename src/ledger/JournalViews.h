#pragma once

#include "ledger/JournalPage.h"

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace ledger {

/// Opens the journal view of a book in the document form (caption "Pomocna
/// knjiga" or "Glavna knjiga", one window per caption), or brings the open
/// one forward, and configures it: the book's headers and lines bound, the
/// search kinds, the journal kind chosen last in that book's view (kept by
/// the main window until the program ends), browsing state. Returns the
/// form.
contracts::TUnosAutoriF* OpenJournalView(shell::TPodaciF& podaci, shell::TGlavnaF& window, JournalView view);

} // namespace ledger
