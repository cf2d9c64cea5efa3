/*
 * Prints certificates of withheld tax from the `ppp_pd` table, either previewed for one person or
 * sent to the printer for everyone. `readSection` adds up one section's payments and files them
 * under the personal number, and `ReadCertificateLines` runs it for both sections.
 * `PrintWithholdingTaxCertificate` checks the single person's lines, asks for number, date and
 * signer, fills the form and passes each person's lines to `layOutCertificate`. The personal
 * number is what ties persons from `zaposleni` to lines from `ppp_pd`.
 */
#include "collective/reports/TaxCertificate.h"

#include "payroll/IzvZaradeF.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "requests/entry/GenerationParamsDialog.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace collective {

namespace {

const QString kEmployedSection = u"Prihodi iz radnog odnosa"_s;
const QString kOtherSection = u"Prihodi van radnog odnosa"_s;

// Appends to `out` and does not clear it, so the two sections can be collected in one map with one
// call each.
void readSection(db::Connection& year, bool employed, const QString& jmbg,
                 std::map<QString, std::vector<CertificateLine>>& out)
{
    // The ranges do not overlap, so no row is counted in both sections. Rows of a kind outside 2
    // to 4 and 6 to 9 appear on no certificate.
    const QString kinds = employed ? u"((IntVrsta>=6) and (IntVrsta<=9))"_s : u"((IntVrsta>=2) and (IntVrsta<=4))"_s;
    // Each contribution is made 0 when null before the addition, since one null would make the
    // row's whole sum null and drop its other two. The grouping includes name and address, so a
    // person entered with two addresses gets two lines for the same kind of payment under one
    // number.
    const db::ResultSet rs = year.query(
        u"select StrIdentifikacijaLica, StrSifraVrstaPrimanja, sum(DblBruto), sum(DblPorOlaksice), "
        "sum(DblOsnPorez), sum(DblPorez), sum(coalesce(DblPIO,0)+coalesce(DblZdr,0)+coalesce(DblZapo,0)), "
        "sum(coalesce(DblPIOPosl,0)+coalesce(DblZdrPosl,0)+coalesce(DblZapoPosl,0)) from ppp_pd where "_s
        + kinds + (jmbg.isEmpty() ? QString() : u" and StrIdentifikacijaLica="_s + db::sql::text(jmbg))
        + u" group by IntVrstaIdentifikatora, StrIdentifikacijaLica, StrPrezime, StrIme, StrPrebivaliste, "
          "StrSifraVrstaPrimanja order by StrPrezime, StrIme, StrSifraVrstaPrimanja"_s);
    for (const auto& r : rs.rows) {
        CertificateLine l;
        l.employed = employed;
        l.kind = r[1].toString();
        l.gross = r[2].toDouble();
        l.relief = r[3].toDouble();
        l.taxBase = r[4].toDouble();
        l.tax = r[5].toDouble();
        l.employeeContributions = r[6].toDouble();
        l.employerContributions = r[7].toDouble();
        out[r[0].toString()].push_back(l);
    }
}

// The lines may come in any order, as the section order is made here.
report::PageDocument layOutCertificate(const payroll::TIzvZaradeF& form, const CertificatePerson& person,
                                       const std::vector<CertificateLine>& lines)
{
    report::MemoryDataSource rows({u"Sekcija"_s, u"strSifraVrstaPrimanja"_s, u"Bruto"_s, u"PorOlaksice"_s,
                                   u"OsnPorez"_s, u"Porez"_s, u"dblDoprZap"_s, u"dblDoprPosl"_s});
    // Two passes put the employment lines first and keep the order of the lines within each
    // section.
    for (const bool employed : {true, false})
        for (const CertificateLine& l : lines)
            if (l.employed == employed)
                rows.addRow({employed ? kEmployedSection : kOtherSection, l.kind, l.gross, l.relief, l.taxBase,
                             l.tax, l.employeeContributions, l.employerContributions});
    // The definition is built on `rows`, so it is run here, while that local source still exists.
    const report::ReportDefinition def =
        form.PPPFizLica_Novi(rows, person.firstName + u' ' + person.surname, person.address, person.jmbg);
    return report::ReportLayoutEngine().run(def);
}

} // namespace

std::vector<CertificatePerson> ReadCertificatePersons(db::Connection& year)
{
    // The name comes from the distinct list, the address from the lowest `Record` with the same
    // number. A number stored under two spellings of a name therefore gives two entries with one
    // address. `nullif` turns empty parts into nulls, which `concat_ws` skips, so a missing place
    // leaves no trailing comma.
    const db::ResultSet rs = year.query(
        u"select p.JMBG, p.Prezime, p.Ime, concat_ws(', ', nullif(a.Kucnaadresa, ''), nullif(a.Grad, '')) "
        "from (select distinct JMBG, Prezime, Ime from zaposleni where Status in ('autor', 'stalno zaposlen') "
        "and (coalesce(Prezime, '')<>'' or coalesce(Ime, '')<>'')) p "
        "left join (select JMBG, min(Record) as r from zaposleni where Status in ('autor', 'stalno zaposlen') "
        "group by JMBG) f on f.JMBG=p.JMBG left join zaposleni a on a.Record=f.r order by p.Prezime, p.Ime"_s);
    std::vector<CertificatePerson> persons;
    persons.reserve(rs.rows.size());
    for (const auto& r : rs.rows)
        persons.push_back({r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()});
    return persons;
}

// Takes the row with the lowest `Record`, the same rule that picks the address in
// `ReadCertificatePersons`.
CertificatePerson CertificatePersonOf(db::Connection& year, const QString& jmbg)
{
    const db::ResultSet rs = year.query(
        u"select Prezime, Ime, concat_ws(', ', nullif(Kucnaadresa, ''), nullif(Grad, '')) from zaposleni "
        "where Status in ('autor', 'stalno zaposlen') and JMBG="_s
        + db::sql::text(jmbg) + u" order by Record limit 1"_s);
    if (rs.empty())
        return {jmbg, {}, {}, {}};
    return {jmbg, rs.rows[0][0].toString(), rs.rows[0][1].toString(), rs.rows[0][2].toString()};
}

// A person without payments has no key in the map, so callers test for absence and not for an
// empty vector.
std::map<QString, std::vector<CertificateLine>> ReadCertificateLines(db::Connection& year, const QString& jmbg)
{
    std::map<QString, std::vector<CertificateLine>> lines;
    readSection(year, true, jmbg, lines);
    readSection(year, false, jmbg, lines);
    return lines;
}

int PrintWithholdingTaxCertificate(shell::TPodaciF& podaci, const CertificateState& state)
{
    std::map<QString, std::vector<CertificateLine>> lines;
    std::vector<CertificatePerson> persons;
    {
        // The block ends the busy cursor before the dialog opens. For all persons nothing is read
        // yet, so cancelling costs no queries.
        ui::BusyCursor busy;
        if (!state.allPersons) {
            // No person chosen reads nobody's lines (an empty number would read everyone's).
            if (!state.person.jmbg.isEmpty())
                lines = ReadCertificateLines(podaci.budzet, state.person.jmbg);
            if (lines.empty()) {
                ui::prompter().message(u"Odabrano lice nema nijednu stavku."_s, ui::kApplicationTitle);
                return 0;
            }
        }
    }

    auto& dialog = requests::TfrmBrenvik_HelpPregled::of(podaci);
    dialog.showOnly(dialog.Panel13);
    // The window is held by reference and outlives this call, so its heading is saved here and put
    // back below, before the answer is tested. That way cancelling restores it too.
    const QString heading = dialog.Label18->text();
    dialog.Label18->setText(u"Popunite podatke"_s);
    dialog.fitHeight(124);
    dialog.HelpPregledMode = u"ppp"_s;
    const int answer = dialog.showModal();
    dialog.Label18->setText(heading);
    if (answer != QDialog::Accepted)
        return 0;

    payroll::TIzvZaradeF form;
    form.lGodina = podaci.session().ActiveYear;
    form.LBroj = dialog.cxTextEdit7->text();
    form.LDatumIzdavanja = dialog.cxDateEdit8->date().toString(u"dd.MM.yyyy"_s);
    form.lPotpis = dialog.cxTextEdit8->text();
    // The firm's row is in the configuration database, while the name of its municipality is
    // looked up in the year's database. Without a firm row the form's name, number and place stay
    // as they were.
    const db::ResultSet firm = podaci.konfig.query(u"select NazivFirme, PIB, SifraOpstine from kor where Broj="_s
                                                   + db::sql::integer(podaci.session().ActiveFirmNumber));
    if (!firm.empty()) {
        form.firm.name = firm.rows[0][0].toString();
        form.firm.pib = firm.rows[0][1].toString();
        form.firm.place = podaci.budzet
                              .query(u"select Naziv from zaposleni where Status='Opstine' and Sifra="_s
                                     + db::sql::text(firm.rows[0][2].toString()))
                              .scalar()
                              .toString();
    }

    if (!state.allPersons) {
        // The map was read for one number and found not empty above, so its first entry holds this
        // person's lines.
        payroll::PreviewLayout(layOutCertificate(form, state.person, lines.begin()->second));
        return 1;
    }
    int printed = 0;
    ui::BusyCursor busy;
    persons = ReadCertificatePersons(podaci.budzet);
    lines = ReadCertificateLines(podaci.budzet);
    // The list of persons drives the printing: a person without lines is skipped, and lines whose
    // number is not in the list are not printed.
    for (const CertificatePerson& person : persons) {
        const auto found = lines.find(person.jmbg);
        if (found == lines.end())
            continue;
        payroll::PrintLayoutDirect(layOutCertificate(form, person, found->second));
        ++printed;
    }
    return printed;
}

} // namespace collective
