#include "collective/reports/PppPersonSums.h"

#include "platform/db/Connection.h"

using namespace Qt::StringLiterals;

namespace collective {

std::optional<PppIncomeRelation> PppRelationOfBasis(const QString& basisCode, core::Edition edition)
{
    const bool pb = edition == core::Edition::ProgramBudget;
    if (basisCode == u"01"_s || (pb && basisCode == u"03"_s))
        return PppIncomeRelation::OutsideEmployment;
    if (basisCode == u"02"_s || (pb && basisCode == u"04"_s))
        return PppIncomeRelation::InEmployment;
    return std::nullopt;
}

namespace {

// The sources of each part as rows (code or key of the person, five
// amounts). Each is summed per personal number by the statement around it.
const QString kOutsideSources = uR"(
  select s.SifraZaposlenog as sifra, s.OporeziviPrihod as op, s.PorezDohodak as pd, s.DoprinosPIO as pio,
         s.PorezFondZarada as zdr, 0 as nez
    from ugovoristavke s join ugovorigl g on g.Record=s.RecGla where g.VrstaUgovora='autor'
  union all
  select p.SifraFizLica, p.OporezivaOsnovica, p.PD, p.PIO, p.Zdravstvo, p.Nezaposlenost
    from ppp_gla g join ppp_stavke p on g.Record=p.RecGla where g.SifraPromene='01'
  union all
  select s.SifraZaposlenog, s.OporeziviPrihod, s.PorezDohodak, s.DoprinosPIO, s.ZdrPrimaoc, 0
    from ugovoristavke s join ugovorigl g on g.Record=s.RecGla where g.VrstaUgovora not in ('autor', 'plate'))"_s;

// Business trips and foreign per diems name their employee by key, the
// others by code; both become the employee's key here.
const QString kEmployeeSources = uR"(
  select s.RecGla as rec, s.OporeziviPrihod as op, s.PorezDohodak as pd, 0 as pio, 0 as zdr, 0 as nez
    from naknadestavke s where s.vrstaNaknade in ('put', 'devizne') and s.OporeziviPrihod>0
  union all
  select z.Record, p.OporezivaOsnovica, p.PD, p.PIO, p.Zdravstvo, p.Nezaposlenost
    from ppp_gla g join ppp_stavke p on g.Record=p.RecGla
    join zaposleni z on z.Sifra=p.SifraFizLica and z.Status='stalno zaposlen' where g.SifraPromene='02'
  union all
  select z.Record, s.OporeziviPrihod, s.PorezDohodak, 0, 0, 0
    from naknadestavke s join zaposleni z on z.Sifra=s.SifraZaposlenog and z.Status='stalno zaposlen'
    where s.vrstaNaknade='prevoz'
  union all
  select z.Record, d.dblPorezOsnDin, d.dblPorezDin, d.dblPIODin_Z, d.dblZODin_Z, d.dblNezDin_Z
    from devzar_stavke d join zaposleni z on z.Sifra=d.strZap_Sifra and z.Status='stalno zaposlen'
    where d.dblPorezOsnDin>0)"_s;

/// The first person of `status` with each personal number: the names the
/// lists of persons give a number.
QString firstOfStatus(const QString& status)
{
    return u"(select n.JMBG, n.Ime, n.Prezime, n.Kucnaadresa, o.Naziv as Mesto from zaposleni n "
           "join (select JMBG, min(Record) as r from zaposleni where Status='"_s
        + status + u"' group by JMBG) f on f.r=n.Record "
                   "left join zaposleni o on o.Status='Opstine' and o.Sifra=n.SifraOpstine)"_s;
}

const QString kSums = u"sum(u.op) as op, sum(u.pd) as pd, sum(u.pio) as pio, sum(u.zdr) as zdr, sum(u.nez) as nez"_s;

/// The grouped sums `sums` (columns j, op, pd, pio, zdr, nez; grp for the
/// order) named from the first person of `status` with each number: the
/// sums are grouped first, so the names are joined once per person.
QString named(const QString& sums, const QString& status)
{
    return u"select t.j, nm.Ime, nm.Prezime, nm.Mesto, nm.Kucnaadresa, t.op, t.pd, t.pio, t.zdr, t.nez from ("_s
        + sums + u") t left join "_s + firstOfStatus(status) + u" nm on nm.JMBG=t.j order by t.grp, t.j"_s;
}

QString outsideStatement()
{
    return named(u"select 0 as grp, z.JMBG as j, "_s + kSums + u" from ("_s + kOutsideSources
                     + u") u join zaposleni z on z.Sifra=u.sifra and z.Status='autor' group by z.JMBG"_s,
                 u"autor"_s);
}

QString inEmploymentStatement()
{
    return named(u"select 0 as grp, z.JMBG as j, "_s + kSums + u" from ("_s + kEmployeeSources
                     + u") u join zaposleni z on z.Record=u.rec group by z.JMBG "
                       "union all "
                       "select 1, z.JMBG, sum(s.OporeziviPrihod), sum(s.PorezDohodak), sum(s.DoprinosPIO), "
                       "sum(s.ZdrPrimaoc), sum(s.dblPlateNezapZap) "
                       "from ugovoristavke s join ugovorigl g on g.Record=s.RecGla "
                       "join zaposleni z on z.Sifra=s.SifraZaposlenog and z.Status='autor' "
                       "where g.VrstaUgovora='plate' group by z.JMBG"_s,
                 u"stalno zaposlen"_s);
}

} // namespace

std::vector<PppPerson> ReadPppPersons(db::Connection& year, PppIncomeRelation relation)
{
    const db::ResultSet rs = year.query(relation == PppIncomeRelation::OutsideEmployment ? outsideStatement()
                                                                                        : inEmploymentStatement());
    std::vector<PppPerson> persons;
    persons.reserve(rs.rows.size());
    for (const auto& r : rs.rows) {
        PppPerson p;
        p.jmbg = r[0].toString();
        p.firstName = r[1].toString();
        p.surname = r[2].toString();
        p.place = r[3].toString();
        p.address = r[4].toString();
        p.taxable = r[5].toDouble();
        p.tax = r[6].toDouble();
        p.pension = r[7].toDouble();
        p.health = r[8].toDouble();
        p.unemployment = r[9].toDouble();
        persons.push_back(p);
    }
    return persons;
}

} // namespace collective
