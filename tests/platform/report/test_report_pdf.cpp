// The PDF renderer: a 10,000-row list is written as a PDF file with one PDF
// page per laid-out page, under its final name only when complete.

#include "platform/report/PageRenderer.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportLayoutEngine.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace report;

// Lays out 10,000 rows with labels, lines, boxes, a page total and page numbers, then reads the
// written file back as raw bytes. The page count of the laid-out document is the yardstick for the
// PDF, so the two can only drift apart if the renderer adds or loses pages.
TEST(ReportPdf, TenThousandRowsWritePdfPages)
{
    // QGuiApplication keeps a reference to argc, so the variable is declared first and outlives
    // it.
    int argc = 0;
    QGuiApplication app(argc, nullptr);

    MemoryDataSource rows({QStringLiteral("Rb"), QStringLiteral("Naziv"), QStringLiteral("Iznos")});
    // The amounts run from 1.25 in row 1 to 12500 in row 10000, so the format is used with and
    // without a thousands separator.
    for (int i = 1; i <= 10000; ++i)
        rows.addRow({i, QStringLiteral("Partner %1 Čačak").arg(i), i * 1.25});
    ReportDefinition def;
    def.title = QStringLiteral("Spisak partnera");
    def.source = &rows;
    def.pageHeader.height = 12;
    def.pageHeader.addLabel({0, 0, 190, 8}, QStringLiteral("SPISAK PARTNERA")).bold().inCode(SevenBitCode::Latin);
    def.pageHeader.addLine({0, 11, 190, 11});
    def.detail.height = 5;
    def.detail.addField({0, 0, 20, 5}, QStringLiteral("Rb"));
    def.detail.addField({20, 0, 110, 5}, QStringLiteral("Naziv"));
    def.detail.addField({150, 0, 40, 5}, QStringLiteral("Iznos"), QStringLiteral("#,##0.00")).align(Qt::AlignRight | Qt::AlignVCenter);
    // The page footer finds this total by the name "strana", so the two strings must stay equal.
    def.addSum(QStringLiteral("strana"), RunningTotal::Reset::Page, fieldValue(QStringLiteral("Iznos")));
    def.pageFooter.height = 8;
    def.pageFooter.addBox({0, 0, 190, 6});
    def.pageFooter.addLabel({2, 0, 20, 6}, QStringLiteral("Strana")).rotated(90).boxed();
    def.pageFooter.addTotal({150, 0, 40, 6}, QStringLiteral("strana"), QStringLiteral("#,##0.00"));
    def.pageFooter.addPageNumber({30, 0, 60, 6}, QStringLiteral("Strana %1 od %2"));
    const PageDocument doc = ReportLayoutEngine().run(def);
    // Fewer than 100 rows on a page are enough to pass this: 10,000 rows of height 5 make 50,000
    // units of detail.
    ASSERT_GT(doc.pageCount(), 100);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("spisak.pdf"));
    // Owner-only whatever the umask: a report lists names and pay.
    const mode_t umaskBefore = ::umask(022);
    // With umask 022 a file created in the ordinary way would be readable by group and others, so
    // the renderer has to narrow the rights itself. The mask belongs to the whole process and is
    // put back right after the call.
    writePdf(doc, path);
    ::umask(umaskBefore);
    // Qt reports the owner's rights also as those of the current user, hence four flags for two
    // bits. Comparing for equality makes any group, other or execute bit fail.
    EXPECT_EQ(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF")) << pdf.left(16).toStdString();
    // The word boundary keeps "/Type /Pages", the node of the page tree, out of the count. Latin-1
    // turns every byte into one character, so binary streams do not disturb the search.
    const qsizetype pages = QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b")));
    EXPECT_EQ(pages, doc.pageCount());

    // A document without pages and an unwritable path are errors, and leave no file.
    EXPECT_THROW(writePdf(PageDocument(), dir.filePath(QStringLiteral("prazno.pdf"))), ReportError);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("prazno.pdf"))));
    // Both say so in Serbian, with what to do.
    const QString missing = dir.filePath(QStringLiteral("nema/spisak.pdf"));
    try {
        writePdf(doc, missing);
        // Reached only if nothing was thrown; it records a failure without throwing, so the
        // handler below is not entered.
        ADD_FAILURE() << "written into a folder that does not exist";
    } catch (const ReportError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Fajl ") + QDir::toNativeSeparators(missing)
                      + QStringLiteral(" ne može da se upiše: folder ne postoji. Izaberite drugi folder ili oslobodite "
                                       "mesto i proverite prava pisanja, pa pokušajte ponovo."));
    }
    try {
        // The call is repeated because EXPECT_THROW checks the type of the exception and does not
        // hand over its text.
        writePdf(PageDocument(), dir.filePath(QStringLiteral("prazno.pdf")));
        ADD_FAILURE() << "a PDF of no pages";
    } catch (const ReportError& e) {
        EXPECT_STREQ(e.what(), kNoPages);
    }
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
