// Reading the older .xls workbooks through FreeXL, with the fixture that
// fixtures/make_xls.py writes record by record: sheet names, shared strings
// with Serbian letters, numbers of both encodings, dates by format, empty
// cells and rows, header and no-header tables, and damaged files.

#include "platform/office/OfficeError.h"
#include "platform/office/Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "testutil/TestPaths.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace office;

namespace {

QString fixture()
{
    return testutil::testFile(QStringLiteral("platform/office/fixtures/partneri.xls"));
}

TEST(XlsReader, ReadsSheetsAsTables)
{
    const Workbook wb = Workbook::open(fixture());
    EXPECT_EQ(wb.sheetNames(),
              (QStringList{QStringLiteral("Partneri"), QStringLiteral("Šifre"), QStringLiteral("Veliki")}));

    const SheetTable t = wb.table(QStringLiteral("Partneri$"));
    EXPECT_EQ(t.columns, (QStringList{QStringLiteral("Šifra"), QStringLiteral("Naziv"), QStringLiteral("PIB"),
                                      QStringLiteral("Datum"), QStringLiteral("Aktivan"), QStringLiteral("Iznos")}));
    ASSERT_EQ(t.rows.size(), 4);
    const QVariantList& a = t.rows[0];
    EXPECT_EQ(a[0], QVariant(QStringLiteral("001"))); // a text stays text, leading zeros and all
    EXPECT_EQ(a[1].toString(), QStringLiteral("Čačak promet doo"));
    EXPECT_EQ(a[2], QVariant(100123456.0));
    EXPECT_EQ(a[3], QVariant(QDate(2024, 2, 29)));
    EXPECT_EQ(a[4].toDouble(), 1.0); // FreeXL gives booleans as numbers
    EXPECT_EQ(a[5], QVariant(12.5)); // an RK number scaled by 100

    const QVariantList& b = t.rows[1];
    EXPECT_EQ(b[1].toString(), QStringLiteral("Đurđevac ćilim žšđ"));
    EXPECT_TRUE(b[2].isNull());
    EXPECT_TRUE(b[3].isNull());
    EXPECT_EQ(b[5], QVariant(-3.25));
    for (const QVariant& v : t.rows[2])
        EXPECT_TRUE(v.isNull());
    EXPECT_EQ(t.rows[3][0].toString(), QStringLiteral("003"));

    const SheetTable raw = wb.table(0, false);
    EXPECT_EQ(raw.columns.first(), QStringLiteral("F1"));
    ASSERT_EQ(raw.rows.size(), 5);
    EXPECT_EQ(raw.rows[0][0].toString(), QStringLiteral("Šifra"));

    const SheetTable big = wb.table(QStringLiteral("veliki"), false);
    ASSERT_EQ(big.rows.size(), 200);
    EXPECT_EQ(big.rows.last().first(), QVariant(200.0));
}

TEST(XlsReader, DamagedFilesGiveClearErrors)
{
    QFile f(fixture());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile out(dir.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return out.fileName();
    };
    QByteArray badFat = good;
    badFat.replace(good.size() - 512, 512, QByteArray(512, '\xEE'));
    QByteArray badStream = good;
    badStream.replace(512, 64, QByteArray(64, '\x11')); // the globals' BOF and first records
    for (const QString& path : {write(QStringLiteral("pola.xls"), good.left(good.size() / 2)),
                                write(QStringLiteral("fat.xls"), badFat),
                                write(QStringLiteral("bof.xls"), badStream)}) {
        SCOPED_TRACE(path.toStdString());
        try {
            Workbook::open(path);
            ADD_FAILURE() << "opened";
        } catch (const OfficeError& e) {
            EXPECT_EQ(e.kind(), OfficeError::Kind::Malformed) << e.what();
        }
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
