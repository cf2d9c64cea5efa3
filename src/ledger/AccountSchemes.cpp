/*
 * Lays out the two account schemes as page documents and registers a report builder for each. The
 * flag `revenues` picks the query, the heading of the first column and the caption, so both
 * schemes share one path: the builder hands PrintReport a callback, and the callback lays out the
 * pages.
 */
#include "ledger/AccountSchemes.h"

#include "codelists/IzvSifF.h"
#include "ledger/IzvestajF.h"
#include "platform/db/Dataset.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace ledger {

report::PageDocument LayOutAccountScheme(shell::TPodaciF& podaci, bool revenues)
{
    db::Dataset& pairs = codelists::SchemeQuery(podaci, revenues);
    // The query is not kept open behind the preview.
    struct CloseAfter {
        db::Dataset& d;
        ~CloseAfter() { d.close(); }
    } closeAfter{pairs};
    // Declared after `closeAfter`, the form and the row source are destroyed before the query
    // closes, also when the layout throws.
    codelists::TIzvSifF form(codelists::ActiveFirmFrame(podaci));
    report::DatasetSource rows(pairs);
    const report::ReportDefinition def =
        form.Shema(rows, revenues ? u"Izvor finansiranja"_s : u"Osnovni konto"_s);
    return report::ReportLayoutEngine().run(def);
}

void RegisterAccountSchemes()
{
    // Each builder keeps its own copy of `revenues`; the loop variable is gone when it runs.
    for (const bool revenues : {false, true})
        RegisterReportBuilder(revenues ? kRevenueSchemeCaption : kExpenseSchemeCaption,
                              [revenues](shell::TPodaciF& podaci, const ReportRequest& request) {
                                  PrintReport(request, [&podaci, revenues] {
                                      return std::optional(LayOutAccountScheme(podaci, revenues));
                                  });
                              });
}

} // namespace ledger
