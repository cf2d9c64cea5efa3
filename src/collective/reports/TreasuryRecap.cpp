/*
 * Prepares the travel-cost recapitulation in the work table `hr_sp_rekap` and previews it.
 * `FillTreasuryRecap` replaces the user's rows, inserts one per calculated compensation line and
 * reads them back with the names joined in, all in one transaction. `PrintTreasuryRecapitulation`
 * copies the result into a data source, sets the title, footer and period and lays out the form.
 * User name and run number together mark the rows that belong to one call.
 */
#include "collective/reports/TreasuryRecap.h"

#include "payroll/IzvZaradeF.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

using namespace Qt::StringLiterals;

namespace collective {

namespace {

/// The sum of a line's cost items of two codes, in dinars.
QString costSum(const char* a, const char* b)
{
    // An item of amount 50, quantity 2 and rate 100 adds 10000. Items of other codes fall through
    // the `case` as null and are ignored by the sum, and `coalesce` gives 0 when no item matches.
    return u"coalesce(sum(case when t.SifraNaknade in ('"_s + QLatin1StringView(a) + u"','"_s + QLatin1StringView(b)
        + u"') then t.Iznos*t.KolicinaIznos*t.Kurs1Zatv end), 0)"_s;
}

/// A person's name as the lists show it: first name, (father's name),
/// surname.
const QString kPersonName = u"concat_ws(' ', z.Ime, if(z.Imeoca<>'', concat('(', z.Imeoca, ')'), null), z.Prezime)"_s;

} // namespace

std::vector<TreasuryRecapRow> FillTreasuryRecap(db::Connection& year, const QString& user,
                                                const TreasuryRecapState& state)
{
    // Kept as text because it is only pasted into the two statements below, which must carry the
    // same number.
    const QString run = year.query(u"select uuid_short()"_s).scalar().toString();
    const QString who = db::sql::text(user);
    db::Transaction unit(year);
    // Removes the rows of this user's earlier runs, whatever their run number, so the table does
    // not grow with each print.
    year.exec(u"delete from hr_sp_rekap where Korisnik="_s + who);
    // The left join keeps lines without cost items, with 0 in the three cost sums. Grouping by
    // `s.Record` brings a line's items back to one row. `Vrac` may be negative: an advance of
    // 10000 and 12000 paid give -2000. The insert follows the calculation order, which the reading
    // below relies on.
    year.exec(u"insert into hr_sp_rekap (Korisnik, IntRun, RecZap, SifraOdobrio, BrojNaloga, MestoOdl, MestoDol, "
              "DatumOdl, DatumDol, Akont, Smestaj, Prevoz, Ishrana, Ispl, Vrac, Porez) "
              "select "_s
              + who + u", "_s + run
              + u", s.RecGla, s.Odobrava, s.Brojugovora, s.MestoOdl, s.MestoDol, s.datumOdl, s.datumDol, "
                "s.Akontacija, "_s
              + costSum("03NK", "07NK") + u", "_s + costSum("04NK", "08NK") + u", "_s + costSum("02NK", "06NK")
              + u", s.Neto, coalesce(s.Akontacija, 0)-coalesce(s.Neto, 0), s.PorezDohodak "
                "from naknadestavke s left join naknadetroskovi t on t.RecGla=s.Record "
                "where s.vrstaNaknade="_s
              + db::sql::text(state.kind) + u" and s.obr=1 and s.DatumObracuna>="_s + db::sql::date(state.from)
              + u" and s.DatumObracuna<="_s + db::sql::date(state.to)
              + u" group by s.Record order by s.DatumObracuna, s.BrojObracuna, s.Record"_s);
    // Sorting by `record` returns the rows in the order of their insertion. Both names use left
    // joins, so a line whose person or approver is not found stays in the list without that name.
    const db::ResultSet rs = year.query(
        u"select r.RecZap, "_s + kPersonName
        + u", o.Naziv, r.BrojNaloga, r.MestoOdl, r.MestoDol, r.DatumOdl, r.DatumDol, r.Akont, r.Smestaj, "
          "r.Prevoz, r.Ishrana, r.Ispl, r.Vrac, r.Porez from hr_sp_rekap r "
          "left join zaposleni z on z.Record=r.RecZap "
          "left join sifrarnici o on o.Sifrarnik='Ovlascena lica' and o.Sifra=r.SifraOdobrio "
          "where r.Korisnik="_s
        + who + u" and r.IntRun="_s + run + u" order by r.record"_s);
    // The rows have already been fetched into `rs`, so the loop after the commit no longer needs
    // the table.
    unit.commit();
    std::vector<TreasuryRecapRow> rows;
    rows.reserve(rs.rows.size());
    // Reads by position, so the indexes 0 to 14 must follow the select list above.
    for (const auto& r : rs.rows) {
        TreasuryRecapRow row;
        row.recZap = r[0].toInt();
        row.person = r[1].toString();
        row.approver = r[2].toString();
        row.orderNumber = r[3].toString();
        row.placeFrom = r[4].toString();
        row.placeTo = r[5].toString();
        row.departure = r[6].toDateTime();
        row.arrival = r[7].toDateTime();
        row.advance = r[8].toDouble();
        row.lodging = r[9].toDouble();
        row.transport = r[10].toDouble();
        row.perDiem = r[11].toDouble();
        row.paid = r[12].toDouble();
        row.returned = r[13].toDouble();
        row.tax = r[14].toDouble();
        rows.push_back(row);
    }
    return rows;
}

void PrintTreasuryRecapitulation(shell::TPodaciF& podaci, const TreasuryRecapState& state)
{
    // Names the columns in the order in which `addRow` passes the values below.
    report::MemoryDataSource source({u"Zap"_s, u"NaizvOdobrio"_s, u"BrojNaloga"_s, u"MestoOdl"_s, u"MestoDol"_s,
                                     u"DatumOdl"_s, u"DatumDol"_s, u"Akont"_s, u"Smestaj"_s, u"Prevoz"_s,
                                     u"Ishrana"_s, u"Ispl"_s, u"VracCalc"_s, u"Porez"_s});
    report::PageDocument document;
    {
        ui::BusyCursor busy;
        const std::vector<TreasuryRecapRow> rows = FillTreasuryRecap(podaci.budzet, podaci.session().UserName, state);
        // `VracCalc` gets the printable amount and not the stored one: a stored -2000 goes out as
        // 0. A missing departure or arrival becomes an empty text.
        for (const TreasuryRecapRow& r : rows)
            source.addRow({r.person, r.approver, r.orderNumber, r.placeFrom, r.placeTo,
                           r.departure.toString(u"dd.MM.yyyy"_s), r.arrival.toString(u"dd.MM.yyyy"_s), r.advance,
                           r.lodging, r.transport, r.perDiem, r.paid, r.returnedPrinted(), r.tax});
        payroll::TIzvZaradeF form;
        form.firm.name = podaci.session().ActiveFirmName;
        form.title = state.title;
        form.footer = state.footer;
        form.from = state.from;
        form.to = state.to;
        const report::ReportDefinition def = form.NaknTrRekapTrezor(source);
        document = report::ReportLayoutEngine().run(def);
    }
    // Called after the block so that the busy cursor is gone when the preview appears.
    payroll::PreviewLayout(document);
}

} // namespace collective
