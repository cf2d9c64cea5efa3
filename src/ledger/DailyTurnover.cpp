/*
 * Lays out the daily turnover of one book as a page document. The values of the request's controls
 * become one select over journal headers and lines; each result row then becomes a row of an
 * in-memory source while its amounts are added to the totals; last the bands are placed over that
 * source. The loop reads the result by position, so the select list and the loop have to change
 * together. The totals are printed as fixed labels, which is why the summary is filled after the
 * loop has ended.
 */
#include "ledger/DailyTurnover.h"

#include "ledger/FinReport.h"
#include "ledger/IzvestajF.h"
#include "ledger/Journals.h"
#include "ledger/TransactionCode.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

/// " and column like 'text%'" for a typed beginning, else nothing.
QString beginsWith(const QString& column, const QString& typed)
{
    if (typed.isEmpty())
        return {};
    // The leading blank and "and" let the results be strung together behind an existing condition.
    // The '%' is joined on after likePattern has had the typed text, so the helper never sees it:
    // "01" typed for `s.FK` asks for the codes that begin with 01.
    return u" and "_s + column + u" like "_s + db::sql::text(db::sql::likePattern(typed) + u'%');
}

QString amountText(core::Money amount, bool onlyNonZero)
{
    // With `onlyNonZero` a line that has only a debit leaves its credit column blank instead of
    // showing a zero.
    return onlyNonZero && amount.isZero() ? QString() : amount.text();
}

} // namespace

report::PageDocument LayOutDailyTurnover(shell::TPodaciF& podaci, const ReportRequest& request, const QString& book)
{
    // Any book other than the general one is treated as the subsidiary book, in the query and in
    // the title alike.
    const bool general = book == kGeneralBook;
    const QDate day = RequestDate(request, u"DateTimePicker9"_s);
    const QString code = RequestText(request, u"Edit27"_s);
    // An empty code counts as all changes even when the box is cleared, so the query never
    // compares with an empty code and the "Promena" line then reads "sve promene".
    const bool oneCode = !RequestFlag(request, u"CheckBox2"_s) && !code.isEmpty();
    const bool ordinals = RequestFlag(request, u"CheckBox15"_s);
    const bool codes = RequestFlag(request, u"CheckBox18"_s);
    const QString source = RequestText(request, u"Edit8"_s), project = RequestText(request, u"Edit11"_s),
                  subSource = RequestText(request, u"Edit14"_s), pek = RequestText(request, u"Edit15"_s),
                  fk = RequestText(request, u"Edit16"_s);

    // The loop below reads these columns by number, from r[0] for `SifraKonta` to r[16] for
    // `Opis`; a column added in the middle would shift every later index.
    QString sql =
        u"select s.SifraKonta, s.SifProj, s.Dug, s.Potrazivanje, s.st, s.BrZahteva, s.PodRB, s.sifraDir, "
        "s.SifraIndir, s.FK, s.konto4, s.PEK, s.IzF, s.PIF, s.SP, s.prilogBr, s.Opis "
        "from finglava g, finstavke s where g.record=s.recgla and g.Datum="_s
        + db::sql::date(day);
    if (oneCode)
        sql += u" and g.SifraDokumenta="_s + db::sql::text(code);
    if (RequestFlag(request, u"CheckBox8"_s))
        sql += u" and s.SifraKonta like '4%'"_s;
    sql += beginsWith(u"s.IzF"_s, source) + beginsWith(u"s.SP"_s, project) + beginsWith(u"s.PIF"_s, subSource)
        + beginsWith(u"s.PEK"_s, pek) + beginsWith(u"s.FK"_s, fk);
    // The order decides the numbering too: lines follow their journal's number and, inside a
    // journal, their own `Record`.
    sql += u" and s.VrstaKnjige="_s + db::sql::text(general ? kGeneralBook : kSubsidiaryBook)
        + u" order by g.BrojKnjizenja, s.Record"_s;
    const db::ResultSet lines = podaci.budzet.query(sql);

    const AnalyticsNames names(podaci, u"komNaz1"_s);
    report::MemoryDataSource rows({u"rb"_s, u"KontoAnalitika"_s, u"Transakcija"_s, u"Dug"_s, u"Potrazivanje"_s});
    core::Money debit, credit;
    int n = 0;
    for (const auto& r : lines.rows) {
        // Each amount is rounded to cents before it is added, so the printed totals equal the sum
        // of the printed lines.
        const core::Money d = MoneyOf(r[2]);
        const core::Money c = MoneyOf(r[3]);
        debit += d;
        credit += c;
        const QString name = names(r[1].toString());
        // A line without analytics, or with a code that is not in the list, gets no "Analitika:"
        // prefix rather than an empty one.
        const QString analytics = name.isEmpty() ? QString() : u"Analitika: "_s + name + u" | "_s;
        QString text;
        if (codes) {
            // The line's codes are handed over by field, the description among them, and the
            // subsidiary layout is used for both books.
            LineCodes l;
            l.kind = r[4].toInt();
            l.requestNumber = r[5].toString();
            l.subLine = r[6].toString();
            l.directUser = r[7].toString();
            l.indirectUser = r[8].toString();
            l.fk = r[9].toString();
            l.account = r[0].toString();
            l.budgetAccount = r[10].toString();
            l.pek = r[11].toString();
            l.source = r[12].toString();
            l.subSource = r[13].toString();
            l.project = r[14].toString();
            l.request = r[15].toString();
            l.description = r[16].toString();
            text = analytics + TransactionCode(l, CodeLayout::Subsidiary);
        } else {
            text = analytics + r[16].toString();
        }
        // `trimmed` drops the blank that would trail an account without analytics. The number is
        // counted for every line, but it is printed only when the "rb" field is placed further
        // down.
        rows.addRow({++n, (r[0].toString() + u' ' + r[1].toString()).trimmed(), text, amountText(d, ordinals),
                     amountText(c, ordinals)});
    }

    const QString title = RequestText(request, u"Edit9"_s) + (general ? u" (glavna knjiga)"_s : QString());
    // `form` and `rows` have to live until the layout engine has run, since the definition keeps a
    // pointer to `rows`.
    codelists::TIzvSifF form(codelists::ActiveFirmFrame(podaci));
    report::ReportDefinition def = StartFinReport(form, title, rows, report::PageSetup::Orientation::Portrait);
    report::Band& t = def.titleBand;
    // StartFinReport leaves the band 30 mm high; the parameter lines added here reach down to 41 +
    // 5 = 46 mm, so it is raised to 48.
    t.height = 48;
    t.addLabel({0, 30, 25, 5}, u"Promena:"_s).bold();
    t.addLabel({25, 30, 165, 5}, oneCode ? code + u' ' + RequestText(request, u"Edit29"_s) : u"sve promene"_s)
        .named(u"Promena"_s);
    t.addLabel({0, 35, 25, 5}, u"Datum:"_s).bold();
    t.addLabel({25, 35, 60, 5}, ShownDate(day)).named(u"Datum"_s);
    t.addLabel({0, 41, 190, 5},
               u"FK: "_s + fk + u"   Podekonomska klasifikacija: "_s + pek + u"   Izvor finansiranja: "_s + source
                   + u"   Podizvor: "_s + subSource + u"   Projekat: "_s + project)
        .named(u"Filteri"_s);

    // The number column is 10 mm wide with a gap of 2, so the account moves from 0 to 12. The
    // account takes 30 mm and again a gap of 2, which puts the text at 32, or at 42 with numbers.
    const double accountLeft = ordinals ? 12 : 0;
    const double codeLeft = ordinals ? 42 : 32;
    def.columnHeader.height = 7;
    if (ordinals)
        def.columnHeader.addLabel({0, 0, 10, 5}, u"R.br:"_s).bold().align(kAlignRight);
    def.columnHeader.addLabel({accountLeft, 0, 30, 5}, u"Konto:"_s).bold();
    def.columnHeader.addLabel({codeLeft, 0, 80, 5}, u"Šifra transakcije:"_s).bold();
    // The amount columns do not move with the numbering: the second one ends at 159 + 31 = 190 mm,
    // the full portrait width.
    def.columnHeader.addLabel({126, 0, 31, 5}, u"Duguje"_s).bold().align(kAlignRight);
    def.columnHeader.addLabel({159, 0, 31, 5}, u"Potražuje"_s).bold().align(kAlignRight);
    def.columnHeader.addLine({0, 6, kPortraitWidth, 6});
    def.detail.height = 5;
    if (ordinals)
        def.detail.addField({0, 0, 10, 5}, u"rb"_s).align(kAlignRight).named(u"rb"_s);
    def.detail.addField({accountLeft, 0, 30, 5}, u"KontoAnalitika"_s);
    // The text takes what is left before the debit column less a gap of 2 mm: 126 - 32 - 2 = 92
    // mm, or 82 mm with the number column.
    def.detail.addField({codeLeft, 0, 126 - codeLeft - 2, 5}, u"Transakcija"_s).named(u"Transakcija"_s);
    def.detail.addField({126, 0, 31, 5}, u"Dug"_s).align(kAlignRight);
    def.detail.addField({159, 0, 31, 5}, u"Potrazivanje"_s).align(kAlignRight);

    report::Band& s = def.summary;
    s.height = 24;
    s.addLine({0, 1, kPortraitWidth, 1});
    s.addLabel({codeLeft, 2, 60, 5}, u"Ukupno:"_s).bold();
    // The totals do not go through amountText, so a total of zero is printed even when zero
    // amounts in the lines are left blank.
    s.addLabel({126, 2, 31, 5}, debit.text()).bold().align(kAlignRight).named(u"UkupnoDug"_s);
    s.addLabel({159, 2, 31, 5}, credit.text()).bold().align(kAlignRight).named(u"UkupnoPotrazivanje"_s);
    s.addLabel({130, 14, 60, 5}, u"Odgovorno lice"_s).align(kAlignCenter);
    s.addLine({135, 22, 185, 22});
    return report::ReportLayoutEngine().run(def);
}

} // namespace ledger
