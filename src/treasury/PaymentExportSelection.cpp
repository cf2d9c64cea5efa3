/*
 * Fills and opens one of two queries from the review page's period and code filters, then opens
 * the export form with the same filters as text. A check box on the page picks between totals per
 * recipient and single lines. Both paths open the query before the form, so a query that throws
 * leaves no form behind.
 */
#include "treasury/PaymentExportSelection.h"

#include "edition/EditionPolicy.h"
#include "ledger/FinReport.h"
#include "ledger/IzvestajF.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "treasury/EksportPlacF.h"
#include "treasury/PaidUnpaidReview.h"

using namespace Qt::StringLiterals;

namespace treasury {

namespace {

constexpr int kPeriodLine = 5;
constexpr int kFirstFilterLine = 6;

/// The export form of `mode` with the page's period and filters as typed.
TfrmFin_EksportPlac* openForm(shell::TGlavnaF& window, const ledger::ReportRequest& request, const QString& mode)
{
    TfrmFin_EksportPlac* f = TfrmFin_EksportPlac::Open(window);
    if (!f)
        return nullptr;
    f->ExportMode = mode;
    f->PeriodFromText = ledger::ShownDate(ledger::RequestDate(request, u"DateTimePicker8"_s));
    f->PeriodToText = ledger::ShownDate(ledger::RequestDate(request, u"DateTimePicker9"_s));
    const RequestLineFilters filters = ReviewFilters(request);
    f->SourceFilterText = filters.source;
    f->ProjectFilterText = filters.project;
    f->SubSourceFilterText = filters.subSource;
    f->SubEconomicFilterText = filters.subEconomic;
    f->FunctionalFilterText = filters.functional;
    f->EconomicFilterText = filters.economic;
    f->DirectUserFilterText = filters.directUser;
    f->IndirectUserFilterText = filters.indirectUser;
    // Called last, once the mode, the period and the filters are set on the form.
    f->FillAvailableFields();
    return f;
}

} // namespace

TfrmFin_EksportPlac* ExportRequestLinesToExcel(shell::TPodaciF& podaci, shell::TGlavnaF& window,
                                               const ledger::ReportRequest& request)
{
    auto* q = qobject_cast<db::QueryDataset*>(podaci.dataset(u"qFin_EksportPlac"_s));
    if (!q)
        return nullptr;
    {
        ui::BusyCursor busy;
        const QStringList conditions = LineFilterConditions(ReviewFilters(request), true);
        q->close();
        // For a period typed as 1 to 31 January the program budget takes in 31 January, while the
        // standard edition ends with 30 January.
        q->sql()[kPeriodLine] = PeriodCondition(u"s.Datpl"_s, ledger::RequestDate(request, u"DateTimePicker8"_s),
                                                ledger::RequestDate(request, u"DateTimePicker9"_s),
                                                window.policy().isProgramBudget());
        // Empty conditions are written too, which clears a filter left in that line by an earlier
        // run.
        for (int i = 0; i < conditions.size(); ++i)
            q->sql()[kFirstFilterLine + i] = conditions[i];
        q->open();
    }
    return openForm(window, request, u"poj"_s);
}

TfrmFin_EksportPlac* ExportRecipientTotalsToExcel(shell::TPodaciF& podaci, shell::TGlavnaF& window,
                                                  const ledger::ReportRequest& request)
{
    {
        ui::BusyCursor busy;
        // Recipients of every kind.
        OpenRecipientTotals(podaci,
                            ledger::RequestFlag(request, u"CheckBox8"_s) ? u"g.DatumPlacanja"_s : u"g.DatumIsplate"_s,
                            ledger::RequestDate(request, u"DateTimePicker8"_s),
                            ledger::RequestDate(request, u"DateTimePicker9"_s), QString(), ReviewFilters(request));
    }
    return openForm(window, request, u"zbirno"_s);
}

TfrmFin_EksportPlac* ExportPaymentRequests(shell::TPodaciF& podaci, shell::TGlavnaF& window,
                                           const ledger::ReportRequest& request)
{
    return ledger::RequestFlag(request, u"CheckBox15"_s) ? ExportRecipientTotalsToExcel(podaci, window, request)
                                                         : ExportRequestLinesToExcel(podaci, window, request);
}

} // namespace treasury
