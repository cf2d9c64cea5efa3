#include "treasury/Commands.h"

#include "edition/EditionPolicy.h"
#include "ledger/IzvestajF.h"
#include "ledger/JournalPage.h"
#include "platform/ui/GuardedCommand.h"
#include "requests/lists/RequestPrinting.h"
#include "shell/GlavnaF.h"
#include "treasury/CollectiveConfig.h"
#include "treasury/CollectiveDatasets.h"
#include "treasury/CollectiveImport.h"
#include "treasury/CollectiveRequestsF.h"
#include "treasury/DocumentPage.h"
#include "treasury/PaidUnpaidReview.h"
#include "treasury/PaymentExportSelection.h"
#include "treasury/RestitucijaF.h"
#include "treasury/TrezorF.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace treasury {

void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;

    // The document page of the report window: the request lists' print
    // commands open it.
    RegisterDocumentPage();
    QPointer<shell::TGlavnaF> main(&window);
    requests::SetRequestPrinter([main](const requests::ListContext&, const requests::RequestPrintJob& job) {
        if (main)
            OpenDocumentPage(*main, job);
    });
    // The posting-order prints of the two ledger menus; the subsidiary
    // ledger's prints the transaction codes unless the user says otherwise.
    window.onMenuItem(u"NalogzaknjizenjepomocnaknjigaII1"_s, ui::guarded([w] {
        PostingOrderList list;
        list.book = u"Pomocna"_s;
        if (TDocumentPage* page = OpenPostingOrders(*w, list)) {
            page->CheckBox17->setChecked(true);
            // The chosen order's lines in a workbook (program-budget edition).
            if (w->policy().edition() == core::Edition::ProgramBudget)
                page->window().excelButton()->show();
        }
    }));
    window.onMenuItem(u"MenuItem162"_s, ui::guarded([w] {
        PostingOrderList list;
        list.book = u"Glavna"_s;
        OpenPostingOrders(*w, list);
    }));
    // F10 of a journal view: the same window on the journal shown, with
    // the line numbers (and the transaction codes) ticked.
    ledger::JournalMode::printJournal = [](contracts::TUnosAutoriF& form, const QString& book,
                                           std::optional<qint64> number) {
        PostingOrderList list;
        list.book = book;
        list.order = number;
        list.tickOptions = true;
        OpenPostingOrders(form.mainWindow(), list);
    };

    // Collective payment requests: the configuration, its import and
    // carry-over, the batches.
    CreateCollectiveDatasets(podaci);
    window.onMenuItem(u"Konfiguracijazbirnognaloga1"_s, ui::guarded([p, w] { OpenCollectiveConfig(*p, *w); }));
    window.onMenuItem(u"Zbirnizahtevizaplacanje1"_s, ui::guarded([p, w] { OpenCollectiveRequests(*p, *w); }));
    window.onMenuItem(u"Uvozpodataka2"_s, ui::guarded([p, w] { ImportCollectiveConfig(*p, *w); }));
    window.onMenuItem(u"Prtebacivanjekonfiguracijezbirnognalogaizprethodnegodine1"_s,
                      ui::guarded([p] { CarryOverCollectiveConfig(*p); }));
    window.onMenuItem(u"Popunjavanjeprogramaprogramskihaktivnostiiprojekata1"_s,
                      ui::guarded([p, w] { FillConfigClassification(*p, *w); }));

    // The review of paid and unpaid requests by recipient (the sixth of the
    // request reports) with its "Ispis" and "Excel".
    RegisterPaidUnpaidReview();
    ledger::RegisterExcelExport(u"Pregled placenih i neplacenih zahteva po primaocima"_s,
                                [w](shell::TPodaciF& data, const ledger::ReportRequest& request) {
                                    ExportPaymentRequests(data, *w, request);
                                });
    window.onMenuItem(u"Pregledplacenihineplacenihzahtevapoprimaocima1"_s,
                      ui::guarded([p, w] { OpenPaidUnpaidReview(*p, *w); }));

    // The Treasury exchange: its two windows.
    window.onMenuItem(u"Elektronskizahtevizapreuzimanjeobaveze1"_s,
                      ui::guarded([p, w] { OpenTreasuryExchange(*p, *w, ExportLog::Commitments); }));
    window.onMenuItem(u"Elektronskizahtevizapla1"_s,
                      ui::guarded([p, w] { OpenTreasuryExchange(*p, *w, ExportLog::Payments); }));

    // Restitution (program-budget edition): its datasets and its menu.
    if (window.policy().hasRestitution()) {
        CreateRestitutionDatasets(podaci);
        window.onMenuItem(u"MenuItem384"_s, ui::guarded([p, w] { OpenRestitutionView(*p, *w); }));
        window.onMenuItem(u"Konfiguracija1"_s, ui::guarded([p, w] { OpenRestitutionConfig(*p, *w); }));
        window.onMenuItem(u"IzvozfizickihlicauIsibcsv1"_s, ui::guarded([p] { WriteIsibPersonsFile(*p); }));

    }
}

} // namespace treasury
