#include "ledger/UnbalancedOrders.h"

#include "ledger/FinReport.h"
#include "ledger/IzvestajF.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace ledger {

report::PageDocument LayOutUnbalancedOrders(shell::TPodaciF& podaci, const ReportRequest& request)
{
    // The server finds the candidates; the cents decide, so that totals
    // stored with a difference below a cent do not count as unbalanced.
    const db::ResultSet orders = podaci.budzet.query(
        u"select BrojKnjizenja, Datum, Dug, Potrazuje from finglava where dug<>potrazuje "
        "order by BrojKnjizenja, Record"_s);
    report::MemoryDataSource rows({u"BrojKnjizenja"_s, u"Datum"_s, u"Dug"_s, u"Potrazuje"_s});
    core::Money debit, credit;
    for (const auto& r : orders.rows) {
        const core::Money d = MoneyOf(r[2]);
        const core::Money c = MoneyOf(r[3]);
        if (d == c)
            continue;
        debit += d;
        credit += c;
        rows.addRow({r[0], ShownDate(r[1].toDate()), d.text(), c.text()});
    }

    codelists::TIzvSifF form(codelists::ActiveFirmFrame(podaci));
    report::ReportDefinition def =
        StartFinReport(form, RequestText(request, u"Edit4"_s), rows, report::PageSetup::Orientation::Portrait);
    AddColumns(def,
               {{u"Broj knjiženja"_s, u"BrojKnjizenja"_s, 0, 40, kAlignRight},
                {u"Datum"_s, u"Datum"_s, 50, 30, kAlignCenter},
                {u"Duguje"_s, u"Dug"_s, 90, 45, kAlignRight},
                {u"Potražuje"_s, u"Potrazuje"_s, 140, 45, kAlignRight}},
               kPortraitWidth);
    def.summary.height = 24;
    def.summary.addLine({0, 1, kPortraitWidth, 1});
    def.summary.addLabel({50, 2, 30, 5}, u"Ukupno:"_s).bold();
    def.summary.addLabel({90, 2, 45, 5}, debit.text()).bold().align(kAlignRight).named(u"UkupnoDug"_s);
    def.summary.addLabel({140, 2, 45, 5}, credit.text()).bold().align(kAlignRight).named(u"UkupnoPotrazuje"_s);
    def.summary.addLabel({130, 14, 55, 5}, u"Odgovorno lice"_s).align(kAlignCenter);
    def.summary.addLine({130, 22, 185, 22});
    return report::ReportLayoutEngine().run(def);
}

} // namespace ledger
