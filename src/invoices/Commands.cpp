#include "invoices/Commands.h"

#include "invoices/UlFaktF.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/GlavnaF.h"

using namespace Qt::StringLiterals;

namespace invoices {

void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;

    // The invoice form: advance invoices and incoming invoices.
    window.onMenuItem(u"Racunizadateavanse1"_s,
                      ui::guarded([p, w] { OpenInvoiceForm(*p, *w, u"Racuni za date avanse"_s); }));
    window.onMenuItem(u"Ulazniracuni1"_s, ui::guarded([p, w] { OpenInvoiceForm(*p, *w, u"Ulazni racuni"_s); }));
}

} // namespace invoices
