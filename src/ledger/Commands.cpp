#include "ledger/Commands.h"

#include "edition/EditionPolicy.h"
#include "ledger/ClosingLines.h"
#include "ledger/Journals.h"
#include "shell/GlavnaF.h"

namespace ledger {

void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    CreateLedgerDatasets(podaci, window.policy().edition());
    CreateClosingLineQueries(podaci);
}

} // namespace ledger
