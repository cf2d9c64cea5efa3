// The grid model over a dataset: its shape follows the dataset through open,
// filter, insert and delete, and it passes Qt's model consistency checks.

#include "platform/db/Dataset.h"
#include "platform/ui/DatasetModel.h"
#include "testutil/TestDb.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(DatasetModel, FollowsTheDataset)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    testutil::ScratchDatabases dbs;
    dbs.create(QStringLiteral("brenvik_test_model"), QString());
    db::Connection conn;
    conn.setParams(testutil::serverParams(QStringLiteral("brenvik_test_model")));
    conn.connect();
    testutil::runScript(conn, QStringLiteral(
        "create table t (Record int auto_increment primary key, Naziv varchar(20) not null, Iznos double(15,3));"
        "insert into t (Naziv, Iznos) values ('Šabac', 1234.5), ('Niš', 2); commit;"));

    db::TableDataset ds(conn, QStringLiteral("MyT"), QStringLiteral("t"));
    ui::DatasetModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);

    ds.open();
    ds.field(QStringLiteral("Record")).visible = false;
    ds.field(QStringLiteral("Naziv")).setDisplayLabel(QStringLiteral("Naziv mesta"));
    ds.refresh();
    ds.close();
    ds.open();
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Naziv mesta"));
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("Šabac"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("1234,5"));

    ds.append();
    ds.field(QStringLiteral("Naziv")).setAsString(QStringLiteral("Čačak"));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), QStringLiteral("Čačak"));
    ds.cancel();
    EXPECT_EQ(model.rowCount(), 2);

    ds.setFilter(QStringLiteral("Naziv = 'niš'"));
    EXPECT_EQ(model.rowCount(), 1);
    model.setCurrentRow(0);
    ds.remove();
    EXPECT_EQ(model.rowCount(), 0);
    conn.rollback();

    ds.disableControls();
    ds.setFilter(QString());
    EXPECT_EQ(model.rowCount(), 0);
    ds.enableControls();
    EXPECT_EQ(model.rowCount(), 2);
}
