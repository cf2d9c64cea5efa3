/*
 * Builds the "PP OPJ-8" return, its municipality specification and the bank recapitulation from a
 * stored calculation, `ugovorigl` for the head and `ugovoristavke` for the lines. The three
 * scholarship reports first pass `monthCalculated`, while the contract return tests only for a
 * chosen document. Each then hands `PreviewPayrollLayout` a callback that queries the year's
 * database, fills the form and returns what the form lays out. `state.documentKey` selects the
 * calculation and `state.scholarshipKind` narrows it to one kind. The two returns share their
 * rates and accounts through `returnConstants`.
 */
#include "collective/reports/ScholarshipReportPrint.h"

#include "collective/reports/ContractReportData.h"
#include "collective/reports/ContractReportPrint.h"
#include "collective/reports/ForeignPayReportPrint.h"
#include "collective/reports/LayoutFrame.h"
#include "collective/reports/PayoutReportEntries.h"
#include "collective/reports/ScholarshipReportCheck.h"

#include "payroll/IzvZaradeF.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace collective {

namespace {

/// The chosen month is calculated when it has lines; else the refusal.
bool monthCalculated(SelectorRun& run)
{
    // Tested first, because the query below needs a chosen calculation's key.
    if (!CalculationChosen(run.state))
        return false;
    // One line is enough to call the month calculated, so the query stops at the first.
    const bool lines = !run.podaci.budzet
                            .query(u"select Record from ugovoristavke where RecGla="_s
                                   + db::sql::integer(run.state.documentKey) + u" limit 1"_s)
                            .rows.empty();
    // The check takes its answer as the text "Da" or "Ne", so the presence of lines is turned into
    // one of these before the call.
    return ScholarshipMonthCalculated(lines ? QVariant(u"Da"_s) : QVariant(u"Ne"_s));
}

/// The holders of the window's kind: " and z.status=... and z.kategorija=...".
QString holdersCondition(const SelectorState& state)
{
    // Starts with " and" and refers to the alias `z`, so it can only be appended to an existing
    // where clause of a query that joins the holder's `zaposleni` row as `z`.
    return u" and z.status="_s + db::sql::text(u"stipendista"_s) + u" and z.kategorija="_s
        + db::sql::text(state.scholarshipKind);
}

// The text goes into the statement as it stands, so a whole expression works as well as a column
// name. Each row's value is rounded to three decimals before the summing, not the total
// afterwards. Over no rows the sum is null, which the callers test for.
QString sumOf(const QString& column)
{
    return u"sum(cast("_s + column + u" as decimal(18,3)))"_s;
}

/// The contract constants the return prints: the two rates and the two accounts.
struct ReturnConstants {
    QVariant normRate, taxRate;
    QString scholarshipAccount, contractAccount;
};

// Without a matching row both rates stay null and both accounts stay empty, and the return is
// still laid out.
ReturnConstants returnConstants(db::Connection& year)
{
    ReturnConstants k;
    // The columns are read by position below: rates at 0 and 1, accounts at 2 and 3. Of several
    // matching rows the one with the lowest `Record` counts.
    const db::ResultSet r = year.query(
        u"select AutoriPD, AutoriPFZ, Rac9, Racun3naziv from sifrarnici where Sifrarnik='Konstante' and "
        "Konstante='autor' order by Record limit 1"_s);
    if (!r.empty()) {
        k.normRate = r.rows[0][0];
        k.taxRate = r.rows[0][1];
        k.scholarshipAccount = r.rows[0][2].toString();
        k.contractAccount = r.rows[0][3].toString();
    }
    return k;
}

} // namespace

QString ScholarshipBankRecapTitle(const QString& kind, const QString& month)
{
    // Any kind other than "student" and "sportista", an empty one included, gets the pupils'
    // wording.
    const QString adjective = kind == u"student"_s     ? u"studentskih"_s
                              : kind == u"sportista"_s ? u"sportskih"_s
                                                       : u"učeničkih"_s;
    return u"Rekapitulacija "_s + adjective + u" stipendija po bankama za mesec "_s + month;
}

// The amounts come from the calculation's head row, and only the number of persons is counted from
// its lines.
void PrintScholarshipOpj8Form(SelectorRun& run)
{
    if (!monthCalculated(run))
        return;
    PreviewPayrollLayout(run, [&run](payroll::TIzvZaradeF& form) {
        db::Connection& year = run.podaci.budzet;
        const QString key = db::sql::integer(run.state.documentKey);
        // An aggregate without group by gives one row even when nothing matches, with nulls in it.
        // The first eight columns stand in the order of form rows 2 to 9, so a column inserted or
        // moved here shifts the printed amounts.
        const db::ResultSet h = year.query(
            u"select "_s + sumOf(u"Iznos"_s) + u", "_s + sumOf(u"NeoporPrihodNeto"_s) + u", "_s + sumOf(u"Bruto"_s)
            + u", "_s + sumOf(u"OporeziviPrihod"_s) + u", "_s + sumOf(u"IznosNormTroskova"_s) + u", "_s
            + sumOf(u"OporeziviPrihod - IznosNormTroskova"_s) + u", "_s + sumOf(u"PorezDohodak"_s) + u", "_s
            + sumOf(u"Neto"_s) + u", max(ProcNormTroskova), date_format(max(DatumIsplate), '%d.%m.%Y')"
                                 " from ugovorigl where Record="_s
            + key);
        const ReturnConstants k = returnConstants(year);
        payroll::Opj8Figures f;
        f.account = k.scholarshipAccount;
        f.normRate = k.normRate;
        f.taxRate = k.taxRate;
        // Counts lines with `neopor` 0 and not distinct holders, so a holder with two such lines
        // counts twice. A head of another kind than the window's gives 0.
        f.persons = year.scalar(u"select count(*) from ugovoristavke u join ugovorigl g on g.Record=u.RecGla"
                                " where g.Record="_s
                                + key + u" and g.VrstaUgovora="_s + db::sql::text(run.state.scholarshipKind)
                                + u" and u.neopor=0"_s)
                        .toInt();
        if (!h.empty()) {
            const auto& r = h.rows[0];
            // Form row n takes column n-2: row 2 reads column 0 (`Iznos`) and row 9 reads column 7
            // (`Neto`). A null sum leaves its amount unset instead of writing a zero.
            for (int row = 2; row <= 9; ++row)
                if (!r[static_cast<size_t>(row - 2)].isNull())
                    f.amount[row] = r[static_cast<size_t>(row - 2)].toDouble();
            f.costRate = r[8];
            f.paymentDate = r[9].toString();
        }
        return form.OPJ8(f);
    });
}

// Sums the tax of the lines per municipality of the holders, one printed row for each municipality
// found.
void PrintScholarshipOpj8Specification(SelectorRun& run)
{
    if (!monthCalculated(run))
        return;
    PreviewPayrollLayout(run, [&run](payroll::TIzvZaradeF& form) {
        report::MemoryDataSource rows;
        // Holders and municipalities both live in `zaposleni`, hence the two joins to it. They are
        // inner joins, so the tax of a holder whose `SifraOpstine` has no row of status 'Opstine'
        // is not in the specification.
        LoadReportRows(rows, run.podaci.budzet,
                       u"select s.sifra, s.naziv, "_s + sumOf(u"u.porezdohodak"_s)
                           + u" as porez from ugovorigl g join ugovoristavke u on u.RecGla=g.Record"
                             " join zaposleni z on z.Sifra=u.SifraZaposlenog"
                             " join zaposleni s on s.Sifra=z.SifraOpstine and s.status='Opstine'"
                             " where g.record="_s
                           + db::sql::integer(run.state.documentKey) + holdersCondition(run.state)
                           + u" group by s.sifra, s.naziv order by s.sifra, s.naziv"_s);
        // Both texts are set before `SpecOPJ` is called, since they are inputs of the form and not
        // arguments of the call.
        form.SpecificationSource = u"stipendija"_s;
        form.taxFormName = u"PP OPJ-8"_s;
        return report::ReportLayoutEngine().run(form.SpecOPJ(rows));
    });
}

// Lists one row per holder within a bank, adding up the holder's net amounts when the month has
// several lines for one person.
void PrintScholarshipBankRecap(SelectorRun& run)
{
    if (!monthCalculated(run))
        return;
    PreviewPayrollLayout(run, [&run](payroll::TIzvZaradeF& form) {
        db::Connection& year = run.podaci.budzet;
        const QString key = db::sql::integer(run.state.documentKey);
        report::MemoryDataSource rows;
        // Banks are `zaposleni` rows of status 'Banke', and the inner join leaves out holders
        // without such a bank. Grouping by `b.Sifra` and `z.Sifra` keeps two banks or two holders
        // of the same name apart.
        LoadReportRows(rows, year,
                       u"select b.Naziv as banka, concat_ws(' ', z.Ime, z.Prezime) as KomNaz, z.tekuciracun,"
                       " z.partija, "_s + sumOf(u"u.Neto"_s)
                           + u" as neto from ugovorigl g join ugovoristavke u on u.RecGla=g.Record"
                             " join zaposleni z on z.Sifra=u.SifraZaposlenog"
                             " join zaposleni b on b.Sifra=z.SifraBanke and b.status='Banke'"
                             " where g.record="_s
                           + key + holdersCondition(run.state)
                           + u" group by b.Sifra, b.Naziv, z.Sifra, z.Ime, z.Prezime, z.tekuciracun, z.partija"
                             " order by b.Sifra, KomNaz"_s);
        // The month's name from the calculation, not from today.
        static const QStringList months = {u"januar"_s, u"februar"_s, u"mart"_s,      u"april"_s,
                                           u"maj"_s,    u"jun"_s,     u"jul"_s,       u"avgust"_s,
                                           u"septembar"_s, u"oktobar"_s, u"novembar"_s, u"decembar"_s};
        const int month = year.scalar(u"select mesec from ugovorigl where Record="_s + key).toInt();
        // Month 3 takes index 2, "mart". A null or out-of-range month leaves the name empty, so
        // the title ends after "za mesec " and the list is not indexed outside its bounds.
        form.title = ScholarshipBankRecapTitle(run.state.scholarshipKind,
                                               month >= 1 && month <= 12 ? months[month - 1] : QString());
        return report::ReportLayoutEngine().run(form.StipendijeBanke(rows));
    });
}

// Unlike the scholarship return it sums the lines and not the head, and it takes the contract
// account in place of the scholarship one.
void PrintContractOpj8Form(SelectorRun& run)
{
    if (run.state.documentKey == 0) {
        ui::showMessage(QString::fromUtf16(kNoContract));
        return;
    }
    PreviewPayrollLayout(run, [&run](payroll::TIzvZaradeF& form) {
        db::Connection& year = run.podaci.budzet;
        const QString key = db::sql::integer(run.state.documentKey);
        // The contract kind 'delo' is part of the condition, so a document of another kind gives a
        // count of 0 and null sums.
        const db::ResultSet s = year.query(
            u"select count(*), "_s + sumOf(u"u.Bruto"_s) + u", "_s + sumOf(u"u.IznosNormTroskova"_s) + u", "_s
            + sumOf(u"u.OporeziviPrihod"_s) + u", "_s + sumOf(u"u.PorezDohodak"_s) + u", "_s + sumOf(u"u.Neto"_s)
            + u", max(g.ProcNormTroskova), date_format(max(g.DatumIsplate), '%d.%m.%Y') from ugovorigl g"
              " join ugovoristavke u on u.RecGla=g.Record where g.VrstaUgovora='delo' and g.Record="_s
            + key);
        const ReturnConstants k = returnConstants(year);
        payroll::Opj8Figures f;
        f.account = k.contractAccount;
        f.normRate = k.normRate;
        f.taxRate = k.taxRate;
        if (!s.empty()) {
            const auto& r = s.rows[0];
            f.persons = r[0].toInt();
            // Rows 5 to 9 from the lines' sums; rows 2 to 4 stay empty.
            for (int row = 5; row <= 9; ++row)
                if (!r[static_cast<size_t>(row - 4)].isNull())
                    f.amount[row] = r[static_cast<size_t>(row - 4)].toDouble();
            f.costRate = r[6];
            f.paymentDate = r[7].toString();
        }
        return form.OPJ8(f);
    });
}

} // namespace collective
