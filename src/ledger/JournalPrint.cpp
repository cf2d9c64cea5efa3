/*
 * Lays out a journal's posting order as a page document and hands it to a preview, in two forms: a
 * landscape listing with account names, and a portrait form with letterhead, footer and signature
 * line. Both layouts follow the same path: query the journal's header and lines, copy the lines
 * into an in-memory source while summing debit and credit, describe the bands in a report
 * definition, then run the layout engine over it. The book changes titles or texts but not which
 * rows are read; the key alone selects the journal. The print functions only wrap their layout in
 * a callback for the shared preview helper.
 */
#include "ledger/JournalPrint.h"

#include "codelists/IzvSifF.h"
#include "ledger/IzvestajF.h"
#include "ledger/Journals.h"
#include "ledger/TransactionCode.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportLayoutEngine.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QDate>

#include <functional>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

// An invalid or null date becomes empty text, so the caption before it still prints with nothing
// after it.
QString dateText(const QVariant& v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(u"dd.MM.yyyy"_s) : QString();
}

QString cell(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

/// Lays out a posting order under the hourglass and previews it (the
/// layout form "TIzvFinF").
void preview(const std::function<report::PageDocument()>& layOut)
{
    // The callback holds `layOut` by reference, and the callers' lambdas hold their arguments the
    // same way, so it must be run before this call returns. The optional is always filled: a
    // layout has no "nothing to print" result, even for a journal without lines.
    PrintReport(ReportRequest{}, [&layOut] { return std::optional<report::PageDocument>(layOut()); });
}

} // namespace

report::PageDocument LayOutJournal(shell::TPodaciF& podaci, const QString& book, qint64 key)
{
    // The left join keeps the header when its document code has no entry in `sifrarnici`; only the
    // name is then blank. Only the first row is used later.
    const db::ResultSet head = podaci.budzet.query(
        u"select g.BrojKnjizenja, g.Broj, g.Datum, g.SifraDokumenta, d.Naziv from finglava g left join sifrarnici d "
        "on d.Sifrarnik='Dokument glavna knjige' and d.Sifra=g.SifraDokumenta where g.Record="_s
        + db::sql::integer(key));
    // The left join keeps lines whose account is not in `konta`. It also relies on one `konta` row
    // per `Konto`: a second match would print the line twice and count it twice in the totals.
    // Cells are read by position below, so a change to the select list must be carried into the
    // `r[...]` indexes.
    const db::ResultSet lines = podaci.budzet.query(
        u"select s.SifraIndir, s.FK, s.SifraKonta, k.Naziv, s.PEK, s.IzF, s.PIF, s.SP, s.Opis, s.Dug, s.Potrazivanje "
        "from finstavke s left join konta k on k.Konto=s.SifraKonta where s.RecGla="_s
        + db::sql::integer(key) + u" order by s.Record"_s);

    report::MemoryDataSource source({u"rb"_s, u"sifre"_s, u"konto"_s, u"opis"_s, u"dug"_s, u"potr"_s});
    // Totals add up `Money` values, not doubles: 0.10 + 0.20 is 10 + 20 = 30 cents, without a
    // binary remainder.
    core::Money debit, credit;
    int n = 0;
    for (const auto& r : lines.rows) {
        const core::Money d = core::Money::fromAmount(r[9].toDouble());
        const core::Money c = core::Money::fromAmount(r[10].toDouble());
        debit += d;
        credit += c;
        // IzF and PIF are joined without a dash, as the single IF part of the column heading. With
        // values A, B, C, D, E, F in select order the text is "A-B-C-DE-F"; empty codes keep their
        // dashes, so a line with none shows "----".
        const QString codes = r[0].toString() + u'-' + r[1].toString() + u'-' + r[4].toString() + u'-'
            + r[5].toString() + r[6].toString() + u'-' + r[7].toString();
        // Values must stay in the order of the field names given to `source`. `n` is raised first,
        // so numbering starts at 1.
        source.addRow({++n, codes, r[2].toString() + u' ' + r[3].toString(), r[8].toString(), d.text(), c.text()});
    }

    report::ReportDefinition def;
    def.title = u"Nalog za knjiženje"_s;
    def.page = report::PageSetup::a4(report::PageSetup::Orientation::Landscape);
    // The definition keeps only a pointer, so `source` has to live until the engine has run.
    def.source = &source;
    const double width = def.page.contentRect().width();
    report::FontSpec big;
    big.pointSize = 12;
    big.bold = true;
    def.titleBand.height = 30;
    def.titleBand.addLabel({0, 0, width, 5}, podaci.session().ActiveFirmName).bold();
    def.titleBand.addLabel({0, 7, width, 7},
                           book == kGeneralBook ? u"Nalog za knjiženje glavne knjige"_s
                                                : u"Nalog za knjiženje pomoćne knjige"_s)
        .withFont(big)
        .align(int(Qt::AlignHCenter | Qt::AlignVCenter));
    // With no header row for the key this line is left out and the rest of the page is still laid
    // out.
    if (!head.empty()) {
        const auto& h = head.rows[0];
        def.titleBand.addLabel({0, 16, width, 5},
                               u"Broj knjiženja: "_s + h[0].toString() + u"    Broj promene: "_s + h[1].toString()
                                   + u"    Datum: "_s + dateText(h[2]) + u"    Promena: "_s + h[3].toString()
                                   + u' ' + h[4].toString());
    }
    // Offsets and widths share the page's units; the last column ends at 243 + 34 = 277.
    const struct {
        const char16_t* heading;
        const char16_t* field;
        double left, w;
        int align;
    } cols[] = {
        {u"R.br.", u"rb", 0, 10, Qt::AlignRight},
        {u"Šifre (IK-FK-PEK-IF-SP)", u"sifre", 12, 55, Qt::AlignLeft},
        {u"Konto", u"konto", 69, 75, Qt::AlignLeft},
        {u"Opis", u"opis", 146, 60, Qt::AlignLeft},
        {u"Duguje", u"dug", 208, 34, Qt::AlignRight},
        {u"Potražuje", u"potr", 243, 34, Qt::AlignRight},
    };
    def.columnHeader.height = 7;
    def.detail.height = 5;
    // Heading and detail field take the same left edge and width from one entry, which keeps them
    // aligned.
    for (const auto& c : cols) {
        def.columnHeader.addLabel({c.left, 0, c.w, 5}, QString::fromUtf16(c.heading))
            .bold()
            .align(c.align | int(Qt::AlignVCenter));
        def.detail.addField({c.left, 0, c.w, 4.5}, QString::fromUtf16(c.field)).align(c.align | int(Qt::AlignVCenter));
    }
    def.columnHeader.addLine({0, 6, width, 6});
    def.summary.height = 12;
    def.summary.addLine({0, 1, width, 1});
    // The summary repeats the offsets 146, 208 and 243 of `cols` by hand; moving a column means
    // changing them here too.
    def.summary.addLabel({146, 2, 60, 5}, u"Ukupno:"_s).bold();
    def.summary.addLabel({208, 2, 34, 5}, debit.text()).bold().align(int(Qt::AlignRight | Qt::AlignVCenter));
    def.summary.addLabel({243, 2, 34, 5}, credit.text()).bold().align(int(Qt::AlignRight | Qt::AlignVCenter));
    def.pageFooter.height = 6;
    def.pageFooter.addPageNumber({0, 0, width, 5}, u"Strana %1 od %2"_s).align(int(Qt::AlignRight | Qt::AlignVCenter));
    report::ReportLayoutEngine engine;
    return engine.run(def);
}

void PrintJournal(shell::TPodaciF& podaci, const QString& book, qint64 key)
{
    preview([&] { return LayOutJournal(podaci, book, key); });
}

report::PageDocument LayOutPostingOrder(shell::TPodaciF& podaci, const QString& book, qint64 key,
                                        const PostingOrderOptions& options)
{
    const db::ResultSet head = podaci.budzet.query(
        u"select g.BrojKnjizenja, g.Broj, g.Datum, g.BrZahteva, d.Naziv from finglava g left join sifrarnici d "
        "on d.Sifrarnik='Dokument glavna knjige' and d.Sifra=g.SifraDokumenta where g.Record="_s
        + db::sql::integer(key));
    // Read by position, from `r[0]` for the account to `r[18]` for the credit, so new columns
    // belong at the end.
    const db::ResultSet lines = podaci.budzet.query(
        u"select s.SifraKonta, s.SifProj, s.st, s.BrZahteva, s.PodRB, s.sifraDir, s.SifraIndir, s.FK, s.konto4, "
        "s.PEK, s.IzF, s.PIF, s.SP, s.strProgram_Sifra, s.PASifra, s.prilogBr, s.Opis, s.Dug, s.Potrazivanje "
        "from finstavke s where s.RecGla="_s
        + db::sql::integer(key) + u" order by s.Record"_s);
    // Any other book value is laid out as the subsidiary one.
    const bool general = book == kGeneralBook;
    const QString headerRequest = head.empty() ? QString() : cell(head.rows[0][3]);

    report::MemoryDataSource source({u"rb"_s, u"konto"_s, u"transakcija"_s, u"dug"_s, u"potr"_s});
    core::Money debit, credit;
    int n = 0;
    for (const auto& r : lines.rows) {
        const core::Money d = core::Money::fromAmount(r[17].toDouble());
        const core::Money c = core::Money::fromAmount(r[18].toDouble());
        debit += d;
        credit += c;
        QString transaction;
        // The general book prints transaction codes whatever the option says; the option matters
        // only for the subsidiary book.
        if (general || options.transactionCodes) {
            LineCodes codes;
            codes.kind = r[2].toInt();
            codes.requestNumber = cell(r[3]);
            codes.subLine = cell(r[4]);
            codes.directUser = cell(r[5]);
            codes.indirectUser = cell(r[6]);
            codes.fk = cell(r[7]);
            codes.account = cell(r[0]);
            codes.budgetAccount = cell(r[8]);
            codes.pek = cell(r[9]);
            codes.source = cell(r[10]);
            codes.subSource = cell(r[11]);
            codes.project = cell(r[12]);
            codes.program = cell(r[13]);
            codes.activity = cell(r[14]);
            codes.request = cell(r[15]);
            codes.description = cell(r[16]);
            // Only lines of kind 1 to 3 in the general book receive the header's request number. A
            // null `st` reads as 0 and so falls outside.
            if (general && codes.kind >= 1 && codes.kind <= 3)
                codes.headerRequestNumber = headerRequest;
            transaction = TransactionCode(codes, general ? CodeLayout::General : CodeLayout::Subsidiary);
        } else {
            transaction = cell(r[16]);
        }
        // With line numbers an amount of 0 is left blank.
        const auto amount = [&options](const core::Money& m) {
            return options.lineNumbers && m.isZero() ? QString() : m.text();
        };
        // Trimming drops the joining space when the account or its analytics is empty. Totals
        // bypass `amount`, so a zero total is still printed.
        source.addRow({++n, (cell(r[0]) + u' ' + cell(r[1])).trimmed(), transaction, amount(d), amount(c)});
    }

    codelists::TIzvSifF frame(codelists::ActiveFirmFrame(podaci));
    report::ReportDefinition def;
    def.title = options.title;
    def.page = report::PageSetup::a4(report::PageSetup::Orientation::Portrait);
    def.source = &source;
    const double width = def.page.contentRect().width();
    frame.addLetterhead(def, width);
    report::FontSpec big;
    big.pointSize = 12;
    big.bold = true;
    def.titleBand.addLabel({0, 21, width, 7}, options.title).withFont(big).align(int(Qt::AlignHCenter | Qt::AlignVCenter));
    if (!head.empty()) {
        const auto& h = head.rows[0];
        def.titleBand.addLabel({0, 30, 60, 5}, u"Broj knjiženja: "_s + cell(h[0]));
        def.titleBand.addLabel({62, 30, width - 62, 5}, u"Promena: "_s + cell(h[4]));
        def.titleBand.addLabel({0, 35, 60, 5}, u"Broj dokumenta: "_s + cell(h[1]));
        def.titleBand.addLabel({62, 35, 60, 5}, u"Datum: "_s + dateText(h[2]));
    }
    // Set after the letterhead is added, so this height is the one that stands; it leaves room for
    // the last header row, which ends at 35 + 5 = 40.
    def.titleBand.height = 42;

    // The account and transaction columns move right when the lines are numbered.
    const double shift = options.lineNumbers ? 12 : 0;
    // The transaction column gives up in width what it moves right: 38 + 92 = 130 unnumbered, 50 +
    // 80 = 130 numbered. The amount columns at 132 and 162 therefore never move.
    struct Column {
        QString heading, field;
        double left, w;
        int align;
    };
    QList<Column> cols;
    if (options.lineNumbers)
        cols.append({u"R.br:"_s, u"rb"_s, 0, 10, int(Qt::AlignRight)});
    cols.append({u"Konto:"_s, u"konto"_s, shift, 36, int(Qt::AlignLeft)});
    cols.append({u"Šifra i opis transakcije:"_s, u"transakcija"_s, shift + 38, 92 - shift, int(Qt::AlignLeft)});
    cols.append({u"Duguje:"_s, u"dug"_s, 132, 28, int(Qt::AlignRight)});
    cols.append({u"Potražuje:"_s, u"potr"_s, 162, 28, int(Qt::AlignRight)});
    def.columnHeader.height = 7;
    def.detail.height = 5;
    for (const Column& c : cols) {
        def.columnHeader.addLabel({c.left, 0, c.w, 5}, c.heading).bold().align(c.align | int(Qt::AlignVCenter));
        def.detail.addField({c.left, 0, c.w, 4.5}, c.field).align(c.align | int(Qt::AlignVCenter));
    }
    def.columnHeader.addLine({0, 6, width, 6});
    def.summary.height = 24;
    def.summary.addLine({0, 1, width, 1});
    // Follows the transaction column through `shift`, while the totals repeat the fixed offsets of
    // the amount columns.
    def.summary.addLabel({shift + 38, 2, 60, 5}, u"Ukupno:"_s).bold();
    def.summary.addLabel({132, 2, 28, 5}, debit.text()).bold().align(int(Qt::AlignRight | Qt::AlignVCenter));
    def.summary.addLabel({162, 2, 28, 5}, credit.text()).bold().align(int(Qt::AlignRight | Qt::AlignVCenter));
    def.summary.addLabel({width - 60, 12, 60, 5}, u"Odgovorno lice"_s).align(int(Qt::AlignHCenter | Qt::AlignVCenter));
    // The signature line at 22 must stay within the summary height of 24 set above.
    def.summary.addLine({width - 60, 22, width, 22});
    frame.addFooter(def, width);
    report::ReportLayoutEngine engine;
    return engine.run(def);
}

void PrintPostingOrder(shell::TPodaciF& podaci, const QString& book, qint64 key, const PostingOrderOptions& options)
{
    preview([&] { return LayOutPostingOrder(podaci, book, key, options); });
}

} // namespace ledger
