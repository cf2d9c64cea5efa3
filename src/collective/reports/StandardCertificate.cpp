/*
 * Computes withholding-tax certificates from the payment tables with one SQL statement and
 * previews them together. The basis code picks one of two union queries, each of whose branches
 * turns one source of payments into the same eight columns. The person condition is put into every
 * branch, and an outer query adds the branches up per personal number. The rows then feed the
 * form's layout, and their count is returned.
 */
#include "collective/reports/StandardCertificate.h"

#include "payroll/IzvZaradeF.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

using namespace Qt::StringLiterals;

namespace collective {

namespace {

// Rows of (person's code, taxable, tax, pension, health, unemployment,
// gross, recognised costs); `%1` is the person condition on `z`.
const QString kOutside = uR"(
  select z.Sifra as sifra, s.OporeziviPrihod as op, s.PorezDohodak as pd, s.DoprinosPIO as pio,
         s.PorezFondZarada as zdr, 0 as nez, s.Bruto as bruto, s.IznosNormTroskova as trosk
    from ugovoristavke s join ugovorigl g on g.Record=s.RecGla
    join zaposleni z on z.Sifra=s.SifraZaposlenog and z.Status='autor' where g.VrstaUgovora='autor' %1
  union all
  select z.Sifra, p.OporezivaOsnovica, p.PD, p.PIO, p.Zdravstvo, p.Nezaposlenost, p.Bruto, p.PriznatiTroskovi
    from ppp_stavke p join zaposleni z on z.Sifra=p.SifraFizLica and z.Status='autor' where 1=1 %1
  union all
  select z.Sifra, s.OporeziviPrihod, s.PorezDohodak, s.DoprinosPIO, s.ZdrPrimaoc, 0, s.Bruto, s.IznosNormTroskova
    from ugovoristavke s join ugovorigl g on g.Record=s.RecGla
    join zaposleni z on z.Sifra=s.SifraZaposlenog and z.Status='autor' where g.VrstaUgovora<>'autor' %1)"_s;

// The first branch names the columns for the whole union and the others match by position, so a
// new branch must keep the order. Where a source stores no recognised costs they are taken as
// gross less taxable income: 1000 gross with 800 taxable gives 200. The first branch finds the
// person by `z.Record=s.RecGla`, the others by the person's code.
const QString kEmployed = uR"(
  select z.Sifra as sifra, s.OporeziviPrihod as op, s.PorezDohodak as pd, 0 as pio, 0 as zdr, 0 as nez,
         s.BrutoUk as bruto, s.BrutoUk-s.OporeziviPrihod as trosk
    from naknadestavke s join zaposleni z on z.Record=s.RecGla and z.Status='stalno zaposlen'
    where s.vrstaNaknade in ('put', 'devizne') and s.OporeziviPrihod>0 %1
  union all
  select z.Sifra, s.OporeziviPrihod, s.PorezDohodak, 0, 0, 0, s.BrutoUk, s.BrutoUk-s.OporeziviPrihod
    from naknadestavke s join zaposleni z on z.Sifra=s.SifraZaposlenog and z.Status='stalno zaposlen'
    where s.vrstaNaknade='prevoz' %1
  union all
  select z.Sifra, p.OporezivaOsnovica, p.PD, p.PIO, p.Zdravstvo, p.Nezaposlenost, p.Bruto, p.PriznatiTroskovi
    from ppp_gla g join ppp_stavke p on g.Record=p.RecGla
    join zaposleni z on z.Sifra=p.SifraFizLica and z.Status='stalno zaposlen' where g.SifraPromene='02' %1
  union all
  select z.Sifra, d.dblPorezOsnDin, d.dblPorezDin, d.dblPIODin_Z, d.dblZODin_Z, d.dblNezDin_Z, d.dblBrutoDin,
         d.dblBrutoDin-d.dblPorezOsnDin
    from devzar_stavke d join zaposleni z on z.Sifra=d.strZap_Sifra and z.Status='stalno zaposlen'
    where d.dblPorezOsnDin>0 %1)"_s;

} // namespace

int PrintStandardCertificate(shell::TPodaciF& podaci, const QString& basisCode, const QString& personCode,
                             bool allPersons)
{
    const bool outside = basisCode == u"01"_s;
    // Leaves before any query or preview; the result 0 is the same as for a basis that found no
    // persons.
    if (!outside && basisCode != u"02"_s)
        return 0;
    // The column order has to match the outer select below, because result rows are added by
    // position.
    report::MemoryDataSource rows({u"JMBG"_s, u"Ime"_s, u"Adresa"_s, u"OporPrihod"_s, u"PD"_s, u"PIO"_s, u"Zdr"_s,
                                   u"Nezap"_s, u"Bruto"_s, u"PriznatiTroskovi"_s});
    // Declared outside the block so that the layout outlives it while the busy cursor ends before
    // the preview opens.
    report::PageDocument document;
    {
        ui::BusyCursor busy;
        const QString person = allPersons ? QString() : u" and z.Sifra="_s + db::sql::text(personCode);
        // A single `arg` call replaces every `%1` of the text, so one condition reaches all
        // branches. For all persons it is empty and the markers simply vanish.
        const QString sources = (outside ? kOutside : kEmployed).arg(person);
        // Grouping by `JMBG` joins several codes of one person into one certificate. Name and
        // address are not grouped, so `min` picks one value of each. The status is repeated in the
        // outer join because the branches pass on only the code, and a row of another status may
        // carry the same one.
        const db::ResultSet rs = podaci.budzet.query(
            u"select z.JMBG, concat_ws(' ', min(z.Ime), min(z.Prezime)), min(z.Kucnaadresa), sum(u.op), sum(u.pd), "
            "sum(u.pio), sum(u.zdr), sum(u.nez), sum(u.bruto), sum(u.trosk) from ("_s
            + sources + u") u join zaposleni z on z.Sifra=u.sifra and z.Status="_s
            + (outside ? u"'autor'"_s : u"'stalno zaposlen'"_s)
            + u" group by z.JMBG order by min(z.Prezime), min(z.Ime), z.JMBG"_s);
        for (const auto& r : rs.rows)
            rows.addRow(QVariantList(r.begin(), r.end()));
        payroll::TIzvZaradeF form;
        form.firm.name = podaci.session().ActiveFirmName;
        form.lGodina = podaci.session().ActiveYear;
        form.LDatumIzdavanja = QDate::currentDate().toString(u"dd.MM.yyyy"_s);
        document = report::ReportLayoutEngine().run(form.PPPFizLica(rows));
    }
    payroll::PreviewLayout(document);
    return rows.rowCount();
}

} // namespace collective
