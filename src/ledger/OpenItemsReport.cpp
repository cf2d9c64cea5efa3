/*
 * Lays out the list of open items as a landscape document, either per linking document of one
 * analytics or summed per account and analytics. The request's controls are read first, then the
 * signature texts and the project are settled, and only then are the postings queried. Groups
 * whose debit equals their credit are dropped while the rows and totals are built, and the rows
 * then go to the report definition. The per-analytics form ends with a signature block, the summed
 * form with the totals alone.
 */
#include "ledger/OpenItemsReport.h"

#include "ledger/FinReport.h"
#include "ledger/IzvestajF.h"
#include "ledger/Journals.h"
#include "ledger/NothingToPrint.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "schema/CodeForms.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace ledger {

std::optional<report::PageDocument> LayOutOpenItems(shell::TPodaciF& podaci, const ReportRequest& request,
                                                    const QString& book, core::Edition edition)
{
    const bool summary = RequestFlag(request, u"CheckBox9"_s);
    const bool allAccounts = RequestFlag(request, u"CheckBox19"_s);
    const QString account = RequestText(request, u"DBGrid35"_s);
    const QString analytics = RequestText(request, u"DBGrid36"_s);
    const QString project = RequestText(request, u"Edit6"_s).trimmed();
    const QDate from = RequestDate(request, u"DateTimePicker38"_s);
    const QDate to = RequestDate(request, u"DateTimePicker37"_s);
    const bool general = book == kGeneralBook;

    // Checked before the prompts, so that nobody types signature texts for a list that cannot be
    // made.
    if (!summary && analytics.isEmpty())
        return NothingToPrint(u"nije izabrana analitika."_s);
    QString signatureTitle, signer;
    if (!summary) {
        // A cancelled prompt gives an empty text and the report goes on; only the signature stays
        // blank.
        signatureTitle = ui::prompter().input(u"Unos"_s, u"Upisi naslov potpisa"_s).value_or(QString());
        signer = ui::prompter().input(u"Unos"_s, u"Upisi ime i prezime lica koje potpisuje"_s).value_or(QString());
    }
    QString projectLabel;
    if (!project.isEmpty()) {
        // The project list is searched for the code as typed, whereas the posting lines below are
        // compared with its LineCode form.
        const db::ResultSet name = podaci.budzet.query(
            u"select naziv from sifrarnicistalni where Sifrarnik='Sifre projekta' and sifra="_s
            + db::sql::text(project));
        if (name.empty()) {
            ui::showMessage(u"Nepostojeća šifra projekta"_s);
            return std::nullopt;
        }
        projectLabel = project + u' ' + name.scalar().toString();
    }

    // Both dates belong to the period. The first condition joins lines to their journal, so every
    // later condition can simply be appended with "and".
    QString where = u" where g.record=s.recgla and g.Datum>="_s + db::sql::date(from) + u" and g.Datum<="_s
        + db::sql::date(to);
    if (!allAccounts)
        where += u" and s.SifraKonta="_s + db::sql::text(account);
    if (!summary)
        where += u" and s.SifProj="_s + db::sql::text(analytics);
    if (!project.isEmpty())
        where += u" and s.SP="_s + db::sql::text(schema::CodeForm(schema::CodeKind::LineCode, project));
    // Lines without a linking document enter only the program-budget
    // edition's subsidiary list, as one group of their own.
    if (general || edition == core::Edition::Standard)
        where += u" and s.VezniDokument is not null"_s;
    where += u" and g.VrstaKnjige="_s + db::sql::text(general ? kGeneralBook : kSubsidiaryBook);
    // Both queries return five columns in the same order, with an empty text in place of the
    // document in the summed one, so the loop below can read either by position. Summing also nets
    // documents against each other: one with debit 100 and another with credit 100 are two open
    // items per document, but one settled group in the summary.
    const QString sql = summary
        ? u"select s.SifraKonta, s.SifProj, '' as VezniDokument, sum(s.Dug), sum(s.Potrazivanje) "
          "from finstavke s, finglava g"_s
            + where + u" group by s.SifVrstaAnalitike, s.SifProj, s.SifraKonta order by s.SifraKonta, s.SifProj"_s
        : u"select s.SifraKonta, s.SifProj, s.VezniDokument, sum(s.Dug), sum(s.Potrazivanje) "
          "from finstavke s, finglava g"_s
            + where
            + u" group by s.VezniDokument, s.SifVrstaAnalitike, s.SifProj, s.SifraKonta "
              "order by s.SifraKonta, s.SifProj, s.VezniDokument"_s;
    const db::ResultSet groups = podaci.budzet.query(sql);

    // The longer names are used only for the program budget's subsidiary list per analytics. One
    // choice serves both the rows and the heading.
    const bool longNames = !summary && !general && edition == core::Edition::ProgramBudget;
    const AnalyticsNames names(podaci, longNames ? u"KomNaz3"_s : u"KomNaz"_s);
    report::MemoryDataSource rows(
        {u"SifraKonta"_s, u"VezniDokument"_s, u"strAnalitikaNaziv"_s, u"sumDug"_s, u"sumPotr"_s, u"razlika"_s});
    // The totals add up only the groups that are listed; settled ones are skipped before they are
    // counted.
    core::Money debit, credit, balance;
    for (const auto& r : groups.rows) {
        const core::Money d = MoneyOf(r[3]);
        const core::Money c = MoneyOf(r[4]);
        // Settled to the cent: not open.
        if (d == c)
            continue;
        // Debit 1000.00 and credit 400.00 give a balance of 600.00 per document, but -600.00 in
        // the summary, where the sign is turned round. The total balance follows the same sign.
        const core::Money difference = summary ? c - d : d - c;
        debit += d;
        credit += c;
        balance += difference;
        rows.addRow({r[0], r[2], names(r[1].toString()), d.text(), c.text(), difference.text()});
    }

    // The form is kept in a variable because its frame is read again at the end for the printing
    // date.
    codelists::TIzvSifF form(codelists::ActiveFirmFrame(podaci));
    report::ReportDefinition def =
        StartFinReport(form, u"Popis otvorenih stavki"_s, rows, report::PageSetup::Orientation::Landscape);
    report::Band& t = def.titleBand;
    t.height = 52;
    // A single account is named in the heading only when the list was narrowed to it. The labels
    // have fixed positions, so a left-out one leaves its space empty.
    const bool showAccount = !summary && !allAccounts;
    if (showAccount) {
        t.addLabel({0, 30, 30, 5}, u"Konto:"_s).bold();
        t.addLabel({30, 30, 120, 5}, account).named(u"Konto"_s);
    }
    if (!summary) {
        t.addLabel({0, 35, 30, 5}, u"Analitika:"_s).bold();
        t.addLabel({30, 35, 240, 5}, names(analytics)).named(u"Analitika"_s);
    }
    t.addLabel({0, 40, 30, 5}, u"Projekat:"_s).bold();
    t.addLabel({30, 40, 240, 5}, projectLabel).named(u"Projekat"_s);
    t.addLabel({0, 45, 30, 5}, u"Na dan:"_s).bold();
    t.addLabel({30, 45, 60, 5}, ShownDate(to)).named(u"Datum"_s);

    AddColumns(def,
               {{u"Konto"_s, u"SifraKonta"_s, 0, 25},
                {u"Vezni dokument"_s, u"VezniDokument"_s, 27, 45},
                {u"Analitika"_s, u"strAnalitikaNaziv"_s, 74, 100},
                {u"Duguje"_s, u"sumDug"_s, 176, 32, kAlignRight},
                {u"Potražuje"_s, u"sumPotr"_s, 210, 32, kAlignRight},
                {u"Saldo"_s, u"razlika"_s, 244, 33, kAlignRight}},
               kLandscapeWidth);

    report::Band& s = def.summary;
    s.addLine({0, 1, kLandscapeWidth, 1});
    s.addLabel({74, 2, 100, 5}, u"Ukupno:"_s).bold();
    // The three totals repeat the left edge and width of the amount columns (176/32, 210/32,
    // 244/33); a column that is moved needs its total moved too.
    s.addLabel({176, 2, 32, 5}, debit.text()).bold().align(kAlignRight).named(u"UkupnoDug"_s);
    s.addLabel({210, 2, 32, 5}, credit.text()).bold().align(kAlignRight).named(u"UkupnoPotr"_s);
    s.addLabel({244, 2, 33, 5}, balance.text()).bold().align(kAlignRight).named(u"UkupnoSaldo"_s);
    if (summary) {
        s.height = 10;
    } else {
        // The statement sent to the partner: our signature on the left, the
        // partner's confirmation or dispute on the right.
        s.height = 62;
        // The positions below count from the top of the summary band. The lowest label starts at
        // 57 and is 5 high, which just fills the height of 62; anything added further down needs a
        // taller band.
        s.addLabel({0, 10, kLandscapeWidth, 5},
                   u"Molimo Vas da jedan potpisan primerak vratite u roku od 5 dana, u suprotnom smatraćemo da je "
                   "stanje usaglašeno."_s)
            .wrapped();
        s.addLabel({0, 20, 120, 5}, u"POŠILJALAC IZVODA"_s).bold().align(kAlignCenter);
        s.addLabel({0, 27, 120, 5}, signatureTitle).align(kAlignCenter).named(u"NaslovPotpisa"_s);
        s.addLine({20, 42, 100, 42});
        s.addLabel({0, 43, 120, 5}, signer)
            .align(kAlignCenter)
            .named(u"ImeIPrezime"_s);
        s.addLabel({150, 20, 127, 5}, u"POTVRDJUJEMO SAGLASNOST"_s).bold().align(kAlignCenter);
        s.addLabel({150, 25, 127, 5}, u"OTVORENIH STAVKI"_s).bold().align(kAlignCenter);
        s.addLabel({150, 31, 127, 5}, u"Osporavamo iznos od ____________________"_s);
        s.addLabel({150, 36, 127, 5}, u"iz razloga ________________________________"_s);
        s.addLabel({150, 46, 127, 5}, u"OVERAVA"_s).bold().align(kAlignCenter);
        s.addLine({170, 56, 257, 56});
        if (edition == core::Edition::Standard)
            s.addLabel({150, 57, 40, 5}, ShownDate(form.frame().printedAt.date())).named(u"DatumOverave"_s);
    }
    return report::ReportLayoutEngine().run(def);
}

} // namespace ledger
