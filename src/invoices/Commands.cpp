#include "invoices/Commands.h"

#include "invoices/AdvanceCarryOver.h"
#include "invoices/DobF.h"
#include "invoices/InvoiceBooks.h"
#include "invoices/InvoiceCodeLists.h"
#include "invoices/NepokretIzv.h"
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

    // The carry-over of open advances, the supplier overview, the books and the real-estate balances.
    window.onMenuItem(u"Prenosnezatvorenihavansaizprethodnegodine1"_s, ui::guarded([p] { CarryOverOpenAdvances(*p); }));
    window.onMenuItem(u"Brisanjenezatvorenihavansaizprethodnegodine1"_s, ui::guarded([p] { DeleteCarriedAdvances(*p); }));
    window.onMenuItem(u"Pregledprometapoulaznimracunimaivezanimavansima1"_s,
                      ui::guarded([p, w] { OpenSupplierOverview(*p, *w, false); }));
    window.onMenuItem(u"Pregledprometapoavansima1"_s, ui::guarded([p, w] { OpenSupplierOverview(*p, *w, true); }));
    RegisterInvoiceBookBuilders();
    for (const InvoiceBook& book : InvoiceBooks()) {
        const QString caption = book.caption;
        window.onMenuItem(book.menuItem, ui::guarded([p, w, caption] { OpenInvoiceBook(*p, *w, caption); }));
    }
    window.onMenuItem(u"Saldadobavljacapoulaznimracunimanepokretnosti1"_s,
                      ui::guarded([p, w] { OpenRealEstateBalances(*p, *w); }));

    // The invoice code lists and the real-estate lists of the invoice menu.
    InstallInvoiceCodeListCommands(podaci, window);
}

} // namespace invoices
