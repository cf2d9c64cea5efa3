/*
 * Builds and previews the cost recapitulation of one compensation line. Its cost items become rows
 * in memory, its header values fill a TIzvZaradeF, and the laid-out document is previewed only
 * after the scope of the busy cursor has ended.
 */
#include "payroll/TripCostRecap.h"

#include "payroll/IzvZaradeF.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

using namespace Qt::StringLiterals;

namespace payroll {

void PrintTripCostRecap(shell::TPodaciF& podaci, qint64 line)
{
    report::MemoryDataSource rows({u"naknada_displ"_s, u"akont"_s, u"obrac"_s});
    report::PageDocument document;
    {
        ui::BusyCursor busy;
        const QString key = db::sql::integer(line);
        // The three result columns must keep the order of the names given to rows, since they are
        // added by position. concat_ws skips a NULL, so an item whose category has no name shows
        // its code alone. A quantity of 3 at an advance of 200 gives 600 in the second column.
        const db::ResultSet items =
            podaci.budzet.query(u"select concat_ws(' ', t.SifraNaknade, k.Naziv), t.KolicinaAkont*t.Akont, "
                                "t.KolicinaIznos*t.Iznos from naknadetroskovi t left join zaposleni k on "
                                "k.Status='NaknadeKategorije' and k.Sifra=t.SifraNaknade where t.RecGla="_s
                                + key + u" order by t.record"_s);
        for (const auto& r : items.rows)
            rows.addRow(QVariantList(r.begin(), r.end()));
        const db::ResultSet head = podaci.budzet.query(
            u"select BrojObracuna, Brojugovora, SifraValute, date_format(DatumObracuna, '%d.%m.%Y') from "
            "naknadestavke where Record="_s
            + key);
        TIzvZaradeF form;
        form.firm.name = podaci.session().ActiveFirmName;
        // When the line is not found the four header values stay unset and the report is still
        // laid out.
        if (!head.empty()) {
            form.calculationNumber = head.rows[0][0].toString();
            form.travelOrder = head.rows[0][1].toString();
            form.currency = head.rows[0][2].toString();
            form.calculationDate = head.rows[0][3].toString();
        }
        document = report::ReportLayoutEngine().run(form.NaknTroskoviRekap(rows));
    }
    PreviewLayout(document);
}

} // namespace payroll
