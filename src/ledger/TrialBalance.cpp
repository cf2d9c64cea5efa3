/*
 * Computes a trial balance in SQL and lays it out as a landscape report. TrialBalanceRows sums the
 * ledger lines per account prefix and splits them into opening and turnover; LayOutTrialBalance
 * refuses bad account ranges first, then turns the rows into printed texts with running group sums
 * and a report total. Sums serves rows, groups and total alike, and its text order has to match
 * kColumns, by which the fields are named. The subtotals rely on the rows arriving in account
 * order.
 */
#include "ledger/TrialBalance.h"

#include "codelists/IzvSifF.h"
#include "ledger/CardConditions.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "shell/PodaciF.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

constexpr double kWidth = 277;
constexpr int kRight = 0x0002 | 0x0080;
constexpr int kCenter = 0x0004 | 0x0080;

const std::vector<std::pair<QString, QString>>& rangePairs()
{
    static const std::vector<std::pair<QString, QString>> pairs
        = {{u"Edit65"_s, u"Edit68"_s}, {u"Edit66"_s, u"Edit69"_s}, {u"Edit67"_s, u"Edit70"_s}};
    return pairs;
}

// Text that is not a number gives the fallback, and a number is forced into 1 to 11: "0" becomes 1
// and "15" becomes 11. The result is used as a prefix length, so it must not fall below 1.
int level(const ReportRequest& r, const QString& control, int fallback)
{
    bool ok = false;
    const int n = r.text(control).toInt(&ok);
    return ok ? std::clamp(n, 1, 11) : fallback;
}

/// The balance as its two columns: debit balance and credit balance, the
/// other one zero.
std::pair<core::Money, core::Money> balances(const core::Money& debit, const core::Money& credit)
{
    // Debit 100 and credit 130 give (0, 30); equal sides give two zeros.
    if (credit - debit > core::Money())
        return {core::Money(), credit - debit};
    return {debit - credit, core::Money()};
}

QString amount(const core::Money& m, bool blankWhenZero)
{
    return blankWhenZero && m == core::Money() ? QString() : m.text();
}

/// The sums a row, a group and the report print.
struct Sums {
    core::Money openingDebit, openingCredit, debit, credit, totalDebit, totalCredit, balanceDebit, balanceCredit;

    // The balance is split into its sides row by row before it is added. Rows with balances of 50
    // debit and 20 credit therefore sum to 50 and 20 in two columns, and to 30 in the single
    // column, where texts() subtracts the sides.
    void add(const TrialBalanceRow& row)
    {
        openingDebit += row.openingDebit;
        openingCredit += row.openingCredit;
        debit += row.debit;
        credit += row.credit;
        totalDebit += row.totalDebit();
        totalCredit += row.totalCredit();
        const auto [d, c] = balances(row.totalDebit(), row.totalCredit());
        balanceDebit += d;
        balanceCredit += c;
    }
    /// The printed texts, in column order; with one balance column the
    /// second balance text is empty and the first is debit minus credit.
    QStringList texts(bool twoColumns) const
    {
        // Eight texts come back in both modes, so an index into the list means the same column
        // whether one or two balance columns print.
        QStringList out = {openingDebit.text(), openingCredit.text(), debit.text(),       credit.text(),
                           totalDebit.text(),   totalCredit.text()};
        if (twoColumns)
            out << amount(balanceDebit, true) << amount(balanceCredit, true);
        else
            out << (balanceDebit - balanceCredit).text() << QString();
        return out;
    }
};

// The order is that of Sums::texts(). The data source holds each name twice, plain for the row and
// with a leading "g" for the group.
const QStringList kColumns = {u"pdug"_s, u"ppotr"_s, u"tdug"_s, u"tpotr"_s,
                              u"udug"_s, u"upotr"_s, u"sdug"_s, u"spotr"_s};

} // namespace

// Runs one query for all sums and, with analytics, looks up their names afterwards. An account
// prefix appears only if the chart has an account with exactly that code, because the chart is
// joined on equality: at level 3 the lines of 511100 need a chart row "511".
std::vector<TrialBalanceRow> TrialBalanceRows(shell::TPodaciF& podaci, const ReportRequest& r)
{
    const bool subsidiary = r.caption == kSubsidiaryTrialBalanceCaption;
    const bool analytic = r.checked(u"CheckBox11"_s);
    const bool pb = r.edition == core::Edition::ProgramBudget;
    const CardControls& c = CardPageControls(u"3"_s);
    const QString n = QString::number(level(r, u"Edit32"_s, 6));
    const QString book = db::sql::text(subsidiary ? u"Pomocna"_s : u"Glavna"_s);

    // The lines are summed per journal and account prefix first (and
    // analytic); only these groups meet their journals, where the opening
    // journal ("110X3") and the rest are told apart and the dates are
    // checked, and then the chart (an account's every chart row gets the
    // group's sums, as a join of the lines would give them).
    const QString prefixColumn = u"substring(s.SifraKonta, 1, "_s + n + u')';
    // The bounds are compared as text with the shortened account, so at level 3 the range "411" to
    // "413" takes in all lines under 411, 412 and 413. A pair whose first field is empty is left
    // out, and several pairs are alternatives joined by "or".
    QStringList ranges;
    for (const auto& [from, to] : rangePairs())
        if (!r.text(from).isEmpty())
            ranges << u"("_s + prefixColumn + u">="_s + db::sql::text(r.text(from)) + u" and "_s + prefixColumn
                    + u"<="_s + db::sql::text(r.text(to)) + u')';
    const QString range = ranges.isEmpty() ? QString() : u" and ("_s + ranges.join(u" or "_s) + u')';
    ConditionSet set;
    set.evidence = subsidiary; // the general ledger's lines carry none
    const QString conditions = CodeConditions(r, c, set);
    // A line without an analytic (NULL or '') belongs to the account's own row.
    const QString analyticColumn = analytic ? u", coalesce(s.SifProj, '') as SifProj"_s : QString();
    // The exclusion is attached to the turnover condition alone. Since the outer query keeps only
    // opening or turnover journals, an excluded closing journal drops out entirely, while the
    // opening journal is untouched by it.
    const QString closing = subsidiary && pb && r.checked(c.excludeClosing)
        ? WithoutYearClosing(u"g"_s)
        : QString();
    const QString opening = u"(g.SifraDokumenta='110X3')"_s;
    const QString turnover = u"(g.SifraDokumenta<>'110X3'"_s + closing + u')';
    // The numbers in "group by" are select positions, so the analytic has to stay the third column
    // of this inner select.
    const QString lines = u"select s.RecGla, "_s + prefixColumn + u" as Konto"_s + analyticColumn
        + u", sum(s.Dug*s.Kurs) as dug, sum(s.Potrazivanje*s.Kurs) as potra from finstavke s where s.VrstaKnjige="_s
        + book + conditions + range + u" group by 1, 2"_s + (analytic ? u", 3"_s : QString());
    const QString groupBy = analytic ? u"k.konto, k.naziv, t.SifProj"_s : u"k.konto, k.naziv"_s;
    // Without analytics an empty text fills the third column, which keeps the amounts at positions
    // 3 to 6 in both forms. The "order by" is what lets the layout detect a new subtotal by
    // comparing neighbouring rows.
    const db::ResultSet rows = podaci.budzet.query(
        u"select k.konto, k.naziv, "_s + (analytic ? u"t.SifProj, "_s : u"'' as SifProj, "_s)
        + u"sum(if("_s + opening + u", t.dug, 0)), sum(if("_s + opening + u", t.potra, 0)), sum(if("_s + turnover
        + u", t.dug, 0)), sum(if("_s + turnover + u", t.potra, 0)) from ("_s + lines
        + u") t join finglava g on g.Record=t.RecGla join konta k on k.konto=t.Konto where "_s
        + CardDates(r, c, true, u"g"_s) + u" and ("_s + opening + u" or "_s + turnover + u") group by "_s + groupBy
        + u" order by "_s + groupBy);

    // The codes are gathered first so that one call fetches the names; a code can occur several
    // times, once for each account it appears under.
    QStringList codes;
    if (analytic)
        for (const auto& row : rows.rows)
            if (!row[2].toString().isEmpty())
                codes << row[2].toString();
    const QHash<QString, QString> names = AnalyticNames(podaci, codes);
    std::vector<TrialBalanceRow> out;
    for (const auto& row : rows.rows) {
        TrialBalanceRow t;
        t.account = row[0].toString();
        t.name = row[1].toString();
        t.analytic = row[2].toString();
        t.openingDebit = core::Money::fromAmount(row[3].toDouble());
        t.openingCredit = core::Money::fromAmount(row[4].toDouble());
        t.debit = core::Money::fromAmount(row[5].toDouble());
        t.credit = core::Money::fromAmount(row[6].toDouble());
        // Short codes are filled with zeros to six places, "511" to "511000", and longer ones stay
        // whole. The subtotal prefix is later cut from this text.
        const QString code = t.account.leftJustified(6, u'0');
        if (!analytic)
            t.text = code + u' ' + t.name;
        else if (!t.analytic.isEmpty())
            t.text = code + u' ' + t.analytic + u' ' + names.value(t.analytic).left(17);
        else
            t.text = code + u' ' + t.name.left(17);
        out.push_back(t);
    }
    return out;
}

// Checks the ranges before any query runs, then builds the data source, the title band, the
// columns, the group footer and the summary in turn.
std::optional<report::PageDocument> LayOutTrialBalance(shell::TPodaciF& podaci, const ReportRequest& r)
{
    if (!CheckAccountRanges(r.window, r, rangePairs()))
        return std::nullopt;
    const std::vector<TrialBalanceRow> rows = TrialBalanceRows(podaci, r);
    const bool two = r.checked(u"CheckBox12"_s);
    const int prefix = level(r, u"Edit63"_s, 1);
    const CardControls& c = CardPageControls(u"3"_s);

    // The names of the chart accounts that head the subtotals.
    QHash<QString, QString> chart;
    // The chart can hold an account more than once; the first name read is kept.
    for (const auto& row : podaci.budzet.query(u"select konto, naziv from konta"_s).rows)
        if (!chart.contains(row[0].toString()))
            chart.insert(row[0].toString(), row[1].toString());

    QStringList fields = {u"konto"_s, u"grupa"_s, u"grupaNaziv"_s};
    for (const QString& col : kColumns)
        fields << col << u'g' + col;
    report::MemoryDataSource source(fields);
    Sums total, group;
    QString key;
    for (const TrialBalanceRow& row : rows) {
        // The running sums restart when the prefix changes, and every row stores them as they
        // stand after it. Two rows of 100 and 50 in one group carry 100 and 150, so the group's
        // last row holds the subtotal. Rows out of account order would split a group.
        const QString rowKey = row.text.left(prefix);
        if (rowKey != key) {
            key = rowKey;
            group = Sums();
        }
        group.add(row);
        total.add(row);
        Sums one;
        one.add(row);
        // The values must follow the field list above: three texts, then row and group amount
        // alternately for each column. A prefix that is no chart account prints without a name.
        QVariantList values = {row.text, key, key + u"  "_s + chart.value(key)};
        const QStringList own = one.texts(two), sums = group.texts(two);
        for (int i = 0; i < own.size(); ++i)
            values << own[i] << sums[i];
        source.addRow(values);
    }

    codelists::TIzvSifF frame(codelists::ActiveFirmFrame(podaci));
    const QString title = r.text(c.title).isEmpty() ? u"Bruto bilans"_s : r.text(c.title);
    report::ReportDefinition def = frame.startReport(title, source, report::PageSetup::Orientation::Landscape);
    report::Band& t = def.titleBand;
    t.addLabel({0, 21, kWidth, 7}, title).withFont({u"Arial"_s, 12, true}).align(kCenter).named(u"title"_s);
    t.addLabel({0, 30, 25, 5}, u"od datuma:"_s);
    t.addLabel({25, 30, 40, 5}, r.values.value(c.from).toDate().toString(u"dd.MM.yyyy"_s)).named(u"od"_s);
    t.addLabel({0, 35, 25, 5}, u"do:"_s);
    t.addLabel({25, 35, 40, 5}, r.values.value(c.to).toDate().toString(u"dd.MM.yyyy"_s)).named(u"do"_s);
    // Each filled range takes 4.5, so three of them end at 54.5, within the band's minimum height
    // of 58.
    double y = 41;
    for (const auto& [from, to] : rangePairs()) {
        if (r.text(from).isEmpty())
            continue;
        t.addLabel({0, y, 100, 4.5}, u"Konto ["_s + r.text(from) + u" - "_s + r.text(to) + u']')
            .withFont({u"Arial"_s, 7});
        y += 4.5;
    }
    const Captions captions = FilterCaptions(r, c, true);
    // Six captions fill a column, ending at 57; the seventh starts a new one at x = 210, y = 30.
    for (size_t i = 0; i < captions.size(); ++i) {
        const double x = 140 + static_cast<double>(i / 6) * 70;
        const double yy = 30 + static_cast<double>(i % 6) * 4.5;
        t.addLabel({x, yy, 32, 4.5}, captions[i].first).withFont({u"Arial"_s, 7});
        t.addLabel({x + 32, yy, 36, 4.5}, captions[i].second).withFont({u"Arial"_s, 7});
    }
    t.height = std::max(y, 58.0);

    // Columns: the account text, then eight amounts (the last two the
    // balance, one column when not two).
    const double xText = 0, first = 69, w = 26;
    // The eighth column starts at 69 + 7 * 26 = 251 and ends at 277, exactly kWidth, so a change
    // to either constant has to keep that sum.
    const auto x = [&](int i) { return first + i * w; };
    report::Band& h = def.columnHeader;
    h.height = 11;
    h.addLabel({xText, 5, 60, 5}, u"Konto"_s).bold();
    h.addLabel({x(0), 0, 2 * w, 5}, u"Pocetno stanje"_s).bold().align(kCenter);
    h.addLabel({x(2), 0, 2 * w, 5}, u"Tekuci promet"_s).bold().align(kCenter);
    h.addLabel({x(4), 0, 2 * w, 5}, u"Ukupan promet"_s).bold().align(kCenter);
    h.addLabel({x(6), 0, 2 * w, 5}, u"Saldo"_s).bold().align(kCenter);
    for (int i = 0; i < 6; ++i)
        h.addLabel({x(i), 5, w, 5}, i % 2 ? u"Potražuje"_s : u"Duguje"_s).bold().align(kRight);
    if (two) {
        h.addLabel({x(6), 5, w, 5}, u"Duguje"_s).bold().align(kRight);
        h.addLabel({x(7), 5, w, 5}, u"Potražuje"_s).bold().align(kRight);
    } else {
        h.addLabel({x(6), 5, 2 * w, 5}, u"Duguje - Potražuje:"_s).bold().align(kRight);
    }
    h.addLine({0, 10.5, kWidth, 10.5});

    // Without the credit column the one balance stands at the right edge.
    const auto column = [&](report::Band& band, int i, const QString& field, double top, bool bold) {
        if (!two && i == 7)
            return;
        const double left = !two && i == 6 ? x(7) : x(i);
        band.addField({left, top, w, 4.5}, field).align(kRight).bold(bold).named(field);
    };
    report::Band& d = def.detail;
    d.height = 4.5;
    d.addField({xText, 0, 68, 4.5}, u"konto"_s).named(u"konto"_s);
    for (int i = 0; i < 8; ++i)
        column(d, i, kColumns[i], 0, false);

    report::Group& g = def.addGroup(u"grupa"_s, report::fieldValue(u"grupa"_s));
    g.footer.height = 6;
    g.footer.addLine({0, 0.2, kWidth, 0.2});
    g.footer.addField({xText, 0.5, 68, 5}, u"grupaNaziv"_s).bold().named(u"grupaNaziv"_s);
    for (int i = 0; i < 8; ++i)
        column(g.footer, i, u'g' + kColumns[i], 0.5, true);

    report::Band& s = def.summary;
    s.height = 8;
    s.addLine({0, 0.5, kWidth, 0.5});
    s.addLabel({xText, 1.5, 60, 5}, u"Ukupno:"_s).bold();
    // The totals are printed as fixed labels rather than data fields, so the loop over the rows
    // must have finished before this point.
    const QStringList totals = total.texts(two);
    for (int i = 0; i < 8; ++i) {
        if (!two && i == 7)
            continue;
        s.addLabel({!two && i == 6 ? x(7) : x(i), 1.5, w, 5}, totals[i]).bold().align(kRight)
            .named(u"ukupno"_s + kColumns[i]);
    }
    frame.addFooter(def, kWidth);
    report::ReportLayoutEngine engine;
    return engine.run(def);
}

void PrintTrialBalance(shell::TPodaciF& podaci, const ReportRequest& request)
{
    // The builder captures its arguments by reference and is valid only while this call lasts.
    PrintReport(request, [&] { return LayOutTrialBalance(podaci, request); });
}

} // namespace ledger
