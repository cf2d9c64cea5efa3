// The band report laid out into pages, read back as positioned texts: band
// order and positions, page breaks, groups and their totals, page totals and
// "page N of M", sub-details, composite reports and the 7-bit captions.

#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportLayoutEngine.h"
#include "platform/report/SevenBitCode.h"
#include "platform/report/ValueFormat.h"

#include <QDate>

#include <gtest/gtest.h>

#include <cmath>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace report;

namespace {

// A4 portrait with 10 mm margins: the content runs from y 10 to y 287.
constexpr double kHeader = 10, kTitle = 15, kColumns = 6, kDetail = 5, kFooter = 8, kSummary = 10;

/// A list of `rows` amounts with a page header, title, column header, detail,
/// page footer (page total and "Strana N od M") and summary (report total).
struct ListFixture {
    // The definition points at this member, so the fixture has to outlive every run of its
    // definition, and a copied fixture would still read the rows of the one it was copied from.
    MemoryDataSource rows{{QStringLiteral("Rb"), QStringLiteral("Konto"), QStringLiteral("Iznos")}};
    ReportDefinition def;

    // Accounts are spread evenly by integer division: with 60 rows and 3 accounts, rows 1 to 20
    // get K0, 21 to 40 K1 and 41 to 60 K2. The default of one account gives K0 throughout.
    explicit ListFixture(int count, int accounts = 1)
    {
        // Amounts run from 1.50 and start over at 0.50 on every thousandth row. Halves are exact
        // in binary, so sums of them can be compared as texts without rounding noise.
        for (int i = 1; i <= count; ++i)
            rows.addRow({i, QStringLiteral("K%1").arg((i - 1) * accounts / count), (i % 1000) + 0.5});
        def.source = &rows;
        def.title = QStringLiteral("Spisak");
        def.pageHeader.height = kHeader;
        // In the 7-bit Latin code '{' stands for š, so this caption prints as "Popis opština".
        def.pageHeader.addLabel({0, 0, 120, 6}, QStringLiteral("Popis op{tina")).inCode(SevenBitCode::Latin).named("firm");
        def.titleBand.height = kTitle;
        def.titleBand.addLabel({0, 0, 190, 10}, QStringLiteral("SPISAK")).named("title");
        def.columnHeader.height = kColumns;
        def.columnHeader.addLabel({0, 0, 20, 6}, QStringLiteral("Rb")).named("colRb");
        def.columnHeader.addLabel({150, 0, 40, 6}, QStringLiteral("Iznos"));
        def.detail.height = kDetail;
        def.detail.addField({0, 0, 20, 5}, QStringLiteral("Rb")).named("rb");
        def.detail.addField({150, 0, 40, 5}, QStringLiteral("Iznos"), QStringLiteral("#,##0.00")).named("iznos");
        // Both totals add up the same field and differ only in when they go back to zero: at each
        // page, or not before the report ends.
        def.addSum(QStringLiteral("strana"), RunningTotal::Reset::Page, fieldValue(QStringLiteral("Iznos")));
        def.addSum(QStringLiteral("ukupno"), RunningTotal::Reset::Report, fieldValue(QStringLiteral("Iznos")));
        def.pageFooter.height = kFooter;
        def.pageFooter.addTotal({150, 0, 40, 5}, QStringLiteral("strana"), QStringLiteral("#,##0.00")).named("pageTotal");
        // %1 is the page and %2 the page count, which is settled only when the last page has been
        // laid out.
        def.pageFooter.addPageNumber({0, 0, 60, 5}, QStringLiteral("Strana %1 od %2")).named("pageNo");
        def.summary.height = kSummary;
        def.summary.addLabel({0, 0, 30, 5}, QStringLiteral("Ukupno:"));
        def.summary.addTotal({150, 0, 40, 5}, QStringLiteral("ukupno"), QStringLiteral("#,##0.00")).named("total");
    }
};

// Uses the mask of the layout's own amounts, so an expected total can be compared with the printed
// text as it stands.
QString money(double v) { return formatValue(v, QStringLiteral("#,##0.00")); }

// Turns a printed amount back into a number: "1.234,50" becomes "1234,50", then "1234.50". The
// thousands dots must go first; after the comma has become a dot the two could not be told apart.
double parseMoney(QString s)
{
    s.remove(u'.');
    s.replace(u',', u'.');
    return s.toDouble();
}

} // namespace

// Positions are checked from the paper's edge in millimetres, so every expected top begins with
// the 10 mm margin.
TEST(ReportLayout, PlacesTheBandsInOrderOnEveryPage)
{
    ListFixture f(60);
    const PageDocument doc = ReportLayoutEngine().run(f.def);

    // First page: 47 rows between y 41 and 279; the second holds the rest.
    ASSERT_EQ(doc.pageCount(), 2);
    const Page& p1 = doc.page(0);
    const Page& p2 = doc.page(1);
    EXPECT_DOUBLE_EQ(p1.named("firm").at(0)->rect.top(), 10);
    EXPECT_EQ(p1.named("firm").at(0)->text, QStringLiteral("Popis opština"));
    EXPECT_DOUBLE_EQ(p1.named("title").at(0)->rect.top(), 10 + kHeader);
    EXPECT_DOUBLE_EQ(p1.named("colRb").at(0)->rect.top(), 10 + kHeader + kTitle);
    const auto rb1 = p1.named("rb");
    // The bands above the rows end at 10 + 10 + 15 + 6 = 41 and the footer begins at 287 - 8 =
    // 279. The 238 mm between them hold 47 rows of 5 mm, with 3 mm left over.
    ASSERT_EQ(rb1.size(), 47u);
    EXPECT_DOUBLE_EQ(rb1.front()->rect.top(), 10 + kHeader + kTitle + kColumns);
    EXPECT_DOUBLE_EQ(rb1.back()->rect.top(), 41 + 46 * kDetail);
    EXPECT_LE(rb1.back()->rect.top() + kDetail, 287 - kFooter);
    // The footer stands at the foot of the content area, not right below the last row, which ends
    // at 276.
    EXPECT_DOUBLE_EQ(p1.named("pageNo").at(0)->rect.top(), 287 - kFooter);

    // The title prints once; page header and column header on every page.
    EXPECT_TRUE(p2.named("title").empty());
    // Without the title the column header moves up to 20 and the first row to 26.
    EXPECT_DOUBLE_EQ(p2.named("colRb").at(0)->rect.top(), 10 + kHeader);
    const auto rb2 = p2.named("rb");
    ASSERT_EQ(rb2.size(), 13u);
    EXPECT_EQ(rb2.front()->text, QStringLiteral("48"));
    EXPECT_DOUBLE_EQ(rb2.front()->rect.top(), 10 + kHeader + kColumns);
    // The summary follows the last row directly.
    const auto total = p2.named("total");
    ASSERT_EQ(total.size(), 1u);
    // The 13 rows end at 26 + 13 * 5 = 91, and there the summary begins.
    EXPECT_DOUBLE_EQ(total[0]->rect.top(), rb2.back()->rect.top() + kDetail);
}

TEST(ReportLayout, TenThousandRowsHaveRightPageTotalsAndPageNumbers)
{
    ListFixture f(10000);
    const PageDocument doc = ReportLayoutEngine().run(f.def);

    // 47 rows on the first page, 50 on each further page.
    const int pages = 1 + (10000 - 47 + 49) / 50;
    // The 9953 rows after the first page need 200 more pages, rounded up, which makes 201; the
    // last one holds 3 rows.
    ASSERT_EQ(doc.pageCount(), pages);
    int expectedRb = 1;
    double grand = 0;
    for (int i = 0; i < doc.pageCount(); ++i) {
        const Page& p = doc.page(i);
        // Summed from the amounts as printed, so the page total is checked against what a reader
        // would add up, not against the engine's own running total.
        double sum = 0;
        const auto rbs = p.named("rb");
        const auto amounts = p.named("iznos");
        ASSERT_EQ(rbs.size(), amounts.size());
        ASSERT_EQ(static_cast<int>(rbs.size()), i == 0 ? 47 : (i == pages - 1 ? 10000 - 47 - 50 * (pages - 2) : 50));
        for (size_t r = 0; r < rbs.size(); ++r) {
            // The counter runs on across pages, so a row lost, repeated or moved at a page break
            // fails here.
            ASSERT_EQ(rbs[r]->text.toInt(), expectedRb++) << "page " << i + 1;
            sum += parseMoney(amounts[r]->text);
        }
        grand += sum;
        ASSERT_EQ(p.named("pageTotal").at(0)->text, money(sum)) << "page " << i + 1;
        ASSERT_EQ(p.named("pageNo").at(0)->text, QStringLiteral("Strana %1 od %2").arg(i + 1).arg(pages));
    }
    EXPECT_EQ(expectedRb, 10001);
    // The report total has to agree with all the page sums together, so a page reset must not
    // touch it.
    EXPECT_EQ(doc.page(pages - 1).named("total").at(0)->text, money(grand));
}

TEST(ReportLayout, GroupsPrintHeadersFootersAndGroupTotals)
{
    // Three accounts of 4 rows each; a group footer carries the account of
    // its last row (not of the row that ended the group) and its own sum.
    MemoryDataSource rows({QStringLiteral("Konto"), QStringLiteral("Iznos")});
    // The accounts have two, three and one rows. With amounts from 10 to 60 the group sums are 30,
    // 120 and 60, and the report total is 210.
    const QStringList accounts{QStringLiteral("121"), QStringLiteral("121"), QStringLiteral("122"),
                               QStringLiteral("122"), QStringLiteral("122"), QStringLiteral("130")};
    for (int i = 0; i < accounts.size(); ++i)
        rows.addRow({accounts[i], (i + 1) * 10.0});
    ReportDefinition def;
    def.source = &rows;
    // A group ends when this value changes from one row to the next, so rows of one account must
    // stand together in the source. The name "konto" is what the group totals below refer to.
    Group& g = def.addGroup(QStringLiteral("konto"), fieldValue(QStringLiteral("Konto")));
    g.header.height = 6;
    g.header.addField({0, 0, 30, 6}, QStringLiteral("Konto")).named("gh");
    g.footer.height = 6;
    g.footer.addField({0, 0, 30, 6}, QStringLiteral("Konto")).named("gfKonto");
    // The footer names its totals before they are defined further down, which works because the
    // run starts only when both are in place.
    g.footer.addTotal({100, 0, 30, 6}, QStringLiteral("gsum"), QStringLiteral("#,##0.00")).named("gf");
    g.footer.addTotal({140, 0, 30, 6}, QStringLiteral("gcount")).named("gcount");
    def.detail.height = 5;
    def.detail.addField({10, 0, 30, 5}, QStringLiteral("Iznos")).named("d");
    // The record number counts through the whole report and does not start over with a group.
    def.detail.addExpression({0, 0, 10, 5}, [](const ReportContext& c) { return c.recordNumber(); }).named("no");
    def.addSum(QStringLiteral("gsum"), RunningTotal::Reset::Group, fieldValue(QStringLiteral("Iznos")), QStringLiteral("konto"));
    def.addCount(QStringLiteral("gcount"), RunningTotal::Reset::Group, QStringLiteral("konto"));
    def.summary.height = 6;
    def.summary.addTotal({100, 0, 30, 6}, QStringLiteral("all"), QStringLiteral("#,##0.00")).named("sum");
    def.addSum(QStringLiteral("all"), RunningTotal::Reset::Report, fieldValue(QStringLiteral("Iznos")));

    const PageDocument doc = ReportLayoutEngine().run(def);
    ASSERT_EQ(doc.pageCount(), 1);
    // Each band gives one line, its texts joined by tabs from left to right. The record number was
    // added after the amount but stands further left, so it comes first: "1", tab, "10".
    const QStringList expected{
        QStringLiteral("121"), QStringLiteral("1\t10"), QStringLiteral("2\t20"), QStringLiteral("121\t30,00\t2"),
        QStringLiteral("122"), QStringLiteral("3\t30"), QStringLiteral("4\t40"), QStringLiteral("5\t50"),
        QStringLiteral("122\t120,00\t3"), QStringLiteral("130"), QStringLiteral("6\t60"),
        QStringLiteral("130\t60,00\t1"), QStringLiteral("210,00")};
    EXPECT_EQ(doc.page(0).lines(), expected);
}

TEST(ReportLayout, PageBreakRules)
{
    // A group that starts on a new page; a header that would be orphaned at
    // the foot of a page moves with its first row; a skipped detail row adds
    // nothing to the totals.
    MemoryDataSource rows({QStringLiteral("G"), QStringLiteral("V")});
    for (int i = 0; i < 6; ++i)
        rows.addRow({i < 3 ? QStringLiteral("A") : QStringLiteral("B"), i});
    // This one definition serves all the cases below. Each step changes only what it needs and
    // keeps the rest, so the order of the steps matters.
    ReportDefinition def;
    def.source = &rows;
    def.page.topMargin = def.page.bottomMargin = 10; // 277 mm of content
    Group& g = def.addGroup(QStringLiteral("g"), fieldValue(QStringLiteral("G")));
    g.startNewPage = true;
    g.header.height = 10;
    g.header.addField({0, 0, 20, 10}, QStringLiteral("G")).named("gh");
    def.detail.height = 5;
    def.detail.addField({0, 0, 20, 5}, QStringLiteral("V")).named("v");
    // Returning false leaves the band out for that row: V = 4 neither prints, nor takes up height,
    // nor counts.
    def.detail.beforePrint = [](Band&, const ReportContext& c) { return c.value(QStringLiteral("V")).toInt() != 4; };
    def.addCount(QStringLiteral("n"), RunningTotal::Reset::Report);
    def.summary.height = 5;
    def.summary.addTotal({0, 0, 20, 5}, QStringLiteral("n")).named("n");

    PageDocument doc = ReportLayoutEngine().run(def);
    ASSERT_EQ(doc.pageCount(), 2);
    // Two pages in all: the first group asks for a new page too, yet leaves no empty page before
    // it.
    EXPECT_EQ(doc.page(0).lines(), (QStringList{"A", "0", "1", "2"}));
    // The last "5" is the count in the summary, six rows less the skipped one; the "5" before it
    // is the value of the last row.
    EXPECT_EQ(doc.page(1).lines(), (QStringList{"B", "3", "5", "5"}));

    // Keep-with-next: a 265 mm title leaves 12 mm, room for a group header
    // but not for the header and its first row.
    g.startNewPage = false;
    // The header of 10 mm and its row of 5 mm need 15 mm together, more than the 12 mm left, so
    // both go to page 2 and the header stands at its top margin.
    def.titleBand.height = 265;
    doc = ReportLayoutEngine().run(def);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_TRUE(doc.page(0).named("gh").empty());
    EXPECT_DOUBLE_EQ(doc.page(1).named("gh").at(0)->rect.top(), 10);

    // A group running over a page break prints its header again on top of
    // the next page when asked; the page footer can stay off the last page.
    MemoryDataSource many({QStringLiteral("G"), QStringLiteral("V")});
    for (int i = 0; i < 60; ++i)
        many.addRow({QStringLiteral("A"), i});
    def.source = &many;
    def.titleBand.height = 0;
    g.reprintHeaderOnNewPage = true;
    def.pageFooter.height = 7;
    def.pageFooter.printOnLastPage = false;
    def.pageFooter.addLabel({0, 0, 20, 5}, QStringLiteral("dalje")).named("pf");
    doc = ReportLayoutEngine().run(def);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.page(0).named("v").size(), 52u); // (277 - 7 - 10) / 5
    // The 52 rows of page 1 are V = 0 to 52 without 4, so page 2 goes on with 53 under the
    // repeated header.
    EXPECT_EQ(doc.page(1).lines().mid(0, 2), (QStringList{"A", "53"})); // row 4 is still skipped
    EXPECT_EQ(doc.page(0).named("pf").size(), 1u);
    EXPECT_TRUE(doc.page(1).named("pf").empty());
    def.source = &rows;

    // A band taller than a page is a definition error, not an endless loop.
    def.detail.height = 300;
    // A page has 277 mm of content, so a detail of 300 mm would not fit even on an empty one.
    EXPECT_THROW(ReportLayoutEngine().run(def), ReportError);

    // No rows: the report prints its frame, or nothing when asked.
    MemoryDataSource none({QStringLiteral("G"), QStringLiteral("V")});
    def.detail.height = 5;
    def.source = &none;
    // The frame still takes one page.
    EXPECT_EQ(ReportLayoutEngine().run(def).pageCount(), 1);
    def.printIfEmpty = false;
    EXPECT_EQ(ReportLayoutEngine().run(def).pageCount(), 0);

    // A total that names no group is an error.
    def.printIfEmpty = true;
    // Only the group "g" exists. The source is still the empty one, so the wrong name is reported
    // without any row to add up.
    def.addSum(QStringLiteral("x"), RunningTotal::Reset::Group, fieldValue(QStringLiteral("V")), QStringLiteral("nema"));
    EXPECT_THROW(ReportLayoutEngine().run(def), ReportError);
}

TEST(ReportLayout, SubDetailRowsFollowTheirMasterRow)
{
    MemoryDataSource masters({QStringLiteral("Id"), QStringLiteral("Naziv")});
    masters.addRow({1, QStringLiteral("Prvi")});
    masters.addRow({2, QStringLiteral("Drugi")});
    masters.addRow({3, QStringLiteral("Treći")});
    MemoryDataSource lines({QStringLiteral("Stavka")});
    ReportDefinition def;
    def.source = &masters;
    def.detail.height = 6;
    def.detail.addField({0, 0, 40, 6}, QStringLiteral("Naziv"));
    // The sub-detail reads the same source for every master row; the source is refilled each time
    // and must outlive the run.
    SubDetail& sub = def.addSubDetail(lines);
    // Runs for each master row before its lines are read. Clearing first keeps the lines of the
    // previous master out. A master gets Id - 1 lines: none, one and two.
    sub.prepare = [&lines](const ReportContext& c) {
        lines.clear();
        for (int i = 1; i < c.value(QStringLiteral("Id")).toInt(); ++i)
            lines.addRow({QStringLiteral("s%1").arg(i)});
    };
    sub.header.height = 4;
    sub.header.addLabel({5, 0, 20, 4}, QStringLiteral("Stavke:"));
    sub.band.height = 4;
    // Without its own source the field would belong to the master's data, which has no column
    // "Stavka".
    sub.band.addField({10, 0, 20, 4}, QStringLiteral("Stavka")).source = &lines;

    const PageDocument doc = ReportLayoutEngine().run(def);
    // The first master has no lines, so the caption "Stavke:" is left out along with them.
    EXPECT_EQ(doc.page(0).lines(),
              (QStringList{"Prvi", "Drugi", "Stavke:", "s1", "Treći", "Stavke:", "s1", "s2"}));
}

TEST(ReportLayout, CompositeReportsNumberTheirOwnPagesAndKeepTheirPaper)
{
    ListFixture a(60);
    ListFixture b(10);
    b.def.page = PageSetup::a4(PageSetup::Orientation::Landscape);
    // The 60 rows take two pages and the 10 rows one, so index 2 is the first page of the second
    // report, and its count starts again at 1 of 1.
    const PageDocument doc = ReportLayoutEngine().runComposite({&a.def, &b.def});
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.page(1).named("pageNo").at(0)->text, QStringLiteral("Strana 2 od 2"));
    EXPECT_EQ(doc.page(2).named("pageNo").at(0)->text, QStringLiteral("Strana 1 od 1"));
    EXPECT_EQ(doc.setup(0).pageSize(), QSizeF(210, 297));
    EXPECT_EQ(doc.setup(2).pageSize(), QSizeF(297, 210));
    // Landscape: the page footer sits at 210 - 10 - 8.
    EXPECT_DOUBLE_EQ(doc.page(2).named("pageNo").at(0)->rect.top(), 192);
}

TEST(ReportLayout, ItemsKeepRotationFrameAndPrimitives)
{
    MemoryDataSource rows({QStringLiteral("X")});
    rows.addRow({1});
    ReportDefinition def;
    def.source = &rows;
    def.page.leftMargin = 15;
    def.detail.height = 40;
    // A rotated label keeps its rectangle as given, 8 mm wide and 40 mm high; only the text turns.
    def.detail.addLabel({0, 0, 8, 40}, QStringLiteral("O{tar")).inCode(SevenBitCode::Latin).rotated(90).boxed().named("r");
    def.detail.addLine({0, 39, 100, 39}, 0.5);
    def.detail.addBox({20, 0, 5, 5});
    const PageDocument doc = ReportLayoutEngine().run(def);
    const Page& p = doc.page(0);
    const PagePrimitive* r = p.named("r").at(0);
    EXPECT_EQ(r->text, QStringLiteral("Oštar"));
    EXPECT_EQ(r->rotation, 90);
    EXPECT_TRUE(r->frame);
    EXPECT_EQ(r->rect, QRectF(15, 10, 8, 40));
    // Items come in the order they were added, and the label's frame is a property of its text,
    // not a fourth primitive.
    ASSERT_EQ(p.items.size(), 3u);
    EXPECT_EQ(p.items[1].kind, PagePrimitive::Kind::Line);
    // Items are placed from the band's corner, here at the margins 15 and 10: the line from (0,
    // 39) to (100, 39) lands at (15, 49) and (115, 49).
    EXPECT_EQ(p.items[1].line, QLineF(15, 49, 115, 49));
    EXPECT_EQ(p.items[2].kind, PagePrimitive::Kind::Rect);
    EXPECT_EQ(p.items[2].rect, QRectF(35, 10, 5, 5));
}

TEST(ReportLayout, CancelStopsTheRun)
{
    ListFixture f(10000);
    ReportLayoutEngine engine;
    // The slot runs in the middle of the layout, in the same thread, so the cancel reaches a run
    // still under way.
    QObject::connect(&engine, &ReportLayoutEngine::pageFinished, &engine, [&engine](int page) {
        if (page == 3)
            engine.cancel();
    });
    const PageDocument doc = engine.run(f.def);
    EXPECT_TRUE(engine.cancelled());
    // The whole list would take 201 pages. The bound is loose on purpose of the check: it asks
    // only that the run ends soon after page 3.
    EXPECT_LT(doc.pageCount(), 10);
    // A cancel belongs to its engine, and a new one runs to the end. The temporary fixture lives
    // until the whole expression is done, so its rows are there for the run.
    EXPECT_FALSE(ReportLayoutEngine().run(ListFixture(10).def).pageCount() == 0);
}

TEST(ReportExport, RowsAndPlainText)
{
    ListFixture f(60);
    const PageDocument doc = ReportLayoutEngine().run(f.def);
    TextRowExporter rows;
    exportRows(doc, rows);
    // Page header and column header once, 60 rows, the summary; no footers.
    ASSERT_EQ(rows.lines().size(), 1 + 1 + 1 + 60 + 1);
    EXPECT_EQ(rows.lines().at(0), QStringLiteral("Popis opština"));
    EXPECT_EQ(rows.lines().at(3), QStringLiteral("1\t1,50"));
    EXPECT_EQ(rows.lines().last().section(u'\t', 0, 0), QStringLiteral("Ukupno:"));

    const QString text = toPlainText(doc);
    // One form feed parts the two pages. Unlike the exported rows, the plain text keeps the page
    // footers, with the page total after the tab.
    EXPECT_EQ(text.count(u'\f'), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Strana 2 od 2\t")));
}

TEST(SevenBitCode, ConvertsToUnicode)
{
    // The same character reads differently by code: '[' is Š in Latin, Ш in Cyrillic and itself
    // without a code. In Latin 'W' grows to two letters, NJ within capitals and Nj before a small
    // letter, so a text may become longer; in Cyrillic 'w' is the single letter њ.
    struct Case {
        const char* in;
        SevenBitCode code;
        const char* out;
    } cases[] = {
        {"Popis op{tina", SevenBitCode::Latin, "Popis opština"},
        {"[]\\^@{}|~`", SevenBitCode::Latin, "ŠĆĐČŽšćđčž"},
        {"NALOG ZA PLA]AWE, osigurawe, Wego", SevenBitCode::Latin, "NALOG ZA PLAĆANJE, osiguranje, Njego"},
        {"Strana 3 od 7", SevenBitCode::Latin, "Strana 3 od 7"},
        {"ZAHTEV ZA PLA]AWE", SevenBitCode::Cyrillic, "ЗАХТЕВ ЗА ПЛАЋАЊЕ"},
        {"@[\\]^`{|}~ qwx", SevenBitCode::Cyrillic, "ЖШЂЋЧжшђћч љњџ"},
        {"UKUPNO: 12", SevenBitCode::Cyrillic, "УКУПНО: 12"},
        {"a[b", SevenBitCode::None, "a[b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fromSevenBit(QString::fromUtf8(c.in), c.code), QString::fromUtf8(c.out)) << c.in;
}

TEST(ValueFormat, FormatsByTheLayoutMasks)
{
    // Masks write the thousands with a comma and the decimals with a dot, but the output swaps
    // them. Rounding comes before sign and grouping: -0.004 becomes 0,00 without a minus, and
    // 999.5 becomes 1000 and so gains a separator. A null gives an empty text, and a text passes
    // through a number mask unchanged.
    struct Case {
        QVariant value;
        const char* format;
        const char* out;
    } cases[] = {
        {1234567.891, "#,##0.00", "1.234.567,89"},
        {-0.004, "#,##0.00", "0,00"},
        {-1234.5, "#,##0.00", "-1.234,50"},
        {0.125, "#,##0.00", "0,12"}, // halves to even, as the rounding helper does
        {999.5, "#,##0", "1.000"},
        {42, "0.00", "42,00"},
        {QVariant(QDate(2024, 3, 5)), "dd.mm.yyyy", "05.03.2024"},
        {QVariant(QDate(2024, 3, 5)), "", "05.03.2024"},
        {2.5, "", "2,5"},
        {QVariant(), "#,##0.00", ""},
        {QStringLiteral("tekst"), "#,##0.00", "tekst"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.out))
            << c.value.toString().toStdString() << " " << c.format;
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
