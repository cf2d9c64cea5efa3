// A list read a screen at a time: the first screen comes with LIMIT, the
// next ones after the last row read. Scrolled to its end, it shows every
// row of the whole result once, in the whole result's order, whatever the
// order (text with and without a sort key, numbers with NULLs, descending,
// ties broken by the key), and rows posted meanwhile are not shown twice.

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SortKeys.h"
#include "platform/db/SqlLiteral.h"
#include "testutil/TestDb.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

const QString kDatabase = QStringLiteral("brenvik_test_dataset_screens");
const QString kTable = QStringLiteral("ekrani");

class DatasetScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        testutil::openScratch(dbs_, c_, kDatabase, QString());
        c_.setAutoCommit(true);
        c_.exec(QStringLiteral(
            "create table ekrani (Record int not null auto_increment primary key, Naziv varchar(60) null,"
            " Grad varchar(30) null, Iznos double(15,3) null, Datum date null,"
            " NazivKljuc varbinary(60) as (weight_string(convert(cast(`Naziv` as binary) using cp1250)"
            " collate cp1250_croatian_ci)) virtual invisible, key idx_ekrani_naziv_kljuc (NazivKljuc))"
            " engine=InnoDB default charset=latin1"));
        db::registerSortKey(kTable, QStringLiteral("Naziv"), QStringLiteral("NazivKljuc"));
        // Serbian letters, repeated names and cities, NULLs, trailing blanks.
        const QStringList names = {u"Čačak"_s, u"čačak"_s,  u"Cacak"_s, u"Ćuprija"_s, u"Šabac"_s,
                                   u"sabac"_s, u"Šabac"_s,  u"Dž"_s,    u"Dz"_s,      u"D"_s,
                                   u"Zebra"_s, u"Žabalj"_s, u"ab"_s,    u"ab "_s,     QString(),
                                   u"O'Brien"_s, u"Šabac"_s};
        const QStringList cities = {u"Niš"_s, u"Novi Sad"_s, QString(), u"Čačak"_s};
        for (int i = 0; i < 3; ++i)
            for (int n = 0; n < names.size(); ++n) {
                const int k = i * static_cast<int>(names.size()) + n;
                c_.exec(QStringLiteral("insert into ekrani (Naziv, Grad, Iznos, Datum) values (%1, %2, %3, %4)")
                            .arg(db::sql::value(names[n].isNull() ? QVariant() : QVariant(names[n])),
                                 db::sql::value(cities[k % cities.size()].isNull() ? QVariant()
                                                                                    : QVariant(cities[k % cities.size()])),
                                 k % 5 == 0 ? QStringLiteral("NULL") : QString::number((k * 37) % 11 * 2.5),
                                 k % 7 == 0 ? QStringLiteral("NULL")
                                            : db::sql::date(QDate(2024, 1, 1).addDays((k * 13) % 9))));
            }
    }

    /// The keys of the rows in the dataset's order, each row reached by
    /// next() from the first (a screen read whenever the held rows end).
    static QList<int> walk(db::Dataset& d)
    {
        QList<int> keys;
        for (d.first(); !d.eof(); d.next())
            keys << d.field(QStringLiteral("Record")).asInteger();
        return keys;
    }

    /// The whole result with the key as the last order, read at once.
    QList<int> whole(const QString& filter, const QString& sort)
    {
        db::TableDataset d(c_, QStringLiteral("Sve"), kTable);
        d.setFilter(filter);
        d.setSortFields(sort.isEmpty() ? QStringLiteral("Record") : sort + QStringLiteral(", Record"));
        d.open();
        return walk(d);
    }

    int count() { return c_.scalar(QStringLiteral("select count(*) from ekrani")).toInt(); }

    /// A row added and a held row renamed while screens are still to read,
    /// a row deleted by another workstation meanwhile: scrolled to the end,
    /// the list in `sort` shows each row once.
    void postBeforeTheirScreens(const QString& sort);

    testutil::ScratchDatabases dbs_;
    db::Connection c_;
};

TEST_F(DatasetScreens, ScrolledToItsEndAListShowsEveryRowOnceInTheWholeResultsOrder)
{
    const char* sorts[] = {"",           "Naziv",        "Naziv desc",       "Grad, Naziv", "Grad desc, Iznos",
                           "Iznos desc", "Iznos, Datum", "Datum desc, Naziv", "Record desc"};
    const char* filters[] = {"", "Naziv = 'ša*'", "Iznos > 5 or Grad = 'č*'"};
    for (const char* filter : filters)
        for (const char* sort : sorts)
            for (const int screen : {1, 4, 7}) {
                SCOPED_TRACE(QStringLiteral("filter [%1] sort [%2] screen %3")
                                 .arg(QString::fromUtf8(filter), QString::fromUtf8(sort))
                                 .arg(screen)
                                 .toStdString());
                const QList<int> expected = whole(QString::fromUtf8(filter), QString::fromUtf8(sort));
                ASSERT_FALSE(expected.isEmpty());
                db::TableDataset d(c_, QStringLiteral("Ekrani"), kTable);
                d.setScreenRows(screen);
                d.setFilter(QString::fromUtf8(filter));
                d.setSortFields(QString::fromUtf8(sort));
                d.open();
                EXPECT_EQ(d.fetchedCount(), std::min<int>(screen, static_cast<int>(expected.size())))
                    << "the open reads one screen";
                EXPECT_EQ(walk(d), expected);
                EXPECT_FALSE(d.moreScreens());

                // The same list scrolled as a grid does it, screen by screen.
                d.close();
                d.open();
                while (d.moreScreens())
                    d.fetchScreen();
                QList<int> scrolled;
                for (int i = 0; i < d.fetchedCount(); ++i)
                    scrolled << d.valueAt(i, d.field(QStringLiteral("Record")).index()).toInt();
                EXPECT_EQ(scrolled, expected);
            }
}

TEST_F(DatasetScreens, RowsPostedBeforeTheirScreenIsReadAreShownOnce)
{
    // The key last, and the key first (the rows after a screen then are
    // those of the smaller keys; the posted rows are still left out by key).
    for (const char* sort : {"Naziv", "Record desc, Naziv"}) {
        SCOPED_TRACE(sort);
        postBeforeTheirScreens(QString::fromUtf8(sort));
    }
}

void DatasetScreens::postBeforeTheirScreens(const QString& sort)
{
    db::TableDataset d(c_, QStringLiteral("Ekrani"), kTable);
    d.setScreenRows(5);
    d.setSortFields(sort);
    d.open();
    ASSERT_TRUE(d.moreScreens());
    // A new row that sorts among the rows not read yet, and a held row
    // renamed to sort after them.
    d.append();
    d.field(QStringLiteral("Naziv")).setValue(u"Ivanjica"_s);
    d.post();
    const int added = d.field(QStringLiteral("Record")).asInteger();
    d.first();
    const int renamed = d.field(QStringLiteral("Record")).asInteger();
    d.edit();
    d.field(QStringLiteral("Naziv")).setValue(u"Šid"_s);
    d.post();
    // A row another workstation deletes meanwhile is simply not read.
    c_.exec(QStringLiteral("delete from ekrani where Naziv='Zebra' limit 1"));

    const QList<int> keys = walk(d);
    EXPECT_EQ(keys.size(), count());
    EXPECT_EQ(QSet<int>(keys.begin(), keys.end()).size(), keys.size()) << "no row twice";
    EXPECT_EQ(keys.count(added), 1);
    EXPECT_EQ(keys.count(renamed), 1);

    // Read again, every row in its place.
    d.close();
    d.open();
    EXPECT_EQ(walk(d), whole(QString(), sort));
}

TEST_F(DatasetScreens, ARefreshKeepsTheRowsHeldAndTheCurrentRow)
{
    db::TableDataset d(c_, QStringLiteral("Ekrani"), kTable);
    d.setScreenRows(4);
    d.setSortFields(QStringLiteral("Naziv"));
    d.open();
    d.setRecNo(9); // three screens held
    const int current = d.field(QStringLiteral("Record")).asInteger();
    const int held = d.fetchedCount();
    ASSERT_EQ(held, 12);
    d.refresh();
    EXPECT_EQ(d.fetchedCount(), held);
    EXPECT_EQ(d.field(QStringLiteral("Record")).asInteger(), current);
    EXPECT_TRUE(d.moreScreens());
    EXPECT_EQ(d.recordCount(), count()) << "a count reads the rest";
    EXPECT_FALSE(d.moreScreens());
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
