#include "invoices/Commands.h"

#include "invoices/InvoiceCodeLists.h"

namespace invoices {

void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // Each feature of the module adds its lines here, grouped under a comment.

    // The invoice code lists and the real-estate lists of the invoice menu.
    InstallInvoiceCodeListCommands(podaci, window);
}

} // namespace invoices
