// Workbooks written by our writer and read back by our reader: values of
// every kind, Serbian letters, header and no-header tables, the writer's
// temporary file, and the errors of files that are not workbooks.

#include "platform/office/CellAddress.h"
#include "platform/office/OfficeError.h"
#include "platform/office/OpenFile.h"
#include "platform/office/Workbook.h"
#include "platform/office/XlsxWriter.h"
#include "platform/office/ZipPackage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace office;

namespace {

// Builds one sample workbook with the writer, reads it back and compares each checked cell by
// position, type or value. The sample is shared, so its cell positions are tied to the indexes in
// the assertions. The error test starts from the same good file and damages copies of it,
// expecting a distinct error kind and the path in the message. The last tests need no workbook:
// they check cell addresses, date serials and the replaceable file opener directly.
const QString kSerbian = QStringLiteral("Čačak ćevapčići žuta šuma đak ČĆŽŠĐ");

// Rows and columns count from 0 here, while text addresses such as "C4" count rows from 1. Moving
// a cell means changing the tests that index into it.
QString writeSample(const QString& path)
{
    XlsxWriter w(path);
    XlsxSheet& s = w.addSheet(QStringLiteral("Partneri"));
    CellFormat bold;
    bold.bold = true;
    bold.fontSize = 14;
    bold.border = true;
    s.write(0, 0, QStringLiteral("Naziv"), bold);
    s.write(0, 1, QStringLiteral("Iznos"), bold);
    s.write(0, 2, QStringLiteral("Datum"), bold);
    s.write(0, 3, QStringLiteral("Aktivan"), bold);
    s.write(0, 5, QStringLiteral("Vreme"), bold); // E1 has no heading

    // The format affects display only: the test expects all three decimals of 1234567.891 back,
    // not a value rounded to two.
    CellFormat money;
    money.numberFormat = QStringLiteral("#,##0.00");
    s.write(1, 0, kSerbian);
    s.write(1, 1, 1234567.891, money);
    s.write(1, 2, QDate(2024, 2, 29));
    s.write(1, 3, true);
    s.write(1, 4, 42);
    s.write(1, 5, QDateTime(QDate(2023, 12, 31), QTime(23, 59, 30)));

    s.write(2, 0, QStringLiteral("  razmak  ")); // kept as written
    s.write(2, 1, -0.005);
    s.write(2, 3, false);
    // C4 is row 3, column 2. With the header row taken off, it comes back as t.rows[2][2].
    s.write(QStringLiteral("C4"), QDate(1900, 1, 1));
    // row 5 stays empty, row 6 holds a value: the empty row is part of the table
    s.write(5, 1, 0.1 + 0.2);

    s.setColumnWidth(0, 30);
    s.freezePanes(QStringLiteral("A2"));
    s.setAutoFilter(0, 0, 5, 5);

    XlsxSheet& second = w.addSheet(QStringLiteral("Drugi list ž"));
    // The only cell of this sheet, so A1, B1 and A2 exist in the table only as padding.
    second.write(QStringLiteral("B2"), QStringLiteral("samo B2"));
    w.save();
    return path;
}

// gtest builds a new fixture for each test, so each starts with its own empty folder. The tests
// that list the folder depend on that.
class RoundTrip : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("izvoz.xlsx")); }
};

TEST_F(RoundTrip, ValuesOfEveryKindComeBackWithHeaderRow)
{
    writeSample(path());
    const Workbook wb = Workbook::open(path());
    EXPECT_EQ(wb.sheetNames(), (QStringList{QStringLiteral("Partneri"), QStringLiteral("Drugi list ž")}));

    const SheetTable t = wb.table(QStringLiteral("Partneri"));
    // E1 was left blank, so the fifth column gets the name F5 from its position and the later
    // headings do not shift.
    EXPECT_EQ(t.columns, (QStringList{QStringLiteral("Naziv"), QStringLiteral("Iznos"), QStringLiteral("Datum"),
                                      QStringLiteral("Aktivan"), QStringLiteral("F5"), QStringLiteral("Vreme")}));
    // Sheet rows 2 to 6 give five data rows, so sheet row n is t.rows[n - 2].
    ASSERT_EQ(t.rows.size(), 5);
    for (const auto& r : t.rows)
        EXPECT_EQ(r.size(), 6);

    const QVariantList& r1 = t.rows[0];
    EXPECT_EQ(r1[0].toString(), kSerbian);
    EXPECT_EQ(r1[1].typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(r1[1].toDouble(), 1234567.891);
    EXPECT_EQ(r1[2].typeId(), QMetaType::QDate);
    EXPECT_EQ(r1[2].toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(r1[3].typeId(), QMetaType::Bool);
    EXPECT_TRUE(r1[3].toBool());
    EXPECT_DOUBLE_EQ(r1[4].toDouble(), 42.0);
    EXPECT_EQ(r1[5].toDateTime(), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 30)));

    const QVariantList& r2 = t.rows[1];
    EXPECT_EQ(r2[0].toString(), QStringLiteral("  razmak  "));
    EXPECT_DOUBLE_EQ(r2[1].toDouble(), -0.005);
    // C3 was never written and must be null. D3 beside it holds false, which must stay a Bool and
    // not turn into an empty cell.
    EXPECT_TRUE(r2[2].isNull());
    EXPECT_EQ(r2[3].typeId(), QMetaType::Bool);
    EXPECT_FALSE(r2[3].toBool());

    EXPECT_EQ(t.rows[2][2].toDate(), QDate(1900, 1, 1));
    for (const QVariant& v : t.rows[3])
        EXPECT_TRUE(v.isNull());
    EXPECT_DOUBLE_EQ(t.rows[4][1].toDouble(), 0.1 + 0.2); // all 17 digits survive
    // The lookup ignores case: "iznos" finds the heading "Iznos" at zero-based index 1.
    EXPECT_EQ(t.columnIndex(QStringLiteral("iznos")), 1);
}

TEST_F(RoundTrip, WithoutHeaderRowEveryRowIsDataAndColumnsAreNumbered)
{
    writeSample(path());
    const Workbook wb = Workbook::open(path());
    const SheetTable t = wb.table(QStringLiteral("Partneri"), false);
    EXPECT_EQ(t.columns, (QStringList{QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3"),
                                      QStringLiteral("F4"), QStringLiteral("F5"), QStringLiteral("F6")}));
    // The heading row now counts as data, so there are six rows, and sheet row n is t.rows[n - 1].
    ASSERT_EQ(t.rows.size(), 6);
    EXPECT_EQ(t.rows[0][0].toString(), QStringLiteral("Naziv"));
    EXPECT_EQ(t.rows[1][0].toString(), kSerbian);

    // The table starts at A1 even when the first cells are empty; the engine's
    // table name with "$" finds the sheet too.
    const SheetTable second = wb.table(QStringLiteral("drugi list Ž$"), false);
    ASSERT_EQ(second.rows.size(), 2);
    EXPECT_EQ(second.columns.size(), 2);
    EXPECT_TRUE(second.rows[0][0].isNull());
    EXPECT_EQ(second.rows[1][1].toString(), QStringLiteral("samo B2"));
    // With a header row the empty first row names nothing.
    const SheetTable withHeader = wb.table(1, true);
    // Row 1 is used up as the heading row although it is empty, which leaves only row 2 as data.
    EXPECT_EQ(withHeader.columns, (QStringList{QStringLiteral("F1"), QStringLiteral("F2")}));
    ASSERT_EQ(withHeader.rows.size(), 1);
}

TEST_F(RoundTrip, SaveWritesThroughATemporaryFileAndUnsavedWritersLeaveNothing)
{
    {
        // The inner block destroys the writer before the folder is listed, so anything its
        // destructor left would show.
        XlsxWriter w(path());
        w.addSheet().write(0, 0, 1);
        // destroyed without save()
    }
    // Hidden files are listed too, so a temporary file with a leading dot would also fail the
    // test.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // The target name is already taken here, so save() has to replace a file and not just create
    // one.
    QFile old(path());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older file with the same name");
    old.close();
    writeSample(path());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("izvoz.xlsx")});
    // Opening the result shows that the old text is gone: it was not a workbook and could not give
    // two sheets.
    EXPECT_EQ(Workbook::open(path()).sheetNames().size(), 2);
}

TEST_F(RoundTrip, WriterRefusesBadSheetNamesAndWritesToMissingFoldersFail)
{
    XlsxWriter w(path());
    // Excel does not allow a slash in a sheet name and limits the name to 31 characters; the next
    // line tries 32.
    EXPECT_THROW(w.addSheet(QStringLiteral("a/b")), OfficeError);
    EXPECT_THROW(w.addSheet(QString(32, u'x')), OfficeError);

    // Creating the writer and filling a sheet must work even though the folder is missing. Only
    // save() is inside the try, so an earlier throw fails the test.
    XlsxWriter nowhere(dir.filePath(QStringLiteral("nema/foldera/izvoz.xlsx")));
    nowhere.addSheet().write(0, 0, 1);
    try {
        nowhere.save();
        FAIL() << "saved into a missing folder";
    } catch (const OfficeError& e) {
        EXPECT_EQ(e.kind(), OfficeError::Kind::WriteFailed);
    }
}

TEST(WorkbookErrors, FilesThatAreNotWorkbooksGiveClearErrors)
{
    QTemporaryDir dir;
    // Writes a file and returns its full path. The QFile closes when the lambda returns, so the
    // bytes are on disk before the reader opens it.
    auto file = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString good = writeSample(dir.filePath(QStringLiteral("dobar.xlsx")));
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = g.readAll();

    // A proper zip package that simply has no workbook part.
    ZipPackage noWorkbook;
    noWorkbook.setPart(QStringLiteral("readme.txt"), "not a workbook");
    noWorkbook.write(dir.filePath(QStringLiteral("zip.xlsx")));

    // Only the first sheet's XML is replaced, and it breaks off inside a tag. The error is
    // expected from open(), so sheets must be parsed there and not first in table().
    ZipPackage badXml = ZipPackage::read(good);
    badXml.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet><sheetData><row><c r=\"A1\"");
    badXml.write(dir.filePath(QStringLiteral("badxml.xlsx")));

    // The workbook part still lists the second sheet, but the part it points to is gone.
    ZipPackage missingSheet = ZipPackage::read(good);
    missingSheet.removePart(QStringLiteral("xl/worksheets/sheet2.xml"));
    missingSheet.write(dir.filePath(QStringLiteral("nosheet.xlsx")));

    // The file() calls run while the array is filled, so all inputs exist before the loop. A
    // folder counts as Missing, like an absent file, and zero bytes count as Empty. Half of the
    // good file is Malformed because a zip keeps its directory at the end.
    const struct {
        QString path;
        OfficeError::Kind kind;
    } cases[] = {
        {dir.filePath(QStringLiteral("nema.xlsx")), OfficeError::Kind::Missing},
        {dir.path(), OfficeError::Kind::Missing},
        {file(QStringLiteral("prazan.xlsx"), {}), OfficeError::Kind::Empty},
        {file(QStringLiteral("tekst.xlsx"), "Naziv;Iznos\nAlfa;1\n"), OfficeError::Kind::Malformed},
        {file(QStringLiteral("pola.xlsx"), goodBytes.left(goodBytes.size() / 2)), OfficeError::Kind::Malformed},
        {file(QStringLiteral("ole.xls"), QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0')),
         OfficeError::Kind::Malformed},
        {dir.filePath(QStringLiteral("zip.xlsx")), OfficeError::Kind::Malformed},
        {dir.filePath(QStringLiteral("badxml.xlsx")), OfficeError::Kind::Malformed},
        {dir.filePath(QStringLiteral("nosheet.xlsx")), OfficeError::Kind::Malformed},
    };
    // ADD_FAILURE does not leave the test, so one wrong case does not hide the others; the trace
    // names the path that failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            Workbook::open(c.path);
            ADD_FAILURE() << "opened";
        } catch (const OfficeError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            EXPECT_TRUE(e.message().contains(c.path)) << e.what();
        }
    }

    // A missing sheet is an error of table(), not of open(), and the message must carry the name
    // that was asked for.
    const Workbook wb = Workbook::open(good);
    try {
        wb.table(QStringLiteral("Treći"));
        ADD_FAILURE() << "found a sheet that is not there";
    } catch (const OfficeError& e) {
        EXPECT_EQ(e.kind(), OfficeError::Kind::NoSheet);
        EXPECT_TRUE(e.message().contains(QStringLiteral("Treći")));
    }
}

TEST(CellAddresses, ParseAndFormat)
{
    // Positions are zero-based and row comes first: "b7" is {6, 1}. AA is 26 + 1 = 27, so index
    // 26. XFD1048576 is the last cell of a sheet.
    const struct {
        const char* text;
        CellPos pos;
    } good[] = {{"A1", {0, 0}},     {"b7", {6, 1}},        {"$B$7", {6, 1}},
                {"Z10", {9, 25}},   {"AA1", {0, 26}},      {"XFD1048576", {1048575, 16383}}};
    for (const auto& c : good) {
        EXPECT_EQ(parseCellAddress(QString::fromLatin1(c.text)), c.pos) << c.text;
        // Formatting gives the plain form, so "$B$7" is compared as "B7" and "b7" as "B7".
        EXPECT_EQ(cellAddress(c.pos.row, c.pos.column), QString::fromLatin1(c.text).remove(u'$').toUpper());
    }
    // A0 fails because rows start at 1. XFE1 is one column past the last and A1048577 one row past
    // it.
    for (const char* bad : {"", "A", "7", "A0", "1A", "A1B", "XFE1", "A1048577", "A-1"})
        EXPECT_THROW(parseCellAddress(QString::fromLatin1(bad)), OfficeError) << bad;
}

TEST(CellAddresses, DateSerialsFollowTheSpreadsheetCount)
{
    // The 1900 count includes a 29 February 1900 that never existed: 28 February is 59 and 1 March
    // is 61. The 1904 count starts at 0 and runs 1462 behind, so 45351 becomes 43889.
    const struct {
        QDate date;
        double serial;
        bool date1904;
    } cases[] = {
        {QDate(1900, 1, 1), 1, false},     {QDate(1900, 2, 28), 59, false}, {QDate(1900, 3, 1), 61, false},
        {QDate(2024, 2, 29), 45351, false}, {QDate(1904, 1, 1), 0, true},    {QDate(2024, 2, 29), 43889, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toSerial(c.date, c.date1904), c.serial) << c.date.toString().toStdString();
        EXPECT_EQ(fromSerial(c.serial, c.date1904), QDateTime(c.date, QTime(0, 0)));
    }
    // The fraction is the part of the day: 0.75 * 24 hours is 18:00.
    EXPECT_EQ(fromSerial(45351.75), QDateTime(QDate(2024, 2, 29), QTime(18, 0)));
    // This is less than a tenth of a millisecond before midnight, so it must round up into the
    // next day and not stop at 23:59:59.
    EXPECT_EQ(fromSerial(45351.999999999), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
}

TEST(OpenFile, TheOpenerCanBeReplaced)
{
    QStringList opened;
    const FileOpener previous = setFileOpener([&](const QString& p) {
        opened << p;
        return true;
    });
    EXPECT_TRUE(openWithDefaultApplication(QStringLiteral("/tmp/izvoz.xlsx")));
    // The opener is shared state and the lambda holds a reference to the local list, so it must be
    // put back before the test ends.
    setFileOpener(previous);
    EXPECT_EQ(opened, QStringList{QStringLiteral("/tmp/izvoz.xlsx")});
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
