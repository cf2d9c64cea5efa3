#include "invoices/Commands.h"

namespace invoices {

void InstallCommands(shell::TPodaciF&, shell::TGlavnaF&)
{
    // Each feature of the module adds its lines here, grouped under a comment.
}

} // namespace invoices
