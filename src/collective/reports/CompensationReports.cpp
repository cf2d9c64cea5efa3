/*
 * Prints the reports of the cost compensations: recapitulations, the payout list and the PP OPJ-1
 * specification. The print functions share one path: query into memory sources, fill a form, run
 * the layout engine under a busy cursor, and preview the document once that block has ended. The
 * table zaposleni serves for employees, countries, cost categories and municipalities, told apart
 * by Status. s.RecGla points to an employee in the reports for a period and to a calculation in
 * the reports for one calculation, which decides how each query joins.
 */
#include "collective/reports/CompensationReports.h"

#include "collective/reports/CompensationOpj1.h"

#include "payroll/IzvZaradeF.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <map>

using namespace Qt::StringLiterals;

namespace collective {

namespace {

/// An employee's name as the lists show it (`KomNaz1`).
const QString kName = u"concat_ws(' ', z.Ime, if(z.Imeoca<>'', concat('(', z.Imeoca, ')'), null), z.Prezime)"_s;

// Sets what the recapitulations and the payout list have in common: the firm's name, the caller's
// texts and period, and two switches that depend on the kind. Callers add to the returned form or
// overwrite parts of it; previewSpecification builds its own form instead.
payroll::TIzvZaradeF layoutForm(shell::TPodaciF& podaci, const CompensationReportState& state)
{
    payroll::TIzvZaradeF form;
    form.firm.name = podaci.session().ActiveFirmName;
    form.title = state.title;
    form.footer = state.footer;
    form.from = state.period.from;
    form.to = state.period.to;
    form.selectionCaption = CompensationSelectionCaption(state.period);
    form.showCountry = state.kind == u"devizne"_s;
    form.perKilometre = state.kind == u"automobil"_s;
    return form;
}

/// The rows of a statement as a memory source under `names`.
void fill(report::MemoryDataSource& source, const db::ResultSet& rs)
{
    // Values go in by position and the names are not compared, so swapping two selected columns
    // would swap them on the report without an error.
    for (const auto& r : rs.rows)
        source.addRow(QVariantList(r.begin(), r.end()));
}

/// "Broj obračuna:" and "Datum isplate:" of a calculation's header.
void captionCalculation(db::Connection& year, qint64 calculation, payroll::TIzvZaradeF& form)
{
    const db::ResultSet head = year.query(
        u"select BrojObracuna, date_format(DatumIsplate, '%d.%m.%Y') from naknadegla where Record="_s
        + db::sql::integer(calculation));
    // Without a header row the number and date keep the form's defaults and the report is still
    // printed.
    if (!head.empty()) {
        form.calculationNumber = head.rows[0][0].toString();
        form.paymentDate = head.rows[0][1].toString();
    }
}

// The database does the formatting, so the source receives text in day.month.year order; a null
// date stays null.
QString dateField(const QString& column)
{
    return u"date_format("_s + column + u", '%d.%m.%Y')"_s;
}

} // namespace

bool CompensationCalculationReady(db::Connection& year, qint64 calculation)
{
    const db::ResultSet rs =
        year.query(u"select obr, Vrsta from naknadegla where Record="_s + db::sql::integer(calculation));
    // An unknown calculation is refused without a message.
    if (rs.empty())
        return false;
    // Public transport passes even with obr = 0; for other kinds that value means only an advance
    // exists, and the report stops with the message.
    if (rs.rows[0][0].toInt() == 0 && rs.rows[0][1].toString() != u"prevoz"_s) {
        ui::showMessage(u"Ova naknada nije obračunata, napravljena je samo akontacija.\r\nOperacija otkazana."_s);
        return false;
    }
    return true;
}

QString CompensationSelectionCaption(const CompensationPeriod& period)
{
    if (period.advances && period.calculations)
        return u"sve akontacije i svi obračuni naknada troškova"_s;
    return period.calculations ? u"samo obračunate naknade troškova"_s : u"samo akontacije naknada troškova"_s;
}

QString CompensationEmployeeRecapTitle(const QString& kind)
{
    if (kind == u"prevoz"_s)
        return u"Rekapitulacija obračunatih troškova javnog prevoza po zaposlenima"_s;
    if (kind == u"automobil"_s)
        return u"Rekapitulacija obračunatih troškova korišćenja priv.auto. u sl.svrhe po zaposlenima"_s;
    if (kind == u"devizne"_s)
        return u"Rekapitulacija obračunatih troškova deviznih dnevnica po zaposlenima"_s;
    // Every kind not named above, "put" included, gets the business-trip title.
    return u"Rekapitulacija obračunatih troškova službenog puta po zaposlenima"_s;
}

// Works with two nested sources: lines drives the report, and items holds the cost items of the
// line being laid out. All items are read beforehand, so the layout needs no query per line.
void PrintCompensationPeriodRecap(shell::TPodaciF& podaci, const CompensationReportState& state, bool oneEmployee)
{
    report::MemoryDataSource lines({u"record"_s, u"obr"_s, u"brojObracuna"_s, u"Zap"_s, u"JMBG"_s,
                                    u"datumObracuna"_s, u"datumOdl"_s, u"datumDol"_s, u"mestoOdl"_s,
                                    u"mestoDol"_s, u"KomNazDrzava"_s, u"neoporPrihodNeto"_s, u"oporeziviPrihod"_s,
                                    u"porezDohodak"_s, u"neto"_s});
    const QStringList itemNames = {u"NazivNaknade"_s, u"akont"_s, u"iznos"_s, u"kolicinaiznos"_s, u"IznosUk"_s};
    report::MemoryDataSource items(itemNames);
    std::map<qint64, std::vector<QVariantList>> itemsOf;
    report::PageDocument document;
    {
        ui::BusyCursor busy;
        // Both queries use this condition, so items are read for the same lines that are listed.
        // Each of them must therefore name the line table s.
        const QString where = u"s.vrstaNaknade="_s + db::sql::text(state.kind)
            + CompensationPeriodCondition(state.period, u"s."_s)
            + (oneEmployee ? u" and s.RecGla="_s + db::sql::integer(state.employee) : QString());
        // concat gives null when a line has no matching country, so that value stays null. kName
        // uses concat_ws, which skips nulls, so an empty Imeoca leaves neither brackets nor a
        // double space in the name. The fifteen selected values must keep the order of the names
        // given to lines.
        fill(lines, podaci.budzet.query(
                        u"select s.Record, s.obr, s.BrojObracuna, "_s + kName + u", z.JMBG, "_s
                        + dateField(u"s.DatumObracuna"_s) + u", "_s + dateField(u"s.datumOdl"_s) + u", "_s
                        + dateField(u"s.datumDol"_s)
                        + u", s.MestoOdl, s.MestoDol, concat(d.Naziv, ' (', d.NazivValute, ' - ', "
                          "format(d.m1, 2), ')'), s.NeoporPrihodNeto, s.OporeziviPrihod, s.PorezDohodak, s.Neto "
                          "from naknadestavke s left join zaposleni z on z.Record=s.RecGla "
                          "left join zaposleni d on d.Status='Drzave' and d.Sifra=s.SifraDrzave where "_s
                        + where + u" order by s.Record"_s));
        // A cost code without a category row is shown as the code itself. The last value is the
        // item's total: 40 * 3 gives 120.
        const db::ResultSet rs = podaci.budzet.query(
            u"select t.RecGla, coalesce(k.Naziv, t.SifraNaknade), t.Akont, t.Iznos, t.KolicinaIznos, "
            "t.Iznos*t.KolicinaIznos from naknadetroskovi t join naknadestavke s on s.Record=t.RecGla "
            "left join zaposleni k on k.Status='NaknadeKategorije' and k.Sifra=t.SifraNaknade where "_s
            + where + u" order by t.RecGla, t.record"_s);
        // The first column serves only as the key. begin() + 1 drops it, which leaves the five
        // values named in itemNames; within a line they keep the query's order by t.record.
        for (const auto& r : rs.rows)
            itemsOf[r[0].toLongLong()].push_back(QVariantList(r.begin() + 1, r.end()));

        payroll::TIzvZaradeF form = layoutForm(podaci, state);
        if (oneEmployee) {
            form.employeeCaption = state.employeeName;
            form.oneEmployee = true;
        }
        // Passed to the layout to load the items of the line given by the context's "record". It
        // holds items and itemsOf by reference, so both must outlive the engine's run, as they do
        // here.
        auto prepare = [&items, &itemsOf](const report::ReportContext& c) {
            // Clearing first keeps a line without items from showing those of an earlier line.
            items.clear();
            const auto found = itemsOf.find(c.value(u"record"_s).toLongLong());
            if (found != itemsOf.end())
                for (const QVariantList& row : found->second)
                    items.addRow(row);
        };
        document = report::ReportLayoutEngine().run(form.NaknTrRekap(lines, items, prepare));
    }
    payroll::PreviewLayout(document);
}

void PrintCompensationAllEmployeesRecap(shell::TPodaciF& podaci, const CompensationReportState& state)
{
    report::MemoryDataSource rows({u"Zap"_s, u"JMBG"_s, u"neopor"_s, u"opor"_s, u"pd"_s, u"neto"_s});
    report::PageDocument document;
    {
        ui::BusyCursor busy;
        // The inner join drops lines whose employee is not "stalno zaposlen". Grouping by s.RecGla
        // rather than by name keeps namesakes apart, and an employee with net lines of 1000 and
        // 500 gets one row with 1500.
        fill(rows, podaci.budzet.query(u"select "_s + kName
                                       + u", z.JMBG, sum(s.NeoporPrihodNeto), sum(s.OporeziviPrihod), "
                                         "sum(s.PorezDohodak), sum(s.Neto) from naknadestavke s "
                                         "join zaposleni z on z.Record=s.RecGla and z.Status='stalno zaposlen' "
                                         "where s.vrstaNaknade="_s
                                       + db::sql::text(state.kind) + CompensationPeriodCondition(state.period, u"s."_s)
                                       + u" group by s.RecGla order by z.Prezime, z.Ime, s.RecGla"_s));
        // The temporary form lives until the end of this statement, so it still exists while the
        // engine runs.
        document = report::ReportLayoutEngine().run(layoutForm(podaci, state).NaknTrRekapZapSum(rows));
    }
    payroll::PreviewLayout(document);
}

bool PrintCompensationEmployeeRecap(shell::TPodaciF& podaci, const CompensationReportState& state)
{
    if (!CompensationCalculationReady(podaci.budzet, state.calculation))
        return false;
    report::MemoryDataSource rows({u"Zap"_s, u"JMBG"_s, u"Vrsta"_s, u"BrojDokumenta"_s, u"NeoporPrihodNeto"_s,
                                   u"OporeziviPrihod"_s, u"PorezDohodak"_s, u"NetoNetoPret"_s});
    report::PageDocument document;
    {
        ui::BusyCursor busy;
        const QString key = db::sql::integer(state.calculation);
        // The Status test stands in the left join's condition, so a line without a matching
        // employee is still printed, with an empty name. The header is joined by Record and Vrsta
        // together, because RecGla alone is ambiguous: for calculation 15 of kind "prevoz", a
        // "put" line of the employee with record 15 has the same RecGla and is dropped by the
        // kind.
        fill(rows, podaci.budzet.query(u"select "_s + kName
                                       + u", z.JMBG, s.Vrsta, s.BrojDokumenta, s.NeoporPrihodNeto, "
                                         "s.OporeziviPrihod, s.PorezDohodak, s.NetoNetoPret from naknadestavke s "
                                         "left join zaposleni z on z.Sifra=s.SifraZaposlenog and "
                                         "z.Status='stalno zaposlen' join naknadegla g on g.Record=s.RecGla and g.Vrsta=s.vrstaNaknade "
                                         "where s.RecGla="_s
                                       + key + u" order by s.Record"_s));
        payroll::TIzvZaradeF form = layoutForm(podaci, state);
        captionCalculation(podaci.budzet, state.calculation, form);
        // Replaces the title that layoutForm took from the state, so it has to come after that
        // call.
        form.title = CompensationEmployeeRecapTitle(state.kind);
        document = report::ReportLayoutEngine().run(form.RekapitulacijaZaposleni(rows));
    }
    payroll::PreviewLayout(document);
    return true;
}

// Makes no check with CompensationCalculationReady and reports nothing back: a calculation without
// lines gives an empty source, which is still laid out and previewed.
void PrintPublicTransportPayoutList(shell::TPodaciF& podaci, const CompensationReportState& state)
{
    report::MemoryDataSource rows({u"Zap"_s, u"BrojDokumenta"_s, u"Neto"_s});
    report::PageDocument document;
    {
        ui::BusyCursor busy;
        const QString key = db::sql::integer(state.calculation);
        // The joins are those of PrintCompensationEmployeeRecap and keep the same lines; only the
        // name, document number and net amount are selected, in the order of the lines' records.
        fill(rows, podaci.budzet.query(u"select "_s + kName
                                       + u", s.BrojDokumenta, s.Neto from naknadestavke s left join zaposleni z on "
                                         "z.Sifra=s.SifraZaposlenog and z.Status='stalno zaposlen' join naknadegla g on "
                                         "g.Record=s.RecGla and g.Vrsta=s.vrstaNaknade where s.RecGla="_s
                                       + key + u" order by s.Record"_s));
        payroll::TIzvZaradeF form = layoutForm(podaci, state);
        captionCalculation(podaci.budzet, state.calculation, form);
        document = report::ReportLayoutEngine().run(form.RekapPrevoz(rows));
    }
    payroll::PreviewLayout(document);
}

namespace {

/// The firm's tax number for the specifikacija's head.
QString firmPib(shell::TPodaciF& podaci)
{
    return podaci.konfig
        .query(u"select PIB from kor where Broj="_s + db::sql::integer(podaci.session().ActiveFirmNumber))
        .scalar()
        .toString();
}

// The common end of both specifications. The statement passed in must select code, name and tax in
// this order, as fill assigns them by position; source goes to the form unchanged.
void previewSpecification(shell::TPodaciF& podaci, const QString& sql, const QString& source)
{
    report::MemoryDataSource rows({u"sifra"_s, u"naziv"_s, u"porez"_s});
    report::PageDocument document;
    {
        ui::BusyCursor busy;
        fill(rows, podaci.budzet.query(sql));
        payroll::TIzvZaradeF form;
        form.firm.pib = firmPib(podaci);
        form.SpecificationSource = source;
        form.taxFormName = u"PP OPJ-1"_s;
        document = report::ReportLayoutEngine().run(form.SpecOPJ(rows));
    }
    payroll::PreviewLayout(document);
}

/// The cost codes of a kind's OPJ-1 specifikacija (those of its return);
/// none for public transport.
QStringList opjCodes(const QString& kind)
{
    // Takes the codes from the return's own table and drops the row numbers, so the return and its
    // specification choose their cost items by the same codes.
    QStringList codes;
    for (const auto& [row, code] : Opj1CostRows(kind))
        codes << code;
    return codes;
}

} // namespace

// The result starts with " and " and uses the alias s, so it must follow another condition in a
// statement that names the lines s. ReadOpj1CostSums uses it too, which gives the return and its
// specification the same period. The manual flag switches to the columns MescOPJ and DatumOPJ:
// month 3 without it gives " and s.mesecObr=3", with it " and s.MescOPJ=3".
QString OpjPeriodCondition(const OpjPeriod& period)
{
    if (period.monthly)
        return (period.manual ? u" and s.MescOPJ="_s : u" and s.mesecObr="_s) + db::sql::integer(period.month);
    return (period.manual ? u" and s.DatumOPJ="_s : u" and s.DatumObracuna="_s) + db::sql::date(period.day);
}

bool PrintCompensationOpj1Specification(shell::TPodaciF& podaci, const CompensationReportState& state)
{
    if (!CompensationCalculationReady(podaci.budzet, state.calculation))
        return false;
    // Sums the tax of the calculation's lines per municipality. Lines whose employee is not
    // "stalno zaposlen" drop out through the inner join, while an employee without a matching
    // municipality is kept by the left join and counted under a null code.
    previewSpecification(podaci,
                         u"select o.Sifra, o.Naziv, sum(s.PorezDohodak) from naknadegla g "
                         "join naknadestavke s on s.RecGla=g.Record and s.vrstaNaknade=g.Vrsta "
                         "join zaposleni z on z.Sifra=s.SifraZaposlenog and z.Status='stalno zaposlen' "
                         "left join zaposleni o on o.Status='Opstine' and o.Sifra=z.SifraOpstine where g.Record="_s
                             + db::sql::integer(state.calculation) + u" group by o.Sifra, o.Naziv order by o.Sifra"_s,
                         u"naknada"_s);
    return true;
}

void PrintCompensationOpj1SpecificationForPeriod(shell::TPodaciF& podaci, const CompensationReportState& state,
                                                 const OpjPeriod& period)
{
    const QString when = OpjPeriodCondition(period);
    QStringList codes;
    for (const QString& code : opjCodes(state.kind))
        codes << db::sql::text(code);
    // A kind without codes gets no code condition instead of an empty "in ()"; its items are then
    // limited by kind and period alone.
    const QString codeCondition = codes.isEmpty() ? QString() : u" and t.SifraNaknade in ("_s + codes.join(u',') + u')';
    // Sums the items' own tax, t.pd, because the join repeats a line for each of its items: a line
    // with a tax of 300 and three items would count as 900 if s.PorezDohodak were summed. The
    // employee is joined by z.Record here, as RecGla holds the employee in these lines, and obr =
    // 1 leaves out mere advances.
    previewSpecification(podaci,
                         u"select o.Sifra, o.Naziv, sum(t.pd) from naknadestavke s "
                         "join naknadetroskovi t on t.RecGla=s.Record "
                         "join zaposleni z on z.Record=s.RecGla and z.Status='stalno zaposlen' "
                         "left join zaposleni o on o.Status='Opstine' and o.Sifra=z.SifraOpstine "
                         "where s.obr=1 and s.vrstaNaknade="_s
                             + db::sql::text(state.kind) + when + codeCondition
                             + u" group by o.Sifra, o.Naziv order by o.Sifra"_s,
                         u"naknada2"_s);
}

} // namespace collective
