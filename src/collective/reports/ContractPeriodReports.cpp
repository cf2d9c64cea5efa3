/*
 * Builds the recapitulation per person of one contract kind over a payment period. The request
 * becomes one SQL condition on the calculation headers, a loader fills in-memory rows with it, and
 * the kind picks both the loader and the layout that draws them.
 */
#include "collective/reports/ContractPeriodReports.h"

#include "collective/reports/ContractReportData.h"
#include "collective/reports/IzvAutoriF.h"
#include "collective/reports/IzvPlateF.h"

#include "platform/db/SqlLiteral.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace collective {

report::PageDocument LayOutContractPeriodRecap(shell::TPodaciF& podaci, const PeriodRecapRequest& r)
{
    QString condition = u" and g.VrstaUgovora="_s + db::sql::text(r.contractKind);
    // Only work contracts and the salary principle are narrowed by `subKind`; for other kinds it
    // is ignored, whatever it holds.
    if (!r.all && (r.contractKind == u"delo"_s || r.contractKind == u"plate"_s))
        condition += u" and g.SifraVrstaUgovora="_s + db::sql::text(r.subKind);
    // With 1 March and 1 April, payments of 31 March count and those of 1 April do not.
    condition += u" and g.DatumIsplate>="_s + db::sql::date(r.from) + u" and g.DatumIsplate<"_s + db::sql::date(r.to);
    report::MemoryDataSource rows;
    RecapSetup setup;
    setup.reportName = r.reportName;
    setup.title = r.title;
    const LayoutFrame frame = LayoutFrame::of(podaci);
    if (r.contractKind == u"plate"_s) {
        LoadSalaryPrincipleSums(rows, podaci.budzet, u"autor"_s, condition);
        return TIzvPlateF(frame).RekapZbirno(rows, setup);
    }
    LoadContractPersonSums(rows, podaci.budzet, condition);
    if (r.contractKind == u"delo"_s)
        return TIzvAutoriF(frame).RekapitulacijaDelo(rows, setup);
    setup.healthColumns = r.contractKind != u"autor"_s;
    return TIzvAutoriF(frame).RekapitulacijaZaposleni(rows, setup);
}

} // namespace collective
