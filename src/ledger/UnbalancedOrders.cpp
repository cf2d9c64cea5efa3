/*
 * Builds a printed list of posting orders whose debit and credit totals disagree. One query picks
 * the orders; the loop turns each into formatted text in a memory source and adds its amounts to
 * the running sums. The layout engine then runs a definition made of the common report start, four
 * columns and a summary. Amounts stay whole thousandths until they are formatted.
 */
#include "ledger/UnbalancedOrders.h"

#include "ledger/FinReport.h"
#include "ledger/IzvestajF.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "platform/report/ValueFormat.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace ledger {

report::PageDocument LayOutUnbalancedOrders(shell::TPodaciF& podaci, const ReportRequest& request)
{
    // The stored totals compared exactly, as three-place decimals: a
    // difference below a cent is a difference too, and its order shows the
    // totals with their third decimal, so that it reads as one.
    const db::ResultSet orders = podaci.budzet.query(
        u"select BrojKnjizenja, Datum, round(Dug*1000), round(Potrazuje*1000) from finglava "
        "where round(Dug*1000)<>round(Potrazuje*1000) order by BrojKnjizenja, Record"_s);
    // addRow fills these fields by position, while the columns below find them by name, so a
    // change here has to be made in both places.
    report::MemoryDataSource rows({u"BrojKnjizenja"_s, u"Datum"_s, u"Dug"_s, u"Potrazuje"_s});
    const auto shown = [](qint64 thousandths, bool third) {
        return report::formatValue(static_cast<double>(thousandths) / 1000.0, third ? u"#,##0.000"_s : u"#,##0.00"_s);
    };
    // 100005 thousandths leave 5 and need the third decimal; 100010 leave 0 and do not. A negative
    // amount leaves a negative remainder, which also counts.
    const auto subCent = [](qint64 thousandths) { return thousandths % 10 != 0; };
    qint64 debit = 0, credit = 0;
    for (const auto& r : orders.rows) {
        const qint64 d = r[2].toLongLong(), c = r[3].toLongLong();
        debit += d;
        credit += c;
        const bool third = subCent(d) || subCent(c);
        rows.addRow({r[0], ShownDate(r[1].toDate()), shown(d, third), shown(c, third)});
    }
    // Decided from the sums, not the rows: two orders of 0.005 each show three decimals, but their
    // sum of 0.010 needs only two.
    const bool third = subCent(debit) || subCent(credit);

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
    def.summary.addLabel({90, 2, 45, 5}, shown(debit, third)).bold().align(kAlignRight).named(u"UkupnoDug"_s);
    def.summary.addLabel({140, 2, 45, 5}, shown(credit, third)).bold().align(kAlignRight).named(u"UkupnoPotrazuje"_s);
    def.summary.addLabel({130, 14, 55, 5}, u"Odgovorno lice"_s).align(kAlignCenter);
    def.summary.addLine({130, 22, 185, 22});
    return report::ReportLayoutEngine().run(def);
}

} // namespace ledger
