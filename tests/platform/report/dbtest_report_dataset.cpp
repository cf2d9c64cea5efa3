// A report over server datasets: 10,000 ledger-like rows grouped by account,
// with group totals that agree with the server's SUM, page totals and page
// numbers, written to PDF; and a sub-detail band over a detail dataset
// linked to its master.

#include "platform/db/Dataset.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportLayoutEngine.h"
#include "platform/report/ValueFormat.h"
#include "testutil/TestDb.h"

#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace report;

namespace {

// Fills scratch tables on a database server, lays out reports over datasets and compares the
// printed text with figures worked out separately. The first test gets its group totals from the
// server and its page totals by adding up the printed amounts. The second checks which detail rows
// print under which master row. Datasets are opened before the layout runs, and the definitions
// point to sources that must outlive it.
QString money(double v) { return formatValue(v, QStringLiteral("#,##0.00")); }

// Turns printed money back into a number: "1.234,25" becomes 1234.25. The dots must go first,
// because once the comma has become a dot it would be removed with them.
double parseMoney(QString s)
{
    s.remove(u'.');
    s.replace(u',', u'.');
    return s.toDouble();
}

} // namespace

TEST(ReportDataset, TenThousandRowsFromTheServer)
{
    int argc = 0;
    // Qt allows one application object at a time. As a local it is gone when the test ends, so the
    // next test can create its own.
    QGuiApplication app(argc, nullptr);
    // Declared before the connection, so the connection is destroyed first.
    testutil::ScratchDatabases dbs;
    dbs.create(QStringLiteral("brenvik_test_report"), QString());
    db::Connection conn;
    conn.setParams(testutil::serverParams(QStringLiteral("brenvik_test_report")));
    conn.connect();
    // seq div 700 runs from 0 to 14, giving accounts 400 to 414: 699 rows in the first, 201 in the
    // last and 700 in the others. All amounts end in .25, which a double holds exactly, so sums
    // can be compared as text without rounding differences.
    testutil::runScript(conn, QStringLiteral(
        "create table stavke (Record int auto_increment primary key, Konto varchar(6) not null,"
        " Opis varchar(40) not null, Iznos double(15,3) not null);"
        "insert into stavke (Konto, Opis, Iznos) select concat('4', lpad(seq div 700, 2, '0')),"
        " concat('Stavka ', seq, ' Šabac'), (seq mod 997) + 0.25 from seq_1_to_10000;"
        "commit;"));

    // Sorting by Konto keeps each account's rows together; otherwise a group would start again
    // whenever the account changed.
    db::QueryDataset ds(conn, QStringLiteral("Stavke"),
                        {QStringLiteral("select Record, Konto, Opis, Iznos from stavke order by Konto, Record")});
    ds.open();
    DatasetSource source(ds);

    ReportDefinition def;
    def.source = &source;
    def.title = QStringLiteral("Stavke");
    def.columnHeader.height = 6;
    def.columnHeader.addLabel({0, 0, 20, 6}, QStringLiteral("Konto"));
    Group& g = def.addGroup(QStringLiteral("konto"), fieldValue(QStringLiteral("Konto")));
    g.header.height = 6;
    g.header.addField({0, 0, 20, 6}, QStringLiteral("Konto")).named("gh");
    g.footer.height = 6;
    g.footer.addField({0, 0, 20, 6}, QStringLiteral("Konto")).named("gfKonto");
    // The total is referred to by name and is only defined further down with addSum, so both
    // places must spell "gsum" alike.
    g.footer.addTotal({150, 0, 40, 6}, QStringLiteral("gsum"), QStringLiteral("#,##0.00")).named("gf");
    def.detail.height = 5;
    def.detail.addField({0, 0, 20, 5}, QStringLiteral("Record")).named("rec");
    def.detail.addField({20, 0, 100, 5}, QStringLiteral("Opis"));
    def.detail.addField({150, 0, 40, 5}, QStringLiteral("Iznos"), QStringLiteral("#,##0.00")).named("iznos");
    // A group total needs the name of the group that resets it. The page total below names none
    // and starts again on each page.
    def.addSum(QStringLiteral("gsum"), RunningTotal::Reset::Group, fieldValue(QStringLiteral("Iznos")), QStringLiteral("konto"));
    def.addSum(QStringLiteral("strana"), RunningTotal::Reset::Page, fieldValue(QStringLiteral("Iznos")));
    def.pageFooter.height = 8;
    def.pageFooter.addTotal({150, 0, 40, 5}, QStringLiteral("strana"), QStringLiteral("#,##0.00")).named("pageTotal");
    // %1 is the page number and %2 the page count, which is known only once all rows are laid out.
    def.pageFooter.addPageNumber({0, 0, 60, 5}, QStringLiteral("Strana %1 od %2")).named("pageNo");

    const PageDocument doc = ReportLayoutEngine().run(def);

    // Group totals as the server sums them.
    QMap<QString, QString> expected;
    // The server's sums go through the same money() format as the report, so the two maps compare
    // as printed text.
    const db::ResultSet rs = conn.query(QStringLiteral("select Konto, sum(Iznos) from stavke group by Konto"));
    for (const auto& row : rs.rows)
        expected.insert(row.at(0).toString(), money(row.at(1).toDouble()));
    ASSERT_EQ(expected.size(), 15);

    QMap<QString, QString> printed;
    int records = 0;
    for (int i = 0; i < doc.pageCount(); ++i) {
        const Page& p = doc.page(i);
        double pageSum = 0;
        // Adds up what was actually printed on this page. Two decimals lose nothing here, since
        // the amounts are all quarters.
        for (const PagePrimitive* a : p.named("iznos"))
            pageSum += parseMoney(a->text);
        records += static_cast<int>(p.named("iznos").size());
        ASSERT_EQ(p.named("pageTotal").at(0)->text, money(pageSum)) << "page " << i + 1;
        ASSERT_EQ(p.named("pageNo").at(0)->text, QStringLiteral("Strana %1 od %2").arg(i + 1).arg(doc.pageCount()));
        const auto konta = p.named("gfKonto");
        const auto sums = p.named("gf");
        // Account and total sit in the same footer band, so equal indexes belong together. A group
        // may run over several pages, but its footer comes at its end, so its total must survive
        // page breaks.
        for (size_t k = 0; k < konta.size(); ++k)
            printed.insert(konta[k]->text, sums[k]->text);
    }
    // Shows that no row was lost or printed twice at a page break.
    EXPECT_EQ(records, 10000);
    EXPECT_EQ(printed, expected);

    QTemporaryDir dir;
    writePdf(doc, dir.filePath(QStringLiteral("stavke.pdf")));
    QFile f(dir.filePath(QStringLiteral("stavke.pdf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Checks only the file signature, not the content of the pages.
    EXPECT_TRUE(f.read(4) == "%PDF");
}

TEST(ReportDataset, SubDetailFollowsALinkedDetailDataset)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    testutil::ScratchDatabases dbs;
    dbs.create(QStringLiteral("brenvik_test_report"), QString());
    db::Connection conn;
    conn.setParams(testutil::serverParams(QStringLiteral("brenvik_test_report")));
    conn.connect();
    // Nalog 2 has no detail rows on purpose of the expected lines below; RecGla holds the Record
    // of the master row.
    testutil::runScript(conn, QStringLiteral(
        "create table glava (Record int auto_increment primary key, Naziv varchar(20) not null);"
        "create table stavka (Record int auto_increment primary key, RecGla int not null, Opis varchar(20) not null);"
        "insert into glava (Naziv) values ('Nalog 1'), ('Nalog 2'), ('Nalog 3');"
        "insert into stavka (RecGla, Opis) values (1, 'a'), (1, 'b'), (3, 'c');"
        "commit;"));
    db::TableDataset master(conn, QStringLiteral("Glava"), QStringLiteral("glava"));
    db::TableDataset detail(conn, QStringLiteral("Stavka"), QStringLiteral("stavka"));
    // Fixes the order of the detail rows, so that "a" prints before "b".
    detail.setSortFields(QStringLiteral("Record"));
    master.open();
    // The detail's own field comes first, then the master's field it must equal. The link is set
    // before the detail is opened.
    detail.setMaster(&master, QStringLiteral("RecGla"), QStringLiteral("Record"));
    detail.open();
    DatasetSource masterSource(master);
    DatasetSource detailSource(detail);

    ReportDefinition def;
    def.source = &masterSource;
    def.detail.height = 6;
    def.detail.addField({0, 0, 40, 6}, QStringLiteral("Naziv"));
    SubDetail& sub = def.addSubDetail(detailSource);
    sub.band.height = 5;
    // The field needs its own source because the report's main source is glava, which has no Opis
    // column.
    sub.band.addField({10, 0, 40, 5}, QStringLiteral("Opis")).source = &detailSource;
    sub.footer.height = 5;
    sub.footer.addLabel({10, 0, 40, 5}, QStringLiteral("--"));

    const PageDocument doc = ReportLayoutEngine().run(def);
    ASSERT_EQ(doc.pageCount(), 1);
    // Nalog 1 prints a, b and the footer, Nalog 3 prints c and the footer. Nalog 2 stands alone:
    // without detail rows the sub-detail footer is left out too.
    EXPECT_EQ(doc.page(0).lines(), (QStringList{"Nalog 1", "a", "b", "--", "Nalog 2", "Nalog 3", "c", "--"}));
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
