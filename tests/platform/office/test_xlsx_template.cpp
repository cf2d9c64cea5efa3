// Filling a template workbook: the cells that are set change and keep their
// style; new cells and rows land in order; everything else of the package
// stays as it was; the template itself is not touched.

#include "XlsxParts.h"

#include "platform/office/OfficeError.h"
#include "platform/office/Workbook.h"
#include "platform/office/XlsxTemplate.h"
#include "platform/office/XlsxWriter.h"
#include "platform/office/ZipPackage.h"

#include "../../treasury/WorkbookCells.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace office;

namespace {

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

/// The <c> element of a cell in a sheet part, as text.
QString cellXml(const QByteArray& sheet, const QString& ref)
{
    const QRegularExpression re(QStringLiteral("<c r=\"%1\"[^>]*(/>|>.*?</c>)").arg(ref));
    return re.match(QString::fromUtf8(sheet)).captured(0);
}

class TemplateFill : public ::testing::Test {
protected:
    void SetUp() override
    {
        templ = dir.filePath(QStringLiteral("obrazac.xlsx"));
        out = dir.filePath(QStringLiteral("popunjen.xlsx"));
        officetest::writeForeignWorkbook(templ);
    }
    QTemporaryDir dir;
    QString templ;
    QString out;
};

TEST_F(TemplateFill, SetCellsKeepTheirStyleAndEverythingElseStays)
{
    const QByteArray before = fileHash(templ);
    XlsxTemplate t = XlsxTemplate::open(templ);
    EXPECT_EQ(t.sheetNames(), (QStringList{QStringLiteral("Obrazac"), QStringLiteral("Šifre")}));
    t.setCell(QStringLiteral("Obrazac"), QStringLiteral("C2"), QDate(2025, 1, 31));     // date-styled cell
    t.setCell(QStringLiteral("Obrazac"), QStringLiteral("B2"), 98765.43);                // money-styled cell
    t.setCell(QStringLiteral("Obrazac"), QStringLiteral("A2"), QStringLiteral("Čačak & <Ćuprija>"));
    t.setCell(QStringLiteral("obrazac"), QStringLiteral("B3"), QStringLiteral("bez formule"));
    t.setCell(QStringLiteral("Obrazac"), QStringLiteral("C3"), 5);                       // new cell between B3 and D3
    t.setCell(QStringLiteral("Obrazac"), QStringLiteral("A1"), QStringLiteral("Prvi"));  // before B1
    t.setCell(QStringLiteral("Obrazac"), QStringLiteral("E2"), QVariant());             // emptied
    t.setCell(QStringLiteral("Obrazac"), QStringLiteral("D1"), true);                   // after the last cell
    t.setCell(QStringLiteral("Obrazac"), 6, 0, QStringLiteral("red 7"));                // new row after the last
    t.setCell(QStringLiteral("Obrazac"), QStringLiteral("A5"), QStringLiteral("red 5")); // existing row
    t.setCell(QStringLiteral("Obrazac"), QStringLiteral("B2"), 12.5);                    // the last value wins
    t.saveAs(out);

    EXPECT_EQ(fileHash(templ), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary left

    const SheetTable table = Workbook::open(out).table(QStringLiteral("Obrazac"), false);
    ASSERT_EQ(table.rows.size(), 7);
    EXPECT_EQ(table.rows[0][0].toString(), QStringLiteral("Prvi"));
    EXPECT_EQ(table.rows[0][1].toString(), QStringLiteral("Iznos"));
    EXPECT_EQ(table.rows[0][3], QVariant(true));
    EXPECT_EQ(table.rows[1][0].toString(), QStringLiteral("Čačak & <Ćuprija>"));
    EXPECT_EQ(table.rows[1][1], QVariant(12.5));
    EXPECT_EQ(table.rows[1][2], QVariant(QDate(2025, 1, 31))); // read back as a date: the style stayed
    EXPECT_TRUE(table.rows[1][4].isNull());
    EXPECT_EQ(table.rows[2][0].toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(12, 0))); // untouched
    EXPECT_EQ(table.rows[2][1].toString(), QStringLiteral("bez formule"));
    EXPECT_EQ(table.rows[2][2], QVariant(5.0));
    EXPECT_EQ(table.rows[4][0].toString(), QStringLiteral("red 5"));
    EXPECT_EQ(table.rows[4][4].toString(), QStringLiteral("Naziv"));
    EXPECT_EQ(table.rows[6][0].toString(), QStringLiteral("red 7"));

    const ZipPackage a = ZipPackage::read(templ);
    const ZipPackage b = ZipPackage::read(out);
    const QByteArray sheet = b.part(QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains("<mergeCell ref=\"A6:C6\"/>"));
    EXPECT_TRUE(sheet.contains("<col min=\"1\" max=\"1\" width=\"25.7\" customWidth=\"1\"/>"));
    EXPECT_EQ(cellXml(sheet, QStringLiteral("E5")), QStringLiteral("<c r=\"E5\" s=\"3\" t=\"s\"><v>0</v></c>"));
    EXPECT_EQ(cellXml(sheet, QStringLiteral("C2")), QStringLiteral("<c r=\"C2\" s=\"1\"><v>45688</v></c>"));
    EXPECT_EQ(cellXml(sheet, QStringLiteral("B2")), QStringLiteral("<c r=\"B2\" s=\"4\"><v>12.5</v></c>"));
    EXPECT_TRUE(cellXml(sheet, QStringLiteral("A2")).contains(QStringLiteral("t=\"inlineStr\"")));
    // Texts never become formulas or markup.
    EXPECT_TRUE(sheet.contains("Čačak &amp; &lt;Ćuprija&gt;"));
    EXPECT_TRUE(cellXml(sheet, QStringLiteral("B4")).contains(QStringLiteral("<f>SUM(B2:B3)</f>")));
    // Row 3 placed its cells by position; they keep their places around the new C3.
    EXPECT_TRUE(sheet.contains("<c s=\"2\" r=\"A3\"><v>45351.5</v></c>"));

    // Other parts are copied byte for byte.
    for (const QString& part : {QStringLiteral("xl/worksheets/sheet2.xml"), QStringLiteral("xl/styles.xml"),
                                QStringLiteral("xl/sharedStrings.xml")})
        EXPECT_EQ(a.part(part), b.part(part)) << part.toStdString();

    // The formula replaced in B3 takes the calculation chain with it; the
    // remaining formulas are recalculated on opening.
    EXPECT_FALSE(b.contains(QStringLiteral("xl/calcChain.xml")));
    EXPECT_FALSE(b.part(QStringLiteral("[Content_Types].xml")).contains("calcChain"));
    EXPECT_FALSE(b.part(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
    EXPECT_TRUE(b.part(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("Target=\"styles.xml\""));
    EXPECT_TRUE(b.part(QStringLiteral("xl/workbook.xml")).contains("<calcPr calcId=\"191029\" fullCalcOnLoad=\"1\"/>"));
}

TEST_F(TemplateFill, AWorkbookOfOurWriterFillsToo)
{
    // No shared-strings part, no calculation chain, no calcPr element.
    XlsxWriter w(templ);
    XlsxSheet& s = w.addSheet(QStringLiteral("List"));
    CellFormat bold;
    bold.bold = true;
    s.write(QStringLiteral("A1"), QStringLiteral("Naslov"), bold);
    s.write(QStringLiteral("B7"), 0);
    w.save();

    XlsxTemplate t = XlsxTemplate::open(templ);
    t.setCell(QStringLiteral("List"), QStringLiteral("B7"), QStringLiteral("đ"));
    t.setCell(QStringLiteral("List"), QStringLiteral("B3"), 3);
    t.saveAs(out);
    const SheetTable table = Workbook::open(out).table(0, false);
    ASSERT_EQ(table.rows.size(), 7);
    EXPECT_EQ(table.rows[0][0].toString(), QStringLiteral("Naslov"));
    EXPECT_EQ(table.rows[2][1], QVariant(3.0));
    EXPECT_EQ(table.rows[6][1].toString(), QStringLiteral("đ"));
    const QByteArray wbXml = ZipPackage::read(out).part(QStringLiteral("xl/workbook.xml"));
    EXPECT_TRUE(wbXml.contains("fullCalcOnLoad=\"1\"/></workbook>")) << wbXml.constData();
    const QByteArray sheet = ZipPackage::read(out).part(QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<c r=\"A1\" s=\"\\d+\" t=\"s\">")).match(QString::fromUtf8(sheet)).hasMatch());
}

// The sums of a filled sheet carry the values they compute, so that a
// reader that does not recalculate (openpyxl's cached values here) shows
// them rather than the 0 the template was saved with; a formula the program
// does not compute keeps its cached value, and every formula keeps its text.
TEST_F(TemplateFill, TheSumsOfAFilledSheetCarryTheirValuesForReadersThatDoNotRecalculate)
{
    XlsxWriter w(templ);
    XlsxSheet& s = w.addSheet(QStringLiteral("Stavke"));
    s.write(QStringLiteral("A1"), QStringLiteral("tekst"));
    for (const char* cell : {"B1", "B2", "B3"})
        s.write(QString::fromLatin1(cell), 0);
    s.writeFormula(4, 1, QStringLiteral("=B1+B2-B3"));          // B5
    s.writeFormula(5, 1, QStringLiteral("=SUM(A1:B3)"));        // B6: the text counts as nothing
    s.writeFormula(6, 1, QStringLiteral("=$B$5+B6+0.5"));       // B7: on other sums
    s.writeFormula(7, 1, QStringLiteral("=B5+A1"));             // B8: a text in a sum
    s.writeFormula(8, 1, QStringLiteral("=B9+1"));              // B9: on itself
    s.writeFormula(9, 1, QStringLiteral("=ROUND(B5,0)"));       // B10: another function
    s.writeFormula(10, 1, QStringLiteral("=B11+B7"));           // B11: on a cell that is not computed
    w.save();

    XlsxTemplate t = XlsxTemplate::open(templ);
    t.setCell(QStringLiteral("Stavke"), QStringLiteral("B1"), 1234.5);
    t.setCell(QStringLiteral("Stavke"), QStringLiteral("B2"), 100);
    t.setCell(QStringLiteral("Stavke"), QStringLiteral("B3"), 34.25);
    t.saveAs(out);

    const QStringList cached = treasurytest::ReadShownValues(
        out, QStringLiteral("Stavke"),
        {QStringLiteral("B5"), QStringLiteral("B6"), QStringLiteral("B7"), QStringLiteral("B8"), QStringLiteral("B9"),
         QStringLiteral("B10"), QStringLiteral("B11")});
    EXPECT_EQ(cached, (QStringList{QStringLiteral("B5=1300.25"), QStringLiteral("B6=1368.75"),
                                   QStringLiteral("B7=2669.5"), QStringLiteral("B8=0"), QStringLiteral("B9=0"),
                                   QStringLiteral("B10=0"), QStringLiteral("B11=0")}));
    const QStringList formulas = treasurytest::ReadSheetCells(out, QStringLiteral("Stavke"));
    for (const char* kept : {"B5==B1+B2-B3", "B6==SUM(A1:B3)", "B8==B5+A1", "B10==ROUND(B5,0)"})
        EXPECT_TRUE(formulas.contains(QString::fromLatin1(kept))) << kept;
}

TEST_F(TemplateFill, ErrorsNameWhatIsWrong)
{
    XlsxTemplate t = XlsxTemplate::open(templ);
    try {
        t.setCell(QStringLiteral("Nema"), QStringLiteral("A1"), 1);
        FAIL();
    } catch (const OfficeError& e) {
        EXPECT_EQ(e.kind(), OfficeError::Kind::NoSheet);
    }
    try {
        t.setCell(QStringLiteral("Obrazac"), QStringLiteral("1A"), 1);
        FAIL();
    } catch (const OfficeError& e) {
        EXPECT_EQ(e.kind(), OfficeError::Kind::BadAddress);
    }
    try {
        XlsxTemplate::open(dir.filePath(QStringLiteral("nema.xlsx")));
        FAIL();
    } catch (const OfficeError& e) {
        EXPECT_EQ(e.kind(), OfficeError::Kind::Missing);
    }
    // A failed save leaves no file behind.
    t.setCell(QStringLiteral("Obrazac"), QStringLiteral("A1"), 1);
    EXPECT_THROW(t.saveAs(dir.filePath(QStringLiteral("nema/popunjen.xlsx"))), OfficeError);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nema"))));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
