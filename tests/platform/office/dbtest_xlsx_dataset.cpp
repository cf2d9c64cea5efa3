// A dataset written to a new workbook: visible fields only, display labels
// as headings, values by type, frozen headings and filter, and the rows of
// the dataset whatever its cursor.

#include "platform/db/Dataset.h"
#include "platform/office/Workbook.h"
#include "platform/office/XlsxWriter.h"
#include "platform/office/ZipPackage.h"
#include "testutil/TestDb.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace office;

namespace {

const QString kDb = QStringLiteral("brenvik_test_office");

// Rows of the sheet, counted from zero: 0 the title, 1 empty, 2 the headings, 3 to 5 the three
// records. The same places appear below as A3, A4 and D6, where rows count from one.
TEST(XlsxDataset, WritesVisibleFieldsUnderTheirLabels)
{
    // Declared before the connection, so it is destroyed after it.
    testutil::ScratchDatabases dbs;
    dbs.create(kDb, QString());
    db::Connection conn;
    conn.setParams(testutil::serverParams(kDb));
    conn.connect();
    testutil::runScript(conn, QStringLiteral(
        "create table lica (Record int not null auto_increment primary key, Ime varchar(60) not null,"
        " Iznos double(15,3) null, Broj int null, Datum date null) engine=InnoDB default charset=latin1;"
        "insert into lica (Ime, Iznos, Broj, Datum) values ('Đorđe Čačić', 1234.5, 7, '2024-02-29'),"
        " ('Šćepan Žižić', null, null, null), ('Ana', -0.125, 0, '1999-12-31');"
        "commit;"));

    // The order by fixes which record lands in which row; the checks below go by position.
    db::QueryDataset ds(conn, QStringLiteral("MyLica"),
                        {QStringLiteral("select Record, Ime, Iznos, Broj, Datum from lica order by Record")});
    ds.open();
    // With Record hidden four columns remain, so the sheet ends at D.
    ds.field(QStringLiteral("Record")).visible = false;
    ds.field(QStringLiteral("Ime")).setDisplayLabel(QStringLiteral("Prezime i ime"));
    ds.field(QStringLiteral("Ime")).displayWidth = 30;
    ds.last(); // the cursor does not limit what is written
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lica.xlsx"));
    {
        XlsxWriter w(path);
        XlsxSheet& s = w.addSheet(QStringLiteral("Lica"));
        s.write(QStringLiteral("A1"), QStringLiteral("Naslov iznad"));
        DatasetSheetOptions o;
        o.firstRow = 2;
        // The result is the row after the last record: first row 2, one for the headings, three
        // records, 6 in all.
        EXPECT_EQ(writeDataset(s, ds, o), 6);
        w.save();
    }
    // Writing walks through the records but puts the cursor back on the last one, number 2 counted
    // from zero.
    EXPECT_EQ(ds.recNo(), 2);

    const SheetTable t = Workbook::open(path).table(0, false);
    ASSERT_EQ(t.rows.size(), 6);
    EXPECT_EQ(t.rows[2], (QVariantList{QStringLiteral("Prezime i ime"), QStringLiteral("Iznos"),
                                       QStringLiteral("Broj"), QStringLiteral("Datum")}));
    // Broj is an integer in the database but comes back as a double, hence 7.0.
    EXPECT_EQ(t.rows[3], (QVariantList{QStringLiteral("Đorđe Čačić"), 1234.5, 7.0, QDate(2024, 2, 29)}));
    EXPECT_EQ(t.rows[4], (QVariantList{QStringLiteral("Šćepan Žižić"), QVariant(), QVariant(), QVariant()}));
    EXPECT_EQ(t.rows[5], (QVariantList{QStringLiteral("Ana"), -0.125, 0.0, QDate(1999, 12, 31)}));

    const QByteArray sheet = ZipPackage::read(path).part(QStringLiteral("xl/worksheets/sheet1.xml"));
    // The split counts the rows above A4: title, empty row and headings.
    EXPECT_TRUE(sheet.contains("<pane ySplit=\"3\" topLeftCell=\"A4\" activePane=\"bottomLeft\" state=\"frozen\"/>"))
        << sheet.constData();
    EXPECT_TRUE(sheet.contains("<autoFilter ref=\"A3:D6\"/>"));
    // The display width of 30 plus 1.7109375. The second form accepts any number of decimals after
    // 31.7.
    EXPECT_TRUE(sheet.contains("width=\"31.7109375\"") || sheet.contains("width=\"31.7"));
    const QByteArray styles = ZipPackage::read(path).part(QStringLiteral("xl/styles.xml"));
    // The format shows two decimals, while the cell keeps the full value: -0.125 was read back
    // unrounded above.
    EXPECT_TRUE(styles.contains("formatCode=\"#,##0.00\""));
    EXPECT_TRUE(styles.contains("formatCode=\"dd.mm.yyyy\""));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
