/*
 * Prints the foreign-pay reports through the payroll layout form. An entry point passes a layout
 * callback to printWith, which stops when no calculation is chosen, fills the form with firm and
 * calculation data, and then runs the callback under a busy cursor before the preview opens. The
 * callbacks rely on that order, because titles and month lines use the calculation number and
 * month already on the form. Amounts are summed in SQL as decimals, and the recipients' accounts
 * are looked up by constant code. PreviewPayrollLayout and ForeignPayOpjReturn can also be called
 * without printWith.
 */
#include "collective/reports/ForeignPayReportPrint.h"

#include "collective/reports/ContractReportData.h"
#include "collective/reports/LayoutFrame.h"
#include "collective/reports/PayoutReportEntries.h"

#include "payroll/IzvZaradeF.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "shell/PodaciF.h"

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace collective {

namespace {

// Reads one trimmed text field of the active firm. A missing, closed or empty dataset, an unknown
// field and a null value all give an empty string, so callers need no checks of their own.
QString firmField(shell::TPodaciF& podaci, const QString& name)
{
    const db::Dataset* firm = podaci.MyAktFirma;
    const db::Field* f = firm && firm->active() && !firm->isEmpty() ? firm->findField(name) : nullptr;
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

/// The layout form with the chosen calculation's header: number, month,
/// who prepared, certified and approved it, and its date.
void addCalculation(SelectorRun& run, payroll::TIzvZaradeF& form)
{
    form.functionalClass = firmField(run.podaci, u"FK"_s);
    form.year = run.state.activeYear;
    // The codes of the certifying and approving persons are turned into names. The join picks the
    // lowest `Record` for a code, so a code entered twice cannot double the header row, and
    // coalesce shows the bare code when no name is found.
    const db::ResultSet h = run.podaci.budzet.query(
        u"select g.intBrojObracuna, g.intMesec, g.strPriprema, coalesce(o.Naziv, g.strOveravaSifra),"
        " coalesce(d.Naziv, g.strOdobravaSifra), date_format(g.datDatum, '%d.%m.%Y') from devzar_zagl g"
        " left join sifrarnici o on o.Record = (select min(Record) from sifrarnici where Sifrarnik = 'Ovlascena lica'"
        "   and Sifra = g.strOveravaSifra)"
        " left join sifrarnici d on d.Record = (select min(Record) from sifrarnici where Sifrarnik = 'Ovlascena lica'"
        "   and Sifra = g.strOdobravaSifra)"
        " where g.Record = "_s
        + db::sql::integer(run.state.documentKey));
    // The values are read by position and must follow the select list. If the calculation is not
    // found, these form fields keep their defaults.
    if (!h.empty()) {
        const auto& r = h.rows[0];
        form.calculationNumber = r[0].toString();
        form.calculationMonth = r[1].toInt();
        form.preparedBy = r[2].toString();
        form.certifiedBy = r[3].toString();
        form.approvedBy = r[4].toString();
        form.calculationDateText = r[5].toString();
    }
}

// The chosen calculation's key as SQL text, ready to be appended to a condition.
QString calculation(const SelectorRun& run)
{
    return db::sql::integer(run.state.documentKey);
}

/// A column summed exactly (the stored three decimals) under its own name.
QString exactColumnSum(const QString& column, const QString& name)
{
    // Casting each value before summing keeps the addition in decimal arithmetic, free of binary
    // rounding: 0.1 and 0.2 add up to 0.300. The result gets a name because some callers read it
    // by column name.
    return u"sum(cast("_s + column + u" as decimal(18,3))) as "_s + name;
}

/// The public-revenue accounts of the constants "001KDZ" to "007KDZ": the
/// account of the recipient each constant names.
payroll::PublicRevenueAccounts revenueAccounts(db::Connection& year)
{
    // The constant names a recipient by code, and the recipient's row holds the account. The left
    // join keeps constants whose recipient is not found; they arrive with a null account and are
    // dropped below.
    const db::ResultSet rs = year.query(
        u"select k.Sifra, z.ziroracun from devplate_konst k"
        " left join zaposleni z on z.Record = (select min(Record) from zaposleni where status = 'primaoc'"
        "   and Sifra = k.strJR_Sifra)"
        " where k.strVrsta = 'DevZarPorIDopr' and k.Sifra in ('001KDZ', '002KDZ', '003KDZ', '004KDZ', '005KDZ',"
        " '006KDZ', '007KDZ') order by k.Record"_s);
    payroll::PublicRevenueAccounts accounts;
    for (const auto& r : rs.rows)
        if (!accounts.contains(r[0].toString()) && !r[1].toString().trimmed().isEmpty())
            accounts.insert(r[0].toString(), r[1].toString().trimmed());
    return accounts;
}

/// The employee lines of the calculation with the employee's display
/// fields, the calculated pay, the first four family members and the
/// currency of the employee's country.
void loadLines(report::MemoryDataSource& rows, SelectorRun& run)
{
    db::Connection& year = run.podaci.budzet;
    const QString key = calculation(run);
    // The family members of the calculation's employees, in one query.
    std::map<QString, std::vector<std::pair<QString, QString>>> family;
    // Ordering by `p.Record` within an employee fixes which family members come first, and so
    // which ones fill the numbered fields of the line.
    const db::ResultSet members = year.query(
        u"select z.Sifra, p.strPrezimeIIme, p.strOdnos from zap_porodica p"
        " join zaposleni z on z.Record = p.RecGla and z.status = 'stalno zaposlen'"
        " where z.Sifra in (select strZap_Sifra from devzar_stavke where RecGla = "_s
        + key + u") order by z.Sifra, p.Record"_s);
    for (const auto& m : members.rows)
        family[m[0].toString()].emplace_back(m[1].toString(), m[2].toString());

    // The layout's own field list decides the columns and their order; the query below only has to
    // supply the same names.
    const QStringList fields = payroll::TIzvZaradeF::ForeignPayLineFields();
    rows = report::MemoryDataSource(fields);
    // Each lookup joins on the lowest `Record` for its code, so duplicate codes do not multiply
    // the employee lines. The currency is reached in steps, from employee to country and from the
    // country's `konto1` to the currency entry. For the calculated pay a null `dblBolovanjeDev`
    // counts as 0: 1500 and null give 1500.000, 1500 and 200.5 give 1700.500.
    const db::ResultSet rs = year.query(
        u"select s.*, cast(s.dblPlataDev as decimal(18,3)) + cast(coalesce(s.dblBolovanjeDev, 0) as decimal(18,3))"
        " as dblPlataDevCalc,"
        " coalesce(z.Naziv, concat_ws(' ', z.Ime, z.Prezime)) as strZap_Displ, k.Naziv as strZapDKP_Displ,"
        " c.Naziv as strZapDrzava_Displ, m.Naziv as strZapRadnoMesto_Displ, z.strResenjeMEPP as strZapDKPResenjeBroj,"
        " date_format(z.datResenjeMEPP, '%d.%m.%Y') as strZapDKPResenjeDatum, v.SrkNaziv as strValuta"
        " from devzar_stavke s"
        " left join zaposleni z on z.Record = (select min(Record) from zaposleni where status = 'stalno zaposlen'"
        "   and Sifra = s.strZap_Sifra)"
        " left join zaposleni k on k.Record = (select min(Record) from zaposleni where status = 'Vrste DKP'"
        "   and Sifra = z.strSifra_VrsteDKP)"
        " left join zaposleni c on c.Record = (select min(Record) from zaposleni where status = 'Drzave'"
        "   and Sifra = z.strSifra_Drzave)"
        " left join zaposleni m on m.Record = (select min(Record) from zaposleni where status = 'radna mesta'"
        "   and Sifra = z.Sifraradnomesto)"
        " left join sifrarnicistalni v on v.record = (select min(record) from sifrarnicistalni"
        "   where Sifrarnik = 'Valute' and Sifra = c.konto1)"
        " where s.RecGla = "_s
        + key + u" order by strZap_Displ, s.Record"_s);
    for (const auto& r : rs.rows) {
        // An employee without family members has no entry in the map; the lookup then creates an
        // empty one, so FamilyMemberLines is given an empty list.
        const QStringList clan = payroll::FamilyMemberLines(family[r[rs.columnIndex(u"strZap_Sifra"_s)].toString()]);
        QVariantList values;
        for (const QString& f : fields) {
            // Fields starting with `strClan` are not query columns but take a family line by their
            // last digit, so `strClan1` reads index 0 and `strClan4` index 3. The scheme reads a
            // single digit, which must be at least 1.
            if (f.startsWith(u"strClan"_s)) {
                values << clan[f.right(1).toInt() - 1];
                continue;
            }
            // A field the query does not return has a negative index and becomes null, so the row
            // keeps one value per field.
            const int i = rs.columnIndex(f);
            values << (i < 0 ? QVariant() : r[static_cast<size_t>(i)]);
        }
        rows.addRow(values);
    }
}

/// The print pattern of a calculation's report: refused without one.
void printWith(SelectorRun& run, const std::function<report::PageDocument(payroll::TIzvZaradeF& form)>& layOut)
{
    // Without a calculation this returns before any query is sent or a form is built.
    if (!CalculationChosen(run.state))
        return;
    // Capturing by reference works here because the callback is run before PreviewPayrollLayout
    // returns. The calculation header goes on the form first, as the layouts build their titles
    // from it.
    PreviewPayrollLayout(run, [&run, &layOut](payroll::TIzvZaradeF& form) {
        addCalculation(run, form);
        return layOut(form);
    });
}

} // namespace

// Creates the form with the firm's data, footer and print time but nothing about a calculation,
// which addCalculation supplies separately. The activity code is read from the firm dataset, the
// other firm data from the LayoutFrame.
payroll::TIzvZaradeF PayrollLayoutForm(SelectorRun& run)
{
    const LayoutFrame frame = LayoutFrame::of(run.podaci);
    payroll::TIzvZaradeF form;
    form.firm.name = frame.firmName;
    form.firm.address = frame.address;
    form.firm.place = frame.place;
    form.firm.phones = frame.phones;
    form.firm.pib = frame.pib;
    form.firm.registrationNumber = frame.registryNumber;
    form.firm.activityCode = firmField(run.podaci, u"SifraDelatnosti"_s);
    form.footer = run.state.footer;
    form.printedAt = frame.printedAt;
    return form;
}

void PreviewPayrollLayout(SelectorRun& run,
                          const std::function<report::PageDocument(payroll::TIzvZaradeF& form)>& layOut)
{
    // The document is declared outside the block so that it outlives the form and the busy cursor,
    // both of which are gone when the preview opens.
    report::PageDocument document;
    {
        ui::BusyCursor busy;
        payroll::TIzvZaradeF form = PayrollLayoutForm(run);
        document = layOut(form);
    }
    run.preview(document, u"TIzvZaradeF"_s);
}

// Limits a query to the rows meant for the ministry: those flagged `blnPorIDopr` with cost type
// 001TDZ. The text starts with " and ", so it must follow an existing condition, and `alias` must
// be the table's alias in that query.
QString MinistryRowsCondition(const QString& alias)
{
    return u" and "_s + alias + u".blnPorIDopr=1 and "_s + alias + u".strVrsteTr_Sifra="_s + db::sql::text(u"001TDZ"_s);
}

void PrintForeignPayEmployeeRecap(SelectorRun& run)
{
    printWith(run, [&run](payroll::TIzvZaradeF& form) {
        report::MemoryDataSource lines;
        // The employee recapitulation and the calculation recapitulation load the same lines and
        // differ only in the layout that prints them.
        loadLines(lines, run);
        return report::ReportLayoutEngine().run(form.izvDevZarRekapZap(lines));
    });
}

void PrintForeignPayCalculationRecap(SelectorRun& run)
{
    printWith(run, [&run](payroll::TIzvZaradeF& form) {
        report::MemoryDataSource lines;
        loadLines(lines, run);
        return report::ReportLayoutEngine().run(form.izvDevZarRekap(lines));
    });
}

void PrintForeignPayTransferRecap(SelectorRun& run)
{
    const bool allCosts = run.state.checkBox1;
    printWith(run, [&run, allCosts](payroll::TIzvZaradeF& form) {
        // This list serves as both the select list and the group by, so the two cannot drift
        // apart. Orders equal in all these columns merge into one row: amounts of 100.000 and
        // 50.500 print as 150.500. A column added here splits the orders more finely.
        const QString orderData = u"v.strParam, v.strDK, v.strFK, v.strEK4, v.strEK2, v.strIzF, v.strRacun, v.strNaziv,"
                                  " v.strModel, v.strProzivNaBroj, v.strSvrha, v.strSifraPlacanja, v.datDatumObr"_s;
        report::MemoryDataSource rows;
        LoadReportRows(rows, run.podaci.budzet,
                       u"select "_s + orderData + u", "_s + exactColumnSum(u"v.curIznos"_s, u"curIznos"_s)
                           + u" from devzar_izv_virmani v where v.RecGla="_s + calculation(run)
                           + (allCosts ? QString() : MinistryRowsCondition(u"v"_s)) + u" group by "_s + orderData
                           + u" order by v.strParam, v.strEK4, v.strRacun"_s);
        // The title follows the same flag as the condition, so the heading matches the rows. The
        // period line is shown only on the ministry variant.
        form.title = allCosts ? u"Rekapitulacija virmana - obr. "_s + form.calculationNumber
                              : u"IZVEŠTAJ ZA MINISTARSTVO - VIRMANI"_s;
        form.showPeriodLine = !allCosts;
        return report::ReportLayoutEngine().run(form.izvDevZarVirmani(rows));
    });
}

void PrintForeignPayPostingRecap(SelectorRun& run)
{
    const bool allCosts = run.state.checkBox1;
    printWith(run, [&run, allCosts](payroll::TIzvZaradeF& form) {
        // As with the transfers, one list feeds both the select and the group by. Postings that
        // agree in all of it become one row, with debit and credit summed separately.
        const QString lineData = u"n.strParam, n.strDK, n.strFK, n.strEK, n.strIzF, n.datDatumObr"_s;
        report::MemoryDataSource rows;
        LoadReportRows(rows, run.podaci.budzet,
                       u"select "_s + lineData + u", "_s + exactColumnSum(u"n.curDug"_s, u"Dug"_s) + u", "_s
                           + exactColumnSum(u"n.curPotr"_s, u"Potr"_s) + u" from devzar_izv_nalozi n where n.RecGla="_s
                           + calculation(run) + (allCosts ? QString() : MinistryRowsCondition(u"n"_s))
                           + u" group by "_s + lineData + u" order by n.strEK"_s);
        // The full variant names the calculation in its title, while the ministry variant has a
        // fixed title and shows the period line instead.
        form.title = allCosts ? u"Rekapitulacija knjiženja - obr. "_s + form.calculationNumber
                              : u"IZVEŠTAJ ZA MINISTARSTVO - NALOG"_s;
        form.showPeriodLine = !allCosts;
        return report::ReportLayoutEngine().run(form.izvDevZarNalozi(rows));
    });
}

void PrintForeignPayPaymentOrders(SelectorRun& run)
{
    printWith(run, [&run](payroll::TIzvZaradeF& form) {
        report::MemoryDataSource rows;
        // The column list comes from the layout form, so the query follows the fields it prints.
        // The orders are not merged here: one stored row gives one order, in the order of entry by
        // `Record`.
        LoadReportRows(rows, run.podaci.budzet,
                       u"select "_s + payroll::TIzvZaradeF::PaymentOrderFields().join(u", "_s)
                           + u" from devzar_izv_70 n where n.RecGla="_s + calculation(run) + u" order by n.Record"_s);
        return report::ReportLayoutEngine().run(form.izvDevZarNalPlDev(rows));
    });
}

void PrintForeignPayOdForm(SelectorRun& run)
{
    printWith(run, [&run](payroll::TIzvZaradeF& form) {
        // Column 0 is the number of lines, then come gross and base, then the employee's three
        // contributions (`_Z`) and the employer's three (`_P`). The assignments below go by
        // position, so the two lists must be changed together.
        const db::ResultSet rs = run.podaci.budzet.query(
            u"select count(*), "_s + exactColumnSum(u"dblBrutoDin"_s, u"bruto"_s) + u", "_s
            + exactColumnSum(u"dblDoprinosOsnDin"_s, u"osn"_s) + u", "_s + exactColumnSum(u"dblPIODin_Z"_s, u"pioZ"_s) + u", "_s
            + exactColumnSum(u"dblZODin_Z"_s, u"zoZ"_s) + u", "_s + exactColumnSum(u"dblNezDin_Z"_s, u"nezZ"_s) + u", "_s
            + exactColumnSum(u"dblPIODin_P"_s, u"pioP"_s) + u", "_s + exactColumnSum(u"dblZODin_P"_s, u"zoP"_s) + u", "_s
            + exactColumnSum(u"dblNezDin_P"_s, u"nezP"_s) + u" from devzar_stavke where recgla="_s + calculation(run));
        payroll::ForeignPayOdSums sums;
        // A calculation without lines still returns one row with a count of 0 and null sums, and
        // the nulls convert to 0.
        if (!rs.empty()) {
            const auto& r = rs.rows[0];
            sums.employees = r[0].toInt();
            sums.gross = r[1].toDouble();
            sums.base = r[2].toDouble();
            sums.pensionEmployee = r[3].toDouble();
            sums.healthEmployee = r[4].toDouble();
            sums.unemploymentEmployee = r[5].toDouble();
            sums.pensionEmployer = r[6].toDouble();
            sums.healthEmployer = r[7].toDouble();
            sums.unemploymentEmployer = r[8].toDouble();
        }
        // The month name comes from the form, which printWith has already filled, and the year
        // from the selector state.
        form.monthLine = u"ZA MESEC "_s + payroll::ForeignPayMonthName(form.calculationMonth)
            + u" (konačna isplata/deo* 1.) "_s + QString::number(run.state.activeYear) + u" GODINE"_s;
        return form.OD(payroll::ForeignPayOdFigures::of(sums), revenueAccounts(run.podaci.budzet));
    });
}

// Takes the connection, key and year as arguments instead of a SelectorRun, so it can be used
// outside the selector. The caller must have set `calculationMonth` on the form, because the month
// line is built from it.
report::PageDocument ForeignPayOpjReturn(db::Connection& budzet, qint64 calculation, int year,
                                         payroll::TIzvZaradeF& form)
{
    const QString key = db::sql::integer(calculation);
    const db::ResultSet rs = budzet.query(u"select count(*), "_s + exactColumnSum(u"dblPorezOsnDin"_s, u"osn"_s) + u", "_s
                                          + exactColumnSum(u"dblPorezOslob"_s, u"osl"_s) + u", "_s
                                          + exactColumnSum(u"dblPorezDin"_s, u"porez"_s)
                                          + u" from devzar_stavke where recgla="_s + key);
    payroll::ForeignPayOpjSums sums;
    // Read by position: the number of lines, the tax base, the exempt amount and the tax.
    if (!rs.empty()) {
        sums.employees = rs.rows[0][0].toInt();
        sums.base = rs.rows[0][1].toDouble();
        sums.exempt = rs.rows[0][2].toDouble();
        sums.tax = rs.rows[0][3].toDouble();
    }
    report::MemoryDataSource municipalities;
    // Splits the tax by the employee's municipality. `zaposleni` is joined twice, as employee and
    // as municipality, and the status conditions tell the two roles apart. The joins are inner, so
    // a line counts here only when both are found.
    LoadReportRows(municipalities, budzet,
                   u"select o.sifra, o.naziv, "_s + exactColumnSum(u"s.dblPorezDin"_s, u"porez"_s)
                       + u" from devzar_stavke s, zaposleni o, zaposleni z"
                         " where s.strZap_Sifra=z.sifra and z.SifraOpstine=o.sifra"
                         " and z.status='stalno zaposlen' and o.status='Opstine' and s.recgla="_s
                       + key + u" group by o.sifra, o.naziv order by o.sifra, o.naziv"_s);
    form.monthLine = u"za mesec "_s + payroll::ForeignPayMonthName(form.calculationMonth) + u' '
        + QString::number(year) + u" godine"_s;
    return form.OPJ(sums, municipalities, revenueAccounts(budzet));
}

void PrintForeignPayOpjForm(SelectorRun& run)
{
    printWith(run, [&run](payroll::TIzvZaradeF& form) {
        // printWith has set the calculation month by the time this runs, which is what
        // ForeignPayOpjReturn needs from the form.
        return ForeignPayOpjReturn(run.podaci.budzet, run.state.documentKey, run.state.activeYear, form);
    });
}

} // namespace collective
