// Reading workbooks as other programs write them: shared and rich strings,
// inline strings, formula results, error cells, dates by built-in and custom
// number formats, the 1904 date system, cells without addresses, and the
// sheet order of the workbook rather than of its parts.

#include "XlsxParts.h"

#include "platform/office/Workbook.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace office;

namespace {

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
    EXPECT_EQ(r3[0].toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(12, 0))); // custom "d.m.yyyy"
    EXPECT_EQ(r3[1].toString(), QStringLiteral("ab"));                          // a formula's text result
    EXPECT_TRUE(r3[3].isNull());                                                // #DIV/0!
    EXPECT_DOUBLE_EQ(t.rows[2][1].toDouble(), 1500.5);                          // SUM's cached value
    EXPECT_EQ(t.rows[3][4].toString(), QStringLiteral("Naziv"));

    EXPECT_EQ(wb.table(QStringLiteral("ŠIFRE"), false).rows, (QList<QVariantList>{{7.0}}));
}

TEST(XlsxReader, DatesOfThe1904SystemAreShifted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mac.xlsx"));
    officetest::writeForeignWorkbook(path, true);
    const SheetTable t = Workbook::open(path).table(0);
    EXPECT_EQ(t.rows[0][2].toDate(), QDate(2024, 2, 29).addDays(1462));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
