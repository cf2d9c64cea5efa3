/*
 * Produces two reports from the contract lines on `podaci.budzet`: yearly sums per person and one
 * person's payments line by line. Each builds its SQL, loads the result through `LoadReportRows`
 * and hands the rows to a `TIzvAutoriF` layout. Both use the same filter on contract kinds, so a
 * change there moves both reports together.
 */
#include "collective/reports/ContractPersonReports.h"

#include "collective/reports/ContractReportData.h"
#include "collective/reports/IzvAutoriF.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportDataSource.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace collective {

namespace {

/// The headers `g` of the contracts of persons under contract.
const QString kContractKinds = u"g.VrstaUgovora in ('autor', 'delo', 'angazovanje', 'plate')"_s;

/// An exact sum of a stored amount (the columns are doubles).
QString exactSum(const QString& column, const QString& name)
{
    // Each amount becomes a decimal with three places before the sum, so the server does not add
    // binary fractions: 0.1 and 0.2 give 0.300, where doubles give 0.30000000000000004. `column`
    // and `name` enter the SQL as they are, so pass only fixed identifiers.
    return u"sum(cast(u."_s + column + u" as decimal(20,3))) as "_s + name;
}

} // namespace

QString WholeYearSpecificationTitle(int year)
{
    return u"Specifikacija  o primaocima prihoda van radnog odnosa - svi ugovori ("_s + QString::number(year)
           + u".god.)"_s;
}

// `year` reaches only the title; the query has no date condition, so the connection decides which
// calculations are summed. The inner query sums every code with contract lines, and the outer join
// then drops the codes that have no person of status "autor".
report::PageDocument LayOutWholeYearSpecification(shell::TPodaciF& podaci, int year)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    // The lines are summed per person first, then joined to the person, so
    // that nothing joined can repeat a line.
    const QString sql =
        u"select z.prezime, z.imeoca, z.ime, s.Sifrazaposlenog, z.JMBG, "
        "concat(coalesce(z.Kucnaadresa, ''), ' - ', coalesce((select o.Naziv from zaposleni o where "
        "o.Status='Opstine' and o.Sifra=z.SifraOpstine order by o.Record limit 1), '')) as komAdresa, "
        "s.brutosum, s.sumINT, s.sumOP, s.sumPD, s.sumPFZ, s.sumPIO, s.sumNeto "
        "from (select u.SifraZaposlenog, "_s
        + QStringList{exactSum(u"Bruto"_s, u"brutosum"_s), exactSum(u"Iznosnormtroskova"_s, u"sumINT"_s),
                      exactSum(u"Oporeziviprihod"_s, u"sumOP"_s), exactSum(u"Porezdohodak"_s, u"sumPD"_s),
                      exactSum(u"Porezfondzarada"_s, u"sumPFZ"_s), exactSum(u"DoprinosPIO"_s, u"sumPIO"_s),
                      exactSum(u"Neto"_s, u"sumNeto"_s)}
              .join(u", "_s)
        + u" from ugovoristavke u join ugovorigl g on g.Record=u.RecGla where "_s + kContractKinds
        + u" group by u.SifraZaposlenog) s join zaposleni z on z.Sifra=s.SifraZaposlenog and z.Status="_s
        + db::sql::text(u"autor"_s) + u" order by z.prezime, z.ime, s.SifraZaposlenog"_s;
    report::MemoryDataSource rows;
    // One extra column, one computed value: the two lists must keep the same length and order.
    LoadReportRows(rows, c, sql, {u"zaposleni"_s}, [](const auto& value) -> QVariantList {
        return {ContractPersonName(value(u"ime"_s).toString(), value(u"imeoca"_s).toString(),
                                   value(u"prezime"_s).toString())};
    });
    return TIzvAutoriF(LayoutFrame::of(podaci)).RekapAutoriSum(rows, WholeYearSpecificationTitle(year));
}

report::PageDocument LayOutPersonContractPayments(shell::TPodaciF& podaci, const QString& code, const QString& name)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    report::MemoryDataSource rows;
    // Lines are not grouped, so two lines of one calculation give two rows, and `u.Record` as the
    // last sort key keeps their order fixed when date and number are equal. No column is computed
    // here, since the person's name stands in the title.
    LoadReportRows(rows, c,
                   u"select g.DatumIsplate as datumisplate, g.BrojObracuna as brojobracuna, "
                   "u.SifraZaposlenog as sifrazaposlenog, u.Brojugovora as brojugovora, "
                   "trim(concat(g.VrstaUgovora, ' ', coalesce(g.SifraVrstaUgovora, ''))) as sifravrstaugovora, "
                   "cast(u.Bruto as decimal(20,3)) as iznos "
                   "from ugovoristavke u join ugovorigl g on g.Record=u.RecGla where "_s
                       + kContractKinds + u" and u.SifraZaposlenog="_s + db::sql::text(code)
                       + u" order by g.DatumIsplate, g.BrojObracuna, u.Record"_s);
    return TIzvAutoriF(LayoutFrame::of(podaci))
        .UgPoj(rows, u"Izveštaj o obračunatim ugovorima za lice "_s + name);
}

void ShowPersonContractPayments(shell::TPodaciF& podaci, const QString& code, const QString& name)
{
    report::PageDocument doc;
    {
        // The inner block ends the busy cursor before the preview opens; without it the hourglass
        // would last as long as the modal form. If the layout throws, no form is opened.
        ui::BusyCursor busy;
        doc = LayOutPersonContractPayments(podaci, code, name);
    }
    ui::prompter().modalForm(u"TIzvAutoriF"_s, [&doc] {
        report::previewDocument(doc);
        return 1;
    });
}

} // namespace collective
