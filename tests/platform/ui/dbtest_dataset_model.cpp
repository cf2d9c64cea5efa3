// The grid model over a dataset: its shape follows the dataset through open,
// filter, insert and delete, and it passes Qt's model consistency checks.

#include "platform/db/Dataset.h"
#include "platform/ui/DatasetModel.h"
#include "testutil/TestDb.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace BRENVIK_UNITY_ID {

// The application, a scratch database with one table `t`, and a connection.
class DatasetModel : public ::testing::Test {
protected:
    // The database has to exist before the connection that names it is opened. The scripts passed
    // in end with a commit, so a later rollback undoes only what the test itself changed.
    void createTable(const QString& script)
    {
        dbs.create(QStringLiteral("brenvik_test_model"), QString());
        conn.setParams(testutil::serverParams(QStringLiteral("brenvik_test_model")));
        conn.connect();
        testutil::runScript(conn, script);
    }

    // Members are built in this order and destroyed in reverse: argc exists before the application
    // that refers to it, and the connection goes before the scratch databases.
    int argc = 0;
    QCoreApplication app{argc, nullptr};
    testutil::ScratchDatabases dbs;
    db::Connection conn;
};

// Takes one model through open, reopen, insert, cancel, filter and delete, comparing its shape
// with the dataset after each step, while the tester listens to every signal.
TEST_F(DatasetModel, FollowsTheDataset)
{
    createTable(QStringLiteral(
        "create table t (Record int auto_increment primary key, Naziv varchar(20) not null, Iznos double(15,3));"
        "insert into t (Naziv, Iznos) values ('Šabac', 1234.5), ('Niš', 2); commit;"));

    db::TableDataset ds(conn, QStringLiteral("MyT"), QStringLiteral("t"));
    ui::DatasetModel model(&ds);
    // In Fatal mode the first broken rule of the model contract aborts the run, so the failing
    // step is the last one executed.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);

    ds.open();
    ds.field(QStringLiteral("Record")).visible = false;
    ds.field(QStringLiteral("Naziv")).setDisplayLabel(QStringLiteral("Naziv mesta"));
    // The hidden column and the new label are set on the open dataset and must survive both a
    // refresh and a close with a new open.
    ds.refresh();
    ds.close();
    ds.open();
    ASSERT_EQ(model.rowCount(), 2);
    // The table has three columns, but Record is hidden, so model column 0 is Naziv and column 1
    // is Iznos.
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Naziv mesta"));
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("Šabac"));
    // An amount column reads as an amount.
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("1.234,50"));

    // The new record is not posted, yet it already counts as a row: it appears at index 2 with the
    // text typed so far, and cancel takes it away again.
    ds.append();
    ds.field(QStringLiteral("Naziv")).setAsString(QStringLiteral("Čačak"));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), QStringLiteral("Čačak"));
    ds.cancel();
    EXPECT_EQ(model.rowCount(), 2);

    // The filter is written in lower case and still finds "Niš", so the comparison ignores case.
    ds.setFilter(QStringLiteral("Naziv = 'niš'"));
    EXPECT_EQ(model.rowCount(), 1);
    model.setCurrentRow(0);
    ds.remove();
    EXPECT_EQ(model.rowCount(), 0);
    // The delete was not committed, so the rollback brings the row back to the table. That is why
    // two rows are expected at the end.
    conn.rollback();

    // While controls are disabled the model must not follow: the filter is gone, but the count
    // stays 0 until enableControls lets it catch up in one go.
    ds.disableControls();
    ds.setFilter(QString());
    EXPECT_EQ(model.rowCount(), 0);
    ds.enableControls();
    EXPECT_EQ(model.rowCount(), 2);
}

// Checks that open returns with part of the 20,000 rows, that the event loop brings in the others,
// and that the model announces them as inserted rows.
TEST_F(DatasetModel, ShowsTheFirstRowsAtOnceAndTheRestAsItArrives)
{
    createTable(QStringLiteral(
        "create table t (Record int auto_increment primary key, Naziv varchar(20) not null);"
        "insert into t (Naziv) select concat('Red ', seq) from seq_1_to_20000; commit;"));

    db::TableDataset ds(conn, QStringLiteral("MyT"), QStringLiteral("t"));
    ui::DatasetModel model(&ds);
    // Warning mode only logs a broken rule, so the test runs on to its own checks.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    int inserted = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
        // Both ends of the range are included: rows 100 to 199 are 199 - 100 + 1 = 100 rows.
        inserted += last - first + 1;
    });

    ds.open();
    const int first = model.rowCount();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 20000) << "the view waited for the whole result";
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("Red 1"));
    EXPECT_TRUE(model.canFetchMore({}));

    // The rest follows between paints, without anyone asking for it.
    while (model.rowCount() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Every row after the first part must have been announced. If open delivered 500, the signals
    // have to add up to 19,500; rows that merely raised rowCount would leave a view unaware of
    // them.
    EXPECT_EQ(inserted, 20000 - first);
    EXPECT_FALSE(model.canFetchMore({}));
    // Record is visible in this test, so Naziv is column 1, and index 19999 is the last row.
    EXPECT_EQ(model.data(model.index(19999, 1)).toString(), QStringLiteral("Red 20000"));

    // A count asked for by code while rows still arrive reaches the view too.
    ds.refresh();
    // The next check means something only if rows are still missing here, so the test stops if the
    // refresh has already delivered them all.
    ASSERT_LT(model.rowCount(), 20000);
    // Counting makes the dataset read to the end. The model must have the rows right afterwards,
    // without a turn of the event loop in between.
    EXPECT_EQ(ds.recordCount(), 20000);
    EXPECT_EQ(model.rowCount(), 20000);
}

TEST_F(DatasetModel, AListReadAScreenAtATimeReadsTheNextScreenWhenTheViewAsks)
{
    // The names run from "Red 999" down to "Red 750" while the key goes up, so key order and name
    // order are opposite. All numbers have three digits, so sorting them as text gives numeric
    // order.
    createTable(QStringLiteral(
        "create table t (Record int auto_increment primary key, Naziv varchar(20) not null);"
        "insert into t (Naziv) select concat('Red ', 1000 - seq) from seq_1_to_250; commit;"));

    db::TableDataset ds(conn, QStringLiteral("MyT"), QStringLiteral("t"));
    ds.setScreenRows(100);
    ds.setSortFields(QStringLiteral("Naziv"));
    ui::DatasetModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    ds.open();
    EXPECT_EQ(model.rowCount(), 100);
    // Nothing more comes until the view asks (it does at the end of its rows).
    QCoreApplication::processEvents();
    // Unlike the previous test, processing events must not bring rows here; only fetchMore does.
    EXPECT_EQ(model.rowCount(), 100);
    QStringList shown;
    // With 100 rows on a screen, the remaining 150 do not fit in one more screen, so the loop also
    // covers a last one that is only partly filled.
    while (model.canFetchMore({}))
        model.fetchMore({});
    ASSERT_EQ(model.rowCount(), 250);
    for (int r = 0; r < model.rowCount(); ++r)
        shown << model.data(model.index(r, 1)).toString();
    QStringList expected;
    for (int n = 750; n < 1000; ++n)
        expected << QStringLiteral("Red %1").arg(n);
    // Comparing the whole list catches a row skipped or repeated where two screens meet, which the
    // count of 250 alone might not.
    EXPECT_EQ(shown, expected);
}

// Plays a view that calls fetchMore from within its modelReset handler, and counts the insertions
// announced before that handler has finished.
TEST_F(DatasetModel, RowsAskedForWhileTheResetIsToldArriveAfterIt)
{
    // A view or checker that hears of the reset asks for more rows at once;
    // rows inserted before the reset is over break the model's contract.
    createTable(QStringLiteral(
        "create table t (Record int auto_increment primary key, Naziv varchar(20) not null);"
        "insert into t (Naziv) select concat('Red ', seq) from seq_1_to_20000; commit;"));

    db::TableDataset ds(conn, QStringLiteral("MyT"), QStringLiteral("t"));
    ui::DatasetModel model(&ds);
    bool insideReset = false;
    int insertedInsideReset = 0;
    QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset, [&] { insideReset = true; });
    // The flag is lowered only at the end of the handler, so rows that fetchMore inserted at once
    // would be counted. The wait gives the server time to have such rows ready; without it the
    // check could pass merely because none had arrived.
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] {
        QThread::msleep(300); // more rows are there to be read
        if (model.canFetchMore({}))
            model.fetchMore({});
        insideReset = false;
    });
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, [&] {
        if (insideReset)
            ++insertedInsideReset;
    });
    // The reset is provoked in two ways: the empty entry stands for the first open, the other one
    // filters the dataset that is already open.
    for (const QString& filter : {QString(), QStringLiteral("Record > 10")}) {
        if (filter.isEmpty())
            ds.open();
        else
            ds.setFilter(filter);
        EXPECT_EQ(insertedInsideReset, 0);
        // The condition drops the keys 1 to 10, which leaves 20000 - 10 = 19990 rows.
        const int all = filter.isEmpty() ? 20000 : 19990;
        while (model.rowCount() < all)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        EXPECT_EQ(model.rowCount(), all);
    }
}

// Counts resets step by step. Steps that change the set of rows or open and close the dataset may
// cost one reset each, while editing and posting an existing record must do with dataChanged.
TEST_F(DatasetModel, AnOpenLaysTheGridOutOnceAndEditingRepaintsOnlyItsRecord)
{
    createTable(QStringLiteral(
        "create table t (Record int auto_increment primary key, Naziv varchar(20) not null);"
        "insert into t (Naziv) values ('Kraljevo'), ('Niš'); commit;"));

    // The table's dataset under a grid model, checked by Qt's tester.
    struct Grid {
        // The dataset is declared before the model and the tester, so it is built first and
        // destroyed last; the other two hold pointers into it.
        explicit Grid(db::Connection& c)
            : ds(c, QStringLiteral("MyT"), QStringLiteral("t"))
        {
        }
        db::TableDataset ds;
        ui::DatasetModel model{&ds};
        QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    } grid(conn);
    db::TableDataset& ds = grid.ds;
    ui::DatasetModel& model = grid.model;
    int resets = 0;
    QList<int> changedRows;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    // Only the first row of the changed range is noted, which is enough for a change within one
    // record.
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex&) { changedRows << from.row(); });

    const struct {
        const char* step;
        std::function<void()> act;
        int resets;
    } cases[] = {
        {"open", [&] { ds.open(); }, 1},
        {"edit", [&] { ds.next(); ds.edit(); }, 0},
        {"post", [&] {
             ds.field(QStringLiteral("Naziv")).setAsString(QStringLiteral("Čačak"));
             ds.post();
         }, 0},
        {"insert", [&] { ds.append(); }, 1},
        {"cancelled insert", [&] { ds.cancel(); }, 1},
        {"close", [&] { ds.close(); }, 1},
        {"reopen", [&] { ds.open(); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // The counter starts again for each step, whereas changedRows collects over all of them
        // and is looked at after the loop.
        resets = 0;
        c.act();
        EXPECT_EQ(resets, c.resets);
    }
    // The edited record was repainted where it stands, and shows what was saved.
    EXPECT_TRUE(changedRows.contains(1));
    ASSERT_EQ(model.rowCount(), 2);
    // The dataset was closed and opened again in the meantime, so this text was read back from the
    // table and is not left over from the edit. It was not committed, but the same connection sees
    // it.
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("Čačak"));
    conn.rollback();
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
