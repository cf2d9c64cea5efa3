// Reading workbooks as other programs write them: shared and rich strings,
// inline strings, formula results, error cells, dates by built-in and custom
// number formats, the 1904 date system, cells without addresses, and the
// sheet order of the workbook rather than of its parts.

#include "XlsxParts.h"

#include "platform/office/Workbook.h"
#include "platform/office/XlsxTemplate.h"
#include "platform/office/ZipPackage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace office;

namespace {

// The table takes sheet row 1 as its column names, so rows[0] is sheet row 2 and rows[3] is row 5.
// Columns with no name in row 1 are called F and their position from 1, hence F4 and F5 for D and
// E.
TEST(XlsxReader, ReadsCellsAsOtherProgramsWriteThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("obrazac.xlsx"));
    officetest::writeForeignWorkbook(path);
    const Workbook wb = Workbook::open(path);
    EXPECT_EQ(wb.sheetNames(), (QStringList{QStringLiteral("Obrazac"), QStringLiteral("Šifre")}));

    const SheetTable t = wb.table(QStringLiteral("Obrazac"));
    EXPECT_EQ(t.columns, (QStringList{QStringLiteral("Naziv"), QStringLiteral("Iznos"), QStringLiteral("Datum"),
                                      QStringLiteral("F4"), QStringLiteral("F5")}));
    ASSERT_EQ(t.rows.size(), 4); // rows 2..5: row 6 holds only an empty styled cell
    const QVariantList& r2 = t.rows[0];
    EXPECT_EQ(r2[0].toString(), QStringLiteral("Đurđevac ")); // runs joined, phonetic hint left out
    EXPECT_EQ(r2[1].typeId(), QMetaType::Double);             // the money format's quoted "d" is no date
    EXPECT_DOUBLE_EQ(r2[1].toDouble(), 1500.5);
    EXPECT_EQ(r2[2].toDate(), QDate(2024, 2, 29)); // built-in format 14
    EXPECT_EQ(r2[3].toBool(), true);
    EXPECT_EQ(r2[4].toString(), QStringLiteral("inline š"));

    const QVariantList& r3 = t.rows[1]; // cells without r: A3, B3, then D3
    // The format names only the day, yet the time must survive: a date is a count of days, and a
    // fraction of .5 is noon.
    EXPECT_EQ(r3[0].toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(12, 0))); // custom "d.m.yyyy"
    EXPECT_EQ(r3[1].toString(), QStringLiteral("ab"));                          // a formula's text result
    EXPECT_TRUE(r3[3].isNull());                                                // #DIV/0!
    EXPECT_DOUBLE_EQ(t.rows[2][1].toDouble(), 1500.5);                          // SUM's cached value
    EXPECT_EQ(t.rows[3][4].toString(), QStringLiteral("Naziv"));

    // The sheet is named "Šifre", so the lookup ignores case for Serbian letters too. With false
    // the first row stays data instead of becoming the column names.
    EXPECT_EQ(wb.table(QStringLiteral("ŠIFRE"), false).rows, (QList<QVariantList>{{7.0}}));
}

// Each case puts its own XML in place of the first sheet and compares the raw cells, with no
// header row taken out.
TEST(XlsxReader, SheetsReadTheSameWhateverTheirWritersLayout)
{
    const QVariant n;
    // Surrounding spaces and a leading plus still make a number, so " 12 " gives 12.0 and "+5"
    // gives 5.0, but text that is not a number to its end, such as "1e400x", stays text. When a
    // cell holds two values, the later one wins: 1 and then 2 gives 2.0.
    const struct {
        const char* name;
        const char* sheetData; // inside <worksheet>, prefix "x" bound to the main namespace
        // The outer index is the sheet row from 0; a row ends at its last filled cell, a gap
        // before it is a null variant and a row without cells is an empty list. A cell's own
        // address outranks the row element around it: C1 inside row 2 lands in row 1, and the cell
        // without an address after it follows to D1, giving {1, n, 3, 4} and {n, 2}.
        QList<QVariantList> cells;
    } cases[] = {
        {"elements with a prefix", R"(<x:sheetData><x:row><x:c><x:v>1</x:v></x:c><x:c t="inlineStr"><x:is><x:t>a</x:t></x:is></x:c></x:row></x:sheetData>)",
         {{1.0, QStringLiteral("a")}}},
        {"a cell that names a row met before",
         R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r="B2"><v>2</v></c><c r="C1"><v>3</v></c><c><v>4</v></c></row></sheetData>)",
         {{1.0, n, 3.0, 4.0}, {n, 2.0}}},
        {"rows out of order, an empty one between",
         R"(<sheetData><row r="3"><c r="B3"><v>3</v></c></row><row r="1"><c><v>1</v></c></row></sheetData>)",
         {{1.0}, {}, {n, 3.0}}},
        {"references, CDATA and runs in texts",
         R"(<sheetData><row><c t="inlineStr"><is><r><t>a&amp;b&#x10D;</t></r><r><t><![CDATA[<x>]]></t></r></is></c><c t="str"><f>A1</f><v>&lt;&#1078;</v></c></row></sheetData>)",
         {{QStringLiteral("a&bč<x>"), QStringLiteral("<ж")}}},
        {"numbers as writers put them and texts in their place",
         R"(<sheetData><row><c><v>-1.5E-3</v></c><c><v> 12 </v></c><c><v>+5</v></c><c><v>abc</v></c><c><v>1e400x</v></c></row></sheetData>)",
         {{-0.0015, 12.0, 5.0, QStringLiteral("abc"), QStringLiteral("1e400x")}}},
        {"a second value of a cell, values inside other elements left out",
         R"(<sheetData><row><c><extLst><v>9</v></extLst><v>1</v><v>2</v></c><c t="s"><v> 2</v></c></row></sheetData>)",
         {{2.0, QStringLiteral("Iznos")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.xlsx"));
        officetest::writeForeignWorkbook(path);
        ZipPackage p = ZipPackage::read(path);
        // Only the sheet is replaced. The shared strings of the foreign workbook stay, and the
        // last case needs them to turn index 2 into "Iznos".
        p.setPart(QStringLiteral("xl/worksheets/sheet1.xml"),
                  QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)")
                      + c.sheetData + "</worksheet>");
        p.write(path);
        EXPECT_EQ(Workbook::open(path).cells(0), c.cells);
    }
}

TEST(XlsxReader, ATemplateIsReadFromTheFileOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("obrazac.xlsx"));
    officetest::writeForeignWorkbook(path);
    // The counter runs for the whole process, so only its growth from here means anything.
    const int opened = ZipArchive::openedCount();
    const XlsxTemplate t = XlsxTemplate::open(path);
    // With the file gone, anything that went back to the path for the workbook would fail.
    ASSERT_TRUE(QFile::remove(path));
    const Workbook read = t.workbook(); // from the parts in memory
    // Must come before the comparisons below, since each Workbook::open there opens the archive
    // again.
    EXPECT_EQ(ZipArchive::openedCount(), opened + 1);
    officetest::writeForeignWorkbook(path);
    EXPECT_EQ(read.sheetNames(), Workbook::open(path).sheetNames());
    EXPECT_EQ(read.table(0).rows, Workbook::open(path).table(0).rows);
}

TEST(XlsxReader, DatesOfThe1904SystemAreShifted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mac.xlsx"));
    officetest::writeForeignWorkbook(path, true);
    const SheetTable t = Workbook::open(path).table(0);
    // The same cell C2 as in the first test. Day 0 of the 1904 system is day 1462 of the usual
    // one, so the number that read as 29 February 2024 there now means 1 March 2028.
    EXPECT_EQ(t.rows[0][2].toDate(), QDate(2024, 2, 29).addDays(1462));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
