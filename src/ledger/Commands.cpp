#include "ledger/Commands.h"

#include "edition/EditionPolicy.h"
#include "ledger/ClosingLines.h"
#include "ledger/JournalViews.h"
#include "ledger/IzvestajF.h"
#include "ledger/JournalLinesExport.h"
#include "ledger/JournalWorkbook.h"
#include "ledger/Journals.h"
#include "ledger/ReportCommands.h"
#include "ledger/ReportBuilders.h"
#include "ledger/ReportOpeners.h"
#include "ledger/ShemaF.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/GlavnaF.h"

namespace ledger {

void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    CreateLedgerDatasets(podaci, window.policy().edition());
    CreateClosingLineQueries(podaci);
    RegisterLedgerReportBuilders(window.policy().edition());
    // Ctrl+S of the chart of accounts.
    InstallAccountScheme(podaci);
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    // The journal views of both books.
    window.onMenuItem(QStringLiteral("Pomocnaknjiga4"),
                      ui::guarded([p, w] { OpenJournalView(*p, *w, JournalView::Subsidiary); }));
    window.onMenuItem(QStringLiteral("MenuItem59"),
                      ui::guarded([p, w] { OpenJournalView(*p, *w, JournalView::General); }));
    // The whole subsidiary journal in a workbook (program-budget edition).
    window.onMenuItem(QStringLiteral("Dnevnikpomocneknjigeeksel1"), [p] { ExportSubsidiaryJournalToExcel(*p); });
    // The ledger cards and trial balances of the report window.
    InstallReportCommands(podaci, window);
    // The control reports: daily turnover, open items, unbalanced orders, turnover breakdowns.
    InstallReportOpeners(podaci, window);
    // The lines of a subsidiary posting order in a workbook ("Excel" of its print).
    RegisterExcelExport(QStringLiteral("Nalog za knjizenje pomocne knjige"), ExportJournalLinesToExcel);
}

} // namespace ledger
