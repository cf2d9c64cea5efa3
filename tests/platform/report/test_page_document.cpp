// A laid-out document keeps its finished pages packed: a page read back is
// the page that was laid out, field for field, and a long report holds only a
// few pages unpacked at once however many it has.

#include "platform/report/PageDocument.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportLayoutEngine.h"

#include <QColor>

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace report;

/// A page with one primitive of every kind, every field away from its default.
Page everyKind(int seed)
{
    Page page;
    PagePrimitive text;
    text.rect = QRectF(10.1 + seed, 20.2, 30.3, 4.7);
    text.text = QStringLiteral("Šifra %1 ćčžđ").arg(seed);
    text.font = FontSpec{QStringLiteral("Courier New"), 7.5, true, true, true};
    text.alignment = 0x0002 | 0x0020;
    text.rotation = 90;
    text.wordWrap = true;
    text.frame = true;
    text.penWidth = 0.35;
    text.band = BandKind::GroupFooter;
    text.bandInstance = 41 + seed;
    text.name = QStringLiteral("iznos");
    page.items.push_back(text);

    PagePrimitive empty = text;
    empty.text = QString();
    empty.name = QStringLiteral("prazno");
    empty.font.family = QStringLiteral("Arial");
    page.items.push_back(empty);

    PagePrimitive line;
    line.kind = PagePrimitive::Kind::Line;
    line.line = QLineF(0.2, 5.5, 277, 5.5 + seed);
    line.penWidth = 0.5;
    line.band = BandKind::ColumnHeader;
    page.items.push_back(line);

    PagePrimitive box;
    box.kind = PagePrimitive::Kind::Rect;
    box.rect = QRectF(1, 2, 3, 4);
    box.filled = true;
    page.items.push_back(box);

    PagePrimitive image;
    image.kind = PagePrimitive::Kind::Image;
    image.rect = QRectF(0, 0, 20, 10);
    image.image = QImage(4, 3, QImage::Format_RGB32);
    image.image.fill(QColor(10, 20, 30 + seed));
    image.band = BandKind::PageHeader;
    page.items.push_back(image);
    return page;
}

void expectSame(const Page& got, const Page& want)
{
    ASSERT_EQ(got.items.size(), want.items.size());
    for (size_t i = 0; i < want.items.size(); ++i) {
        SCOPED_TRACE(i);
        const PagePrimitive& a = got.items[i];
        const PagePrimitive& b = want.items[i];
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.rect, b.rect);
        EXPECT_EQ(a.line, b.line);
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.text.isNull(), b.text.isNull());
        EXPECT_EQ(a.font.family, b.font.family);
        EXPECT_EQ(a.font.pointSize, b.font.pointSize);
        EXPECT_EQ(a.font.bold, b.font.bold);
        EXPECT_EQ(a.font.italic, b.font.italic);
        EXPECT_EQ(a.font.underline, b.font.underline);
        EXPECT_EQ(a.alignment, b.alignment);
        EXPECT_EQ(a.rotation, b.rotation);
        EXPECT_EQ(a.wordWrap, b.wordWrap);
        EXPECT_EQ(a.frame, b.frame);
        EXPECT_EQ(a.penWidth, b.penWidth);
        EXPECT_EQ(a.filled, b.filled);
        EXPECT_EQ(a.image, b.image);
        EXPECT_EQ(a.band, b.band);
        EXPECT_EQ(a.bandInstance, b.bandInstance);
        EXPECT_EQ(a.name, b.name);
    }
}

TEST(PageDocumentTest, PagesReadBackAsTheyWereLaidOutAfterPackingCopyingAndAppending)
{
    PageDocument doc;
    const PageSetup landscape = PageSetup::a4(PageSetup::Orientation::Landscape);
    const int count = PageDocument::kPagesHeld * 2 + 3;
    for (int i = 0; i < count; ++i)
        doc.addPage(i % 2 ? landscape : PageSetup{}) = everyKind(i);
    doc.setText(1, 0, QStringLiteral("Strana 2 od %1").arg(count));

    Page numbered = everyKind(1);
    numbered.items[0].text = QStringLiteral("Strana 2 od %1").arg(count);
    for (int pass = 0; pass < 2; ++pass) { // the second pass unpacks every page again
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            expectSame(doc.page(i), i == 1 ? numbered : everyKind(i));
            EXPECT_EQ(doc.setup(i).orientation, (i % 2 ? landscape : PageSetup{}).orientation);
        }
    }

    PageDocument copy = doc;
    PageDocument composite;
    composite.addPage(PageSetup{}) = everyKind(100);
    composite.append(copy);
    ASSERT_EQ(composite.pageCount(), count + 1);
    expectSame(composite.page(0), everyKind(100));
    expectSame(composite.page(2), numbered);
    expectSame(composite.page(count), everyKind(count - 1));

    Page replaced = everyKind(7);
    replaced.items.pop_back();
    doc.setPage(1, replaced); // the text set before is gone with the old page
    expectSame(doc.page(1), replaced);
}

TEST(PageDocumentTest, NamesAndFamiliesReadBackWhetherSharedBuiltAgainOrTheirStorageReused)
{
    // One name shared by every item, the same text built anew for each, and
    // names built and dropped one after another, so that a later name may
    // take the storage of an earlier, different one.
    const QString shared = QStringLiteral("iznos");
    PageDocument doc;
    std::vector<Page> laidOut;
    for (int i = 0; i < 40; ++i) {
        Page page;
        for (int j = 0; j < 30; ++j) {
            PagePrimitive p;
            p.rect = QRectF(j, i, 10, 5);
            p.text = QString::number(j);
            p.name = j % 3 == 0 ? shared : j % 3 == 1 ? QStringLiteral("ko") + QStringLiteral("nto")
                                                      : QStringLiteral("polje %1").arg(i * 30 + j);
            p.font.family = j % 2 ? QStringLiteral("Arial") : QString::fromLatin1("Courier New");
            page.items.push_back(p);
        }
        laidOut.push_back(page);
        doc.addPage(PageSetup{}) = std::move(page);
    }
    for (int i = 0; i < doc.pageCount(); ++i) {
        SCOPED_TRACE(i);
        expectSame(doc.page(i), laidOut[static_cast<size_t>(i)]);
    }
}

TEST(PageDocumentTest, ItemsPrintedAgainReadBackWithTheirOwnTopsTextsAndBandInstances)
{
    // The prints of one item differ in their tops, texts and band instances
    // only; their neighbours share or do not share a top, bit for bit.
    const struct {
        double top;
        QString text;
        int bandInstance;
    } prints[] = {
        {20.0, QStringLiteral("abc"), 5},
        {20.0, QString(), 5},                       // same top, null text
        {24.5, QString(QStringLiteral("")), 6},     // empty, not null
        {24.5, QStringLiteral("ÿ Ÿ"), 6},           // the last one-byte letter, then one past it
        {-0.0, QStringLiteral("Đorđe, Šabac"), 2},  // a band instance before the previous one
        {0.0, QStringLiteral("0,00"), 2},           // a top equal to -0 yet not the same bits
        {1e-300, QString(300, u'x'), 1 << 30},      // a long text, a far band instance
    };
    Page page;
    for (int pass = 0; pass < 3; ++pass) {
        for (const auto& print : prints) {
            PagePrimitive p;
            p.rect = QRectF(pass == 1 ? 40 : 10, print.top, 30, 4.5);
            p.text = print.text;
            p.bandInstance = print.bandInstance + pass;
            p.name = pass == 2 ? QStringLiteral("saldo") : QStringLiteral("iznos");
            page.items.push_back(p);
        }
    }
    PageDocument doc;
    doc.addPage(PageSetup{}) = page;
    doc.addPage(PageSetup{});
    const Page& read = doc.page(0);
    expectSame(read, page);
    for (size_t i = 0; i < page.items.size(); ++i)
        EXPECT_EQ(std::signbit(read.items[i].rect.top()), std::signbit(page.items[i].rect.top())) << i;
}

TEST(PageDocumentTest, PagesStillBeingPackedAreReadReplacedAndCopiedAsLaidOut)
{
    // More pages than are packed together, read, replaced and copied while
    // some of them are still being packed apart.
    for (const int count : {1, 31, 32, 33, 200}) {
        SCOPED_TRACE(count);
        PageDocument doc;
        for (int i = 0; i < count; ++i)
            doc.addPage(PageSetup{}) = everyKind(i);
        doc.addPage(PageSetup{}) = everyKind(1000);
        PageDocument copy = doc;
        doc.setPage(0, everyKind(500));
        for (int i = 0; i < count; ++i)
            expectSame(doc.page(i), everyKind(i == 0 ? 500 : i));
        for (int i = count; i >= 0; --i)
            expectSame(copy.page(i), everyKind(i == count ? 1000 : i));
    }
}

TEST(PageDocumentTest, ALongReportHoldsAFewPagesUnpackedAtOnceAndNumbersEveryPage)
{
    MemoryDataSource rows{{QStringLiteral("Rb"), QStringLiteral("Tekst")}};
    for (int i = 1; i <= 3000; ++i)
        rows.addRow({i, QStringLiteral("Stavka broj %1 sa opisom").arg(i)});
    ReportDefinition def;
    def.source = &rows;
    def.detail.height = 5;
    def.detail.addField({0, 0, 20, 5}, QStringLiteral("Rb")).named("rb");
    def.detail.addField({20, 0, 150, 5}, QStringLiteral("Tekst"));
    def.pageFooter.height = 6;
    def.pageFooter.addPageNumber({0, 0, 60, 5}, QStringLiteral("Strana %1 od %2")).named("pageNo");

    int most = 0;
    ReportLayoutEngine engine;
    const PageDocument doc = engine.run(def);
    ASSERT_GT(doc.pageCount(), PageDocument::kPagesHeld * 3);
    EXPECT_LE(doc.pagesHeld(), 1) << "only the last page stays unpacked after the layout";

    int next = 1;
    for (int i = 0; i < doc.pageCount(); ++i) {
        const Page& page = doc.page(i);
        most = std::max(most, doc.pagesHeld());
        ASSERT_EQ(page.named(QStringLiteral("pageNo")).size(), 1u);
        EXPECT_EQ(page.named(QStringLiteral("pageNo")).front()->text,
                  QStringLiteral("Strana %1 od %2").arg(i + 1).arg(doc.pageCount()));
        for (const PagePrimitive* rb : page.named(QStringLiteral("rb")))
            EXPECT_EQ(rb->text.toInt(), next++);
    }
    EXPECT_EQ(next, 3001) << "every row on some page, in order";
    EXPECT_LE(most, PageDocument::kPagesHeld + 1);
}

// Pages past the memory a document may hold go to its file: whatever the
// limit (none, a few pages, the default), a long report holds no more
// packed bytes than it, reads every page back numbered "N of M", and a copy
// reads them after the document it was copied from is gone.
TEST(PageDocumentTest, PagesPastTheDocumentsMemoryGoToItsFileAndReadBackNumbered)
{
    MemoryDataSource rows{{QStringLiteral("Rb")}};
    for (int i = 1; i <= 2000; ++i)
        rows.addRow({i});
    ReportDefinition def;
    def.source = &rows;
    def.detail.height = 5;
    def.detail.addField({0, 0, 20, 5}, QStringLiteral("Rb")).named("rb");
    def.pageFooter.height = 6;
    def.pageFooter.addPageNumber({0, 0, 60, 5}, QStringLiteral("Strana %1 od %2 (%1)")).named("pageNo");

    const qint64 usual = PageDocument::setPackedBytesInMemory(0);
    PageDocument::setPackedBytesInMemory(usual);
    for (const qint64 limit : {qint64(0), qint64(3000), usual}) {
        SCOPED_TRACE(limit);
        PageDocument::setPackedBytesInMemory(limit);
        std::optional<PageDocument> doc = ReportLayoutEngine().run(def);
        PageDocument::setPackedBytesInMemory(usual);
        ASSERT_GT(doc->pageCount(), 30);
        EXPECT_LE(doc->packedBytesInMemory(), limit);
        const int pages = doc->pageCount();
        const PageDocument copy = *doc;
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1)
                doc.reset();
            const PageDocument& read = pass == 0 ? *doc : copy;
            int next = 1;
            for (int i = 0; i < pages; ++i) {
                const Page& page = read.page(i);
                ASSERT_EQ(page.named(QStringLiteral("pageNo")).front()->text,
                          QStringLiteral("Strana %1 od %2 (%1)").arg(i + 1).arg(pages));
                for (const PagePrimitive* rb : page.named(QStringLiteral("rb")))
                    ASSERT_EQ(rb->text.toInt(), next++);
            }
            EXPECT_EQ(next, 2001);
        }
    }
}

} // namespace BRENVIK_UNITY_ID
} // namespace
