#include "invoices/Commands.h"

#include "invoices/AdvanceCarryOver.h"
#include "invoices/DobF.h"
#include "invoices/InvoiceBooks.h"
#include "invoices/NepokretIzv.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/GlavnaF.h"

namespace invoices {

void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // Each feature of the module adds its lines here, grouped under a comment.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;

    // The carry-over of open advances, the supplier overview, the books and the real-estate balances.
    window.onMenuItem(QStringLiteral("Prenosnezatvorenihavansaizprethodnegodine1"),
                      ui::guarded([p] { CarryOverOpenAdvances(*p); }));
    window.onMenuItem(QStringLiteral("Brisanjenezatvorenihavansaizprethodnegodine1"),
                      ui::guarded([p] { DeleteCarriedAdvances(*p); }));
    window.onMenuItem(QStringLiteral("Pregledprometapoulaznimracunimaivezanimavansima1"),
                      ui::guarded([p, w] { OpenSupplierOverview(*p, *w, false); }));
    window.onMenuItem(QStringLiteral("Pregledprometapoavansima1"),
                      ui::guarded([p, w] { OpenSupplierOverview(*p, *w, true); }));
    RegisterInvoiceBookBuilders();
    for (const InvoiceBook& book : InvoiceBooks()) {
        const QString caption = book.caption;
        window.onMenuItem(book.menuItem, ui::guarded([p, w, caption] { OpenInvoiceBook(*p, *w, caption); }));
    }
    window.onMenuItem(QStringLiteral("Saldadobavljacapoulaznimracunimanepokretnosti1"),
                      ui::guarded([p, w] { OpenRealEstateBalances(*p, *w); }));
}

} // namespace invoices
