/*
 * Prints contract reports for the calculation held in the selector state. The usual path is a gate
 * that may refuse, a grouped query loaded into a MemoryDataSource, a setup struct filled from the
 * state and the constants, then a layout whose document goes to `run.preview`. Of the two gates,
 * haveCalculation accepts a calculation without lines while haveLines refuses it with the same
 * message. The SQL is joined from shared condition helpers, so the pieces must stay in the order
 * select, where, group by, order by. Where one entry point serves several reports, the exact text
 * of `reportName` picks the layout or its columns.
 */
#include "collective/reports/ContractReportPrint.h"

#include "collective/reports/ContractReportData.h"
#include "collective/reports/IzvAutoriF.h"
#include "collective/reports/IzvPlateF.h"

#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "requests/entry/GenerationParamsDialog.h"
#include "shell/PodaciF.h"

#include <QComboBox>
#include <QLabel>

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace collective {

// The header's extern declaration gives this const pointer external linkage; without it the name
// would be local to this source file.
const char16_t* const kNoContract = u"Ne postoji nijedan ugovor.\r\nOperacija otkazana.";

namespace {

// Shown when the query ran but matched nobody, which is a different case from the missing contract
// or the missing region.
const QString kNoPerson = u"Ne postoji nijedno lice sa izabranim statusom na PIO za ovaj obracun"_s;

/// A calculation is chosen; otherwise the refusal is shown.
bool haveCalculation(const SelectorRun& run)
{
    // A key of 0 stands for no calculation chosen.
    if (run.state.documentKey != 0)
        return true;
    ui::showMessage(QString::fromUtf16(kNoContract));
    return false;
}

/// The chosen calculation has lines; otherwise the refusal is shown.
bool haveLines(const SelectorRun& run)
{
    // The key is tested first, so with key 0 the count query is not sent at all. A calculation
    // that exists but has no lines falls through to the same refusal as no calculation.
    if (run.state.documentKey != 0
        && run.podaci.budzet.scalar(u"select count(*) from ugovoristavke where RecGla="_s
                                    + db::sql::integer(run.state.documentKey))
                   .toLongLong()
            > 0)
        return true;
    ui::showMessage(QString::fromUtf16(kNoContract));
    return false;
}

/// The contract constants (rates, account names, switches).
struct ContractConstants {
    // The rates stay QVariant so that a missing value remains null instead of turning into a rate
    // of 0.
    QVariant taxRate, pensionRate, maternityRate;
    QString account1, account3, account5, account6, account7, account8;
    bool banks = false;
    bool regions = false;
};

// Reads one row of the constants and copies it by position, so the select list and the indexes 0
// to 10 below must change together: 0 to 2 are the rates, 3 to 8 the accounts, 9 and 10 the
// switches.
ContractConstants readConstants(db::Connection& c)
{
    ContractConstants k;
    const db::ResultSet r = c.query(
        u"select AutoriPD, AutoriPIO, Porodiljsko, Racun1Naziv, Racun3naziv, Racun5Naziv, Racun6Naziv, Racun7Naziv, "
        "Racun8Naziv, bankaZahtev, blnMUN_Regije from sifrarnici where Sifrarnik='Konstante' and Konstante='autor' "
        "order by Record limit 1"_s);
    // With no constants row the caller gets null rates, empty account names and both switches off,
    // and no message is shown.
    if (r.rows.empty())
        return k;
    const std::vector<QVariant>& v = r.rows.front();
    k.taxRate = v[0];
    k.pensionRate = v[1];
    k.maternityRate = v[2];
    k.account1 = v[3].toString();
    k.account3 = v[4].toString();
    k.account5 = v[5].toString();
    k.account6 = v[6].toString();
    k.account7 = v[7].toString();
    k.account8 = v[8].toString();
    // A switch is on only for the value 1; null converts to 0 and so counts as off.
    k.banks = v[9].toInt() == 1;
    k.regions = v[10].toInt() == 1;
    return k;
}

// Copies the heading data of a recapitulation from the state. The calculation number is filled in
// only when `withNumber` is set, which the collective layouts ask for and the per-person ones do
// not.
RecapSetup recapSetup(const SelectorState& s, bool withNumber)
{
    RecapSetup r;
    r.reportName = s.reportName;
    r.title = s.reportTitle;
    r.paymentDate = s.paymentDate;
    if (withNumber)
        r.calculationNumber = s.documentNumber.toString();
    return r;
}

/// The region of the region variants, chosen in the generation dialog;
/// empty (after "Niste uneli regiju.") when none was chosen.
QString chooseRegion(shell::TPodaciF& podaci)
{
    // The lookup is filled from this local dataset, which stays in scope until the dialog has
    // closed and the key has been read.
    db::QueryDataset regions(podaci.budzet, u"RegijeIzbor"_s,
                             {u"select Sifra, Naziv from zaposleni where Status='Regije' order by Sifra"_s});
    regions.open();
    // The dialog is held by reference and serves other questions through other panels, so the
    // panel, label, mode and height are all set here before it is shown.
    auto& dialog = requests::TfrmBrenvik_HelpPregled::of(podaci);
    dialog.showOnly(dialog.Panel10);
    dialog.Label18->setText(u"Izaberite regiju"_s);
    requests::TfrmBrenvik_HelpPregled::fillLookup(dialog.cxLookupComboBox10, regions, u"Sifra"_s, u"Naziv"_s);
    dialog.HelpPregledMode = u"Regije_Izbor"_s;
    dialog.fitHeight(75);
    const bool accepted = dialog.showModal() == QDialog::Accepted;
    // The key is read whether or not the dialog was accepted; the test below decides if it counts.
    const QString region = requests::TfrmBrenvik_HelpPregled::lookupKey(dialog.cxLookupComboBox10);
    // The panel is hidden again on both outcomes, before any return, so that it does not stay
    // visible for the dialog's next use.
    dialog.Panel10->setVisible(false);
    // Cancelling and accepting without a choice are treated alike: the message appears and the
    // caller receives an empty string.
    if (!accepted || region.isEmpty()) {
        ui::showMessage(u"Niste uneli regiju."_s);
        return {};
    }
    return region;
}

/// The persons of the chosen insurance status with their sums (the rows of
/// the M-UN forms and the M-UN/K specifikacija); nullopt when the region
/// variant got no region.
std::optional<int> loadMunPersons(SelectorRun& run, report::MemoryDataSource& rows)
{
    const SelectorState& s = run.state;
    const ContractConstants k = readConstants(run.podaci.budzet);
    QString region;
    // The region is asked for before the query is built, because it becomes one of its conditions.
    // Giving up here returns nullopt, which the caller can tell apart from a count of 0.
    if (k.regions) {
        region = chooseRegion(run.podaci);
        if (region.isEmpty())
            return std::nullopt;
    }
    // The statement grows by appended conditions that each begin with " and ", so they have to
    // come before the group by added at the end. The region switch also reaches
    // ContractKindCondition, negated, as its second argument.
    QString sql = u"select z.prezime, z.imeoca, z.ime, u.Sifrazaposlenog, z.SifraStatusPIO, z.JMBG, "
                  "sum(u.bruto) as brutosum, sum(u.Iznosnormtroskova) as sumINT, sum(u.Oporeziviprihod) as sumOP, "
                  "sum(u.Porezdohodak) as sumPD, sum(u.Porezfondzarada) as sumPFZ, sum(u.DoprinosPIO) as sumPIO, "
                  "sum(u.neto) as sumNeto\n"_s
        + ContractLinesOfPersons(u"autor"_s) + ContractKindCondition(s, !k.regions) + u" and z.SifraStatusPIO="_s
        + db::sql::text(s.statusCode);
    // The bank and region filters are independent: with both switches on, a person must match the
    // branch code in `konto1` as well as the chosen region.
    if (k.banks)
        sql += u" and z.konto1="_s + db::sql::text(s.branchCode);
    if (k.regions)
        sql += u" and z.strRegija_Sifra="_s + db::sql::text(region);
    // Lines with a `piofond` other than 1 are left out of the sums. The grouping is by person, so
    // someone with three matching lines of 100 gross appears once with a `brutosum` of 300.
    sql += CalculationCondition(s)
        + u" and u.piofond=1\ngroup by u.Sifrazaposlenog, z.prezime, z.imeoca, z.ime, z.SifraStatusPIO, z.JMBG\n"
          "order by u.Sifrazaposlenog"_s;
    // Two columns are added to those of the query, and the callback must return its values in the
    // order in which they are named here. The status name comes from the selector state, since the
    // query fetches only its code.
    return LoadReportRows(rows, run.podaci.budzet, sql, {u"zaposleni"_s, u"status"_s},
                          [&s](const auto& value) -> QVariantList {
                              return {ContractPersonName(value(u"ime"_s).toString(), value(u"imeoca"_s).toString(),
                                                         value(u"prezime"_s).toString()),
                                      s.statusName};
                          });
}

/// The persons of the M-UN forms and specifikacija, or 0 after the refusal
/// (no lines, no region, no person of the status).
int munPersonsOrRefuse(SelectorRun& run, report::MemoryDataSource& rows)
{
    // The line check runs first, so an empty calculation is refused before the user is asked for a
    // region.
    if (!haveLines(run))
        return 0;
    const std::optional<int> count = loadMunPersons(run, rows);
    // No second message is needed here, as chooseRegion has already told the user why nothing is
    // printed.
    if (!count)
        return 0;
    // The caller still gets 0 after this message, so callers need to test only for 0 to cover all
    // three refusals.
    if (*count == 0)
        ui::showMessage(kNoPerson);
    return *count;
}

// Collects the heading data shared by the M-UN forms and their specifikacija, so that both
// printouts describe the same return. The basis code is derived from the contract kind and its
// sub-kind, not read from the state directly.
ReturnSetup returnSetup(const SelectorState& s)
{
    ReturnSetup r;
    r.basisCode = ContractBasisCode(s.contractKind, s.subKindBasis);
    r.statusCode = s.statusCode;
    r.statusName = s.statusName;
    r.year = s.activeYear;
    r.title = s.reportTitle;
    r.calculationNumber = s.documentNumber.toString();
    r.paymentDate = s.paymentDate;
    return r;
}

/// The income-tax sums of the calculation, per service kind and, `byStatus`,
/// per insurance status with the status's pension account.
void loadTaxSums(SelectorRun& run, report::MemoryDataSource& rows, bool byStatus)
{
    // `byStatus` changes the statement in three places, the selected columns, the joins and the
    // grouping, and these must agree: a column selected here but not grouped below would not have
    // one defined value per row.
    const SelectorState& s = run.state;
    QString sql = u"select g.BrojObracuna, u.Usluge, "_s;
    if (byStatus)
        sql += u"z.SifraStatusPIO as sifrastatuspio, st.Racun1 as racunPIO, "_s;
    sql += u"sum(u.BrutoDelo) as sumBrutoDelo, sum(u.PorezUsluge) as sumPorezUsluge, sum(u.Bruto) as sumBruto, "
           "sum(u.IznosNormTroskova) as sumINT, sum(u.Troskovi) as sumTroskovi, sum(u.OporeziviPrihod) as sumOP, "
           "sum(u.PorezDohodak) as sumPD, sum(u.DoprinosPIO) as sumPIO, sum(u.Neto) as sumNeto, "
           "sum(u.PorezFondZarada) as sumPFZ, sum(u.ZdrPrimaoc) as sumZdrPrimaoc, sum(u.dblOdbitak) as sumOdbitak\n"
           "from ugovoristavke u join ugovorigl g on g.record=u.recgla\n"_s;
    // The person join is an inner one, while the status join is a left one, so a status without an
    // entry in `sifrarnicistalni` still gives a row, with a null `racunPIO`.
    if (byStatus)
        sql += u"join zaposleni z on z.sifra=u.sifrazaposlenog and z.status='autor'\n"
               "left join sifrarnicistalni st on st.Sifrarnik='Status PIO' and st.Sifra=z.SifraStatusPIO\n"_s;
    // The condition helpers begin with " and ", so "where 1=1" gives them something to follow when
    // no condition comes before them.
    sql += u"where 1=1"_s + ContractKindCondition(s) + CalculationCondition(s) + u"\ngroup by g.BrojObracuna, u.Usluge"_s;
    if (byStatus)
        sql += u", z.SifraStatusPIO, st.Racun1"_s;
    // Adds the net sum before the deduction, which the query does not supply. The two parts are
    // added as Money and not as doubles, for example 900.20 net and 100.10 deduction give 1000.30;
    // a null sum counts as 0.
    LoadReportRows(rows, run.podaci.budzet, sql, {u"sumNetoBezOdbitka"_s}, [](const auto& value) -> QVariantList {
        return {(core::Money::fromAmount(value(u"sumOdbitak"_s).toDouble())
                 + core::Money::fromAmount(value(u"sumNeto"_s).toDouble()))
                    .toDouble()};
    });
}

// Builds the setup that the OPJ-6 and OPJ-2 layouts share, joining the user's choices from the
// state with the rates and accounts of the constants.
TaxReturnSetup taxSetup(SelectorRun& run)
{
    const SelectorState& s = run.state;
    const ContractConstants k = readConstants(run.podaci.budzet);
    TaxReturnSetup t;
    t.contractKind = s.contractKind;
    t.costRate = s.costRate;
    t.taxRate = k.taxRate;
    t.pensionRate = k.pensionRate;
    t.maternityRate = k.maternityRate;
    // The same checkbox is passed to loadTaxSums as `byStatus` by both callers. The two must stay
    // in step, because the layout is told to expect status rows and accounts exactly when the
    // query returns them.
    t.byStatus = t.showAccounts = s.checkBox1;
    t.account1 = k.account1;
    t.account3 = k.account3;
    t.account5 = k.account5;
    t.account6 = k.account6;
    t.account7 = k.account7;
    t.account8 = k.account8;
    // An engagement has a fixed wording and a work contract takes the name of its sub-kind; for
    // other kinds no income kind is set here.
    if (s.contractKind == u"angazovanje"_s)
        t.incomeKind = u"Ugovor o angažovanju"_s;
    else if (s.contractKind == u"delo"_s)
        t.incomeKind = s.subKindName;
    return t;
}

} // namespace

void PrintContractCollectiveRecap(SelectorRun& run)
{
    if (!haveLines(run))
        return;
    const SelectorState& s = run.state;
    report::MemoryDataSource rows;
    {
        // The busy cursor lives only in this block, so it is gone before the preview opens.
        ui::BusyCursor busy;
        LoadContractPersonSums(rows, run.podaci.budzet, ContractKindCondition(s) + CalculationCondition(s));
    }
    const TIzvAutoriF form(LayoutFrame::of(run.podaci));
    RecapSetup setup = recapSetup(s, true);
    // The work-contract report has its own layout and leaves here, before the health columns are
    // decided, since that setting matters only to the other layout.
    if (s.reportName == u"Zbirna rekapitulacija po licima angazovanim po ugovoru o delu"_s) {
        run.preview(form.RekapitulacijaDelo(rows, setup), u"TIzvAutoriF"_s);
        return;
    }
    // Author fees carry no health contributions.
    setup.healthColumns = s.reportName != u"Zbirna rekapitulacija po autorima"_s;
    run.preview(form.RekapitulacijaZaposleni(rows, setup), u"TIzvAutoriF"_s);
}

void PrintContractPersonRecap(SelectorRun& run)
{
    if (!haveLines(run))
        return;
    const SelectorState& s = run.state;
    report::MemoryDataSource rows;
    // There is no grouping here, so a person with two contracts gets two rows. The plain columns
    // still carry names such as `brutosum` and `sumNeto`, because PersonColumns and PersonValues
    // are handed the rows under those names.
    LoadReportRows(
        rows, run.podaci.budzet,
        u"select u.BrojObracuna as BrObracuna, u.BrojDokumenta as BrDokumenta, z.prezime, z.imeoca, z.ime, "
        "u.bruto as brutosum, u.BrutoDelo as sumBrutoDelo, u.PorezUsluge as sumPU, u.Iznosnormtroskova as sumINT, "
        "u.Oporeziviprihod as sumOP, u.Porezdohodak as sumPD, u.Porezfondzarada as sumPFZ, u.DoprinosPIO as sumPIO, "
        "u.ZdrPrimaoc as sumZdrPrimaoc, u.neto as sumNeto, u.dblOdbitak as sumOdbitak, u.dblOdbitak2 as sumOdbitak2\n"_s
            + ContractLinesOfPersons(u"autor"_s) + ContractKindCondition(s) + CalculationCondition(s)
            + u"\norder by u.BrojDokumenta, u.Record"_s,
        PersonColumns(), PersonValues);
    const TIzvAutoriF form(LayoutFrame::of(run.podaci));
    // The setup goes without the calculation number; the query selects it for each row as
    // `BrObracuna`.
    RecapSetup setup = recapSetup(s, false);
    if (s.reportName == u"Rekapitulacija po licima angazovanim po ugovoru o delu"_s) {
        run.preview(form.deloPojedinacno(rows, setup), u"TIzvAutoriF"_s);
        return;
    }
    // The author report drops the payroll-tax columns and keeps the default captions, while any
    // other name reaching this point gets the captions of an engagement.
    if (s.reportName == u"Rekapitulacija po autorima"_s) {
        setup.payrollTaxColumns = false;
    } else {
        setup.grossCaption = u"Bruto ugovor o angažovanju"_s;
        setup.healthCaption = u"Doprinos za zdravstvo"_s;
    }
    run.preview(form.autoriPojedinacno(rows, setup), u"TIzvAutoriF"_s);
}

namespace {

// Serves both specifications of tax per municipality. `byStatus` adds the chosen status as a
// condition and is also passed, negated, to ContractKindCondition.
void taxReturnSpecification(SelectorRun& run, bool byStatus)
{
    if (!haveCalculation(run))
        return;
    const SelectorState& s = run.state;
    // The table `zaposleni` is used twice: `z` is the person on the line and `s` the municipality
    // whose code that person carries. The joins are inner, so a municipality without matching
    // lines does not appear.
    QString sql = u"select s.sifra, s.naziv, sum(u.porezdohodak) as porez\n"
                  "from zaposleni s, zaposleni z, ugovoristavke u, ugovorigl g\n"
                  "where g.record=u.recgla and z.sifra=u.sifrazaposlenog and z.status='autor' "
                  "and s.status='Opstine' and s.sifra=z.SifraOpstine"_s
        + ContractKindCondition(s, !byStatus) + CalculationCondition(s);
    // This condition has to be added before the group by that follows.
    if (byStatus)
        sql += u" and z.SifraStatusPIO="_s + db::sql::text(s.statusCode);
    sql += u"\ngroup by s.sifra, s.naziv\norder by s.sifra"_s;
    report::MemoryDataSource rows;
    LoadReportRows(rows, run.podaci.budzet, sql);
    run.preview(TIzvAutoriF(LayoutFrame::of(run.podaci)).SpecPorPr(rows), u"TIzvAutoriF"_s);
}

} // namespace

void PrintTaxReturnSpecification(SelectorRun& run)
{
    taxReturnSpecification(run, false);
}

void PrintTaxReturnSpecificationByPio(SelectorRun& run)
{
    taxReturnSpecification(run, true);
}

void PrintOpj6Form(SelectorRun& run)
{
    if (!haveCalculation(run))
        return;
    report::MemoryDataSource rows;
    // The rows and the setup both take their split by status from `checkBox1`, which is why the
    // same flag is used here and inside taxSetup.
    loadTaxSums(run, rows, run.state.checkBox1);
    run.preview(TIzvAutoriF(LayoutFrame::of(run.podaci)).OPJ6(rows, taxSetup(run)), u"TIzvAutoriF"_s);
}

void PrintOpj2Form(SelectorRun& run)
{
    if (!haveCalculation(run))
        return;
    report::MemoryDataSource rows;
    // The same sums as for OPJ-6 feed this layout, so a change to loadTaxSums or taxSetup affects
    // both returns.
    loadTaxSums(run, rows, run.state.checkBox1);
    run.preview(TIzvAutoriF(LayoutFrame::of(run.podaci)).QuickRepOPJ2(rows, taxSetup(run)), u"TIzvAutoriF"_s);
}

void PrintContractOdForm(SelectorRun& run)
{
    const SelectorState& s = run.state;
    const QString key = db::sql::integer(s.documentKey);
    const qint64 persons =
        run.podaci.budzet.scalar(u"select count(*) from ugovoristavke where recgla="_s + key).toLongLong();
    // The gross and the contributions are read from the totals stored on the calculation's header
    // row, not summed from its lines.
    const db::ResultSet r = run.podaci.budzet.query(
        u"select bruto, DoprinosPIO, ZdrPrimaoc, dblPlateNezapZap, dblPlatePIOPosl, dblPlateZdrPosl, dblPlateNezapPosl "
        "from ugovorigl where record="_s
        + key);
    // The figures start at zero and keep that value when the header row is not found.
    double gross = 0;
    std::array<double, 6> contributions{};
    if (!r.rows.empty()) {
        gross = r.rows.front()[0].toDouble();
        // Column 0 is the gross, so contribution i sits in column i + 1: index 0 is `DoprinosPIO`
        // and index 5 is `dblPlateNezapPosl`. The layout receives them in this order, so the
        // select list must not be rearranged alone.
        for (size_t i = 0; i < 6; ++i)
            contributions[i] = r.rows.front()[i + 1].toDouble();
    }
    run.preview(TIzvAutoriF(LayoutFrame::of(run.podaci)).OD(s.documentMonth, persons, gross, contributions),
                u"TIzvAutoriF"_s);
}

void PrintMunForms(SelectorRun& run)
{
    report::MemoryDataSource rows;
    // The count is used twice: 0 means that the user has already been told why nothing is printed,
    // and otherwise it selects the form, so 1 person gives MUN and 2 or more give MUNKNovi.
    const int count = munPersonsOrRefuse(run, rows);
    if (count == 0)
        return;
    const TIzvAutoriF form(LayoutFrame::of(run.podaci));
    const ReturnSetup setup = returnSetup(run.state);
    run.preview(count == 1 ? form.MUN(rows, setup) : form.MUNKNovi(rows, setup), u"TIzvAutoriF"_s);
}

void PrintMunkSpecification(SelectorRun& run)
{
    report::MemoryDataSource rows;
    // The rows come from the same loader as the forms, so the specifikacija lists the same
    // persons; here one person is printed in the same layout as many.
    if (munPersonsOrRefuse(run, rows) == 0)
        return;
    run.preview(TIzvAutoriF(LayoutFrame::of(run.podaci)).MUNKSpecifikacija(rows, returnSetup(run.state)),
                u"TIzvAutoriF"_s);
}

namespace {

/// The salary-principle layouts over the per-person sums of the persons of
/// `status`: the recapitulation, or the settlement per person.
void salaryPrincipleList(SelectorRun& run, const QString& status, bool perPerson)
{
    if (!haveCalculation(run))
        return;
    report::MemoryDataSource rows;
    LoadSalaryPrincipleSums(rows, run.podaci.budzet, status, ContractKindCondition(run.state) + CalculationCondition(run.state));
    const TIzvPlateF form(LayoutFrame::of(run.podaci));
    // The calculation number appears on the recapitulation but not on the settlements per person,
    // hence the negated flag.
    const RecapSetup setup = recapSetup(run.state, !perPerson);
    run.preview(perPerson ? form.RekapPoj(rows, setup) : form.RekapZbirno(rows, setup), u"TIzvPlateF"_s);
}

} // namespace

void PrintSalaryPrincipleCollectiveRecap(SelectorRun& run)
{
    salaryPrincipleList(run, u"autor"_s, false);
}

void PrintBonusCollectiveRecap(SelectorRun& run)
{
    // The bonus report differs from the salary-principle one only in the status of the persons it
    // sums, permanent employees in place of authors.
    salaryPrincipleList(run, u"stalno zaposlen"_s, false);
}

void PrintSalaryPrinciplePersonRecap(SelectorRun& run)
{
    salaryPrincipleList(run, u"autor"_s, true);
}

void PrintSalaryPrincipleOpjForm(SelectorRun& run)
{
    if (!haveCalculation(run))
        return;
    const SelectorState& s = run.state;
    // An aggregate without a group by returns one row even when no line matches, and its sums are
    // then null.
    const db::ResultSet sums = run.podaci.budzet.query(
        u"select sum(u.OporeziviPrihod) as sumOP, sum(u.PorezDohodak) as sumPD\n"
        "from ugovoristavke u join ugovorigl g on g.record=u.recgla\nwhere 1=1"_s
        + ContractKindCondition(s) + CalculationCondition(s));
    const qint64 persons = run.podaci.budzet
                               .scalar(u"select count(*) from ugovoristavke where recgla="_s
                                       + db::sql::integer(s.documentKey))
                               .toLongLong();
    // Null is passed on instead of 0, so the layout can tell a missing sum from a sum of zero.
    const QVariant taxable = sums.rows.empty() ? QVariant() : sums.rows.front()[0];
    const QVariant tax = sums.rows.empty() ? QVariant() : sums.rows.front()[1];
    run.preview(TIzvPlateF(LayoutFrame::of(run.podaci)).OPJstr1(s.documentMonth, persons, taxable, tax),
                u"TIzvPlateF"_s);
}

} // namespace collective
