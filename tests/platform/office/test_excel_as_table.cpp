// Workbooks opened as databases and read with "select * from [Sheet$]":
// heading rows and numbered columns, rectangles of a sheet, one workbook at
// a time, the errors of statements and files, and cells read as text.

#include "platform/office/ExcelAsTable.h"
#include "platform/office/OfficeError.h"
#include "platform/office/XlsxWriter.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>

#include "testutil/TestPaths.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace office;

namespace {

QString fixture(const QString& name)
{
    return testutil::testFile(QStringLiteral("platform/office/fixtures/") + name);
}

class ExcelAsTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("lista.xlsx"));
        XlsxWriter w(path);
        XlsxSheet& s = w.addSheet(QStringLiteral("Lista"));
        s.write(0, 0, QStringLiteral("Šifra"));
        s.write(0, 1, QStringLiteral("Naziv"));
        s.write(0, 3, QStringLiteral("Iznos")); // C1 has no heading
        s.write(1, 0, QStringLiteral("001"));
        s.write(1, 1, QStringLiteral("Čačak"));
        s.write(1, 3, 12.5);
        s.write(2, 0, QStringLiteral("002"));
        s.write(2, 2, QDate(2015, 3, 5));
        w.addSheet(QStringLiteral("Prazan"));
        w.save();
    }

    QTemporaryDir dir;
    QString path;
    ExcelAsTable excel;
};

TEST_F(ExcelAsTableTest, SelectsSheetsWithAndWithoutHeadings)
{
    excel.open(path, true);
    ASSERT_TRUE(excel.isOpen());
    SheetTable t = excel.select(QStringLiteral("select * from [Lista$]"));
    EXPECT_EQ(t.columns, (QStringList{QStringLiteral("Šifra"), QStringLiteral("Naziv"), QStringLiteral("F3"),
                                      QStringLiteral("Iznos")}));
    ASSERT_EQ(t.rows.size(), 2);
    EXPECT_EQ(t.rows[0][1].toString(), QStringLiteral("Čačak"));
    EXPECT_EQ(t.rows[0][3], QVariant(12.5));
    ASSERT_EQ(t.rows[1].size(), 4); // as wide as the columns, read by position
    EXPECT_EQ(t.rows[1][2], QVariant(QDate(2015, 3, 5)));

    // The engine's spelling varies: any case, a closing ";", a sheet name in other case.
    t = excel.select(QStringLiteral("  SELECT * FROM [lista$] ;"));
    EXPECT_EQ(t.rows.size(), 2);
    EXPECT_TRUE(excel.select(QStringLiteral("select * from [Prazan$]")).rows.isEmpty());

    excel.open(path, false);
    t = excel.select(QStringLiteral("select * from [Lista$]"));
    EXPECT_EQ(t.columns, (QStringList{QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3"),
                                      QStringLiteral("F4")}));
    ASSERT_EQ(t.rows.size(), 3);
    EXPECT_EQ(t.rows[0][0].toString(), QStringLiteral("Šifra")); // the heading row is data
}

TEST_F(ExcelAsTableTest, SelectsRectanglesOfASheet)
{
    struct Case {
        const char* statement;
        bool header;
        QStringList columns;
        int rows;
        QString firstCell;
    };
    const QList<Case> cases = {
        // Columns are counted from the rectangle's first column.
        {"select * from [Lista$B1:C3]", false, {QStringLiteral("F1"), QStringLiteral("F2")}, 3,
         QStringLiteral("Naziv")},
        {"select * from [Lista$B1:D3]", true, {QStringLiteral("Naziv"), QStringLiteral("F2"), QStringLiteral("Iznos")},
         2, QStringLiteral("Čačak")},
        // Corners in either order; rows below the sheet's data are not invented.
        {"select * from [Lista$D20:A2]", false,
         {QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3"), QStringLiteral("F4")}, 2,
         QStringLiteral("001")},
        // Columns beyond the data are empty columns.
        {"select * from [Lista$A2:F2]", true,
         {QStringLiteral("001"), QStringLiteral("Čačak"), QStringLiteral("F3"), QStringLiteral("12.5"),
          QStringLiteral("F5"), QStringLiteral("F6")},
         0, QString()},
    };
    for (const Case& c : cases) {
        // The last read of an import takes the workbook's cells and closes
        // it; the rectangle is the same.
        for (const bool last : {false, true}) {
            SCOPED_TRACE(std::string(c.statement) + (last ? " as the last read" : ""));
            excel.open(path, c.header);
            const SheetTable t = last ? excel.selectAndClose(QString::fromUtf8(c.statement))
                                      : excel.select(QString::fromUtf8(c.statement));
            EXPECT_EQ(excel.isOpen(), !last);
            EXPECT_EQ(t.columns, c.columns);
            ASSERT_EQ(t.rows.size(), c.rows);
            for (const QVariantList& r : t.rows)
                EXPECT_EQ(r.size(), c.columns.size());
            if (c.rows > 0) {
                EXPECT_EQ(cellText(t.rows[0][0]), c.firstCell);
            }
        }
    }

    // A selection that is not the last read leaves the sheet whole for the
    // next; the last read of the whole sheet, its short rows made as wide as
    // the table, is the same table.
    for (const bool header : {false, true}) {
        SCOPED_TRACE(header ? "with headings" : "without headings");
        excel.open(path, header);
        EXPECT_EQ(excel.select(QStringLiteral("select * from [Lista$B2:B3]")).rows.size(), header ? 1 : 2);
        const SheetTable shared = excel.select(QStringLiteral("select * from [Lista$]"));
        const SheetTable taken = excel.selectAndClose(QStringLiteral("select * from [Lista$]"));
        EXPECT_EQ(taken.columns, shared.columns);
        EXPECT_EQ(taken.rows, shared.rows);
        ASSERT_EQ(taken.rows.size(), header ? 2 : 3);
        for (const QVariantList& r : taken.rows)
            EXPECT_EQ(r.size(), 4);
        EXPECT_EQ(taken.rows.last()[2], QVariant(QDate(2015, 3, 5)));
    }
}

TEST_F(ExcelAsTableTest, OneWorkbookAtATime)
{
    excel.open(fixture(QStringLiteral("partneri.xls")), true);
    EXPECT_EQ(excel.select(QStringLiteral("select * from [Partneri$]")).rows.size(), 4);

    // A second workbook replaces the first.
    excel.open(path, true);
    EXPECT_EQ(excel.fileName(), path);
    EXPECT_EQ(excel.select(QStringLiteral("select * from [Lista$]")).rows.size(), 2);
    try {
        excel.select(QStringLiteral("select * from [Partneri$]"));
        ADD_FAILURE() << "the first workbook is still open";
    } catch (const OfficeError& e) {
        EXPECT_EQ(e.kind(), OfficeError::Kind::NoSheet);
    }

    // A file that cannot be opened closes the one before as well.
    QFile empty(dir.filePath(QStringLiteral("prazan.xls")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    for (const QString& bad : {empty.fileName(), dir.filePath(QStringLiteral("nema.xls")), QString()}) {
        SCOPED_TRACE(bad.toStdString());
        excel.open(path, true);
        EXPECT_THROW(excel.open(bad, true), OfficeError);
        EXPECT_FALSE(excel.isOpen());
        EXPECT_THROW(excel.select(QStringLiteral("select * from [Lista$]")), OfficeError);
    }
}

TEST_F(ExcelAsTableTest, StatementsItCannotAnswer)
{
    const QList<std::pair<const char*, OfficeError::Kind>> cases = {
        {"select Naziv from [Lista$]", OfficeError::Kind::Unsupported},
        {"select * from Lista", OfficeError::Kind::Unsupported},
        {"select * from [Lista]", OfficeError::Kind::Unsupported}, // a named range, not a sheet
        {"select * from [Lista$]; drop table x", OfficeError::Kind::Unsupported},
        {"select * from [Nema$]", OfficeError::Kind::NoSheet},
        {"select * from [Lista$A1]", OfficeError::Kind::BadAddress},
        {"select * from [Lista$A1:7B]", OfficeError::Kind::BadAddress},
    };
    for (const auto& [statement, kind] : cases) {
        for (const bool last : {false, true}) {
            SCOPED_TRACE(std::string(statement) + (last ? " as the last read" : ""));
            excel.open(path, true);
            try {
                last ? excel.selectAndClose(QString::fromUtf8(statement)) : excel.select(QString::fromUtf8(statement));
                ADD_FAILURE() << "answered";
            } catch (const OfficeError& e) {
                EXPECT_EQ(e.kind(), kind);
                EXPECT_FALSE(e.message().isEmpty());
            }
            // The last read lets the workbook go whatever its end.
            EXPECT_EQ(excel.isOpen(), !last);
        }
    }
    EXPECT_THROW(excel.selectAndClose(QStringLiteral("select * from [Lista$]")), OfficeError);
}

TEST(CellText, ReadsCellsAsAnImporterSeesThem)
{
    const QList<std::pair<QVariant, QString>> cases = {
        {QVariant(), QString()},
        {QVariant(2505975780011.0), QStringLiteral("2505975780011")}, // a JMBG typed as a number
        {QVariant(-3.0), QStringLiteral("-3")},
        {QVariant(12.5), QStringLiteral("12.5")},
        {QVariant(0.1 + 0.2), QStringLiteral("0.3")},
        {QVariant(1e20), QStringLiteral("1e+20")},
        {QVariant(QDate(2015, 3, 5)), QStringLiteral("05.03.2015")},
        {QVariant(QStringLiteral("0010")), QStringLiteral("0010")},
        {QVariant(true), QStringLiteral("1")},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(value.toString().toStdString());
        EXPECT_EQ(cellText(value), text);
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
