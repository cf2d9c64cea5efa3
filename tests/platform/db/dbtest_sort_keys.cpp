// Sort keys of text columns (a generated column of the text weighed as code
// page 1250 in Croatian order, with an index): a table dataset that sorts
// and searches such a column gets the rows and the order the exact
// comparison as code page 1250 gives, reads a narrow search through the
// key's index, and opens as before on a table that lacks the key.

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SortKeys.h"
#include "platform/db/SqlLiteral.h"
#include "testutil/TestDb.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

const QString kDatabase = QStringLiteral("brenvik_test_sort_keys");

const char* kKeyed = "create table %1 (Record int not null auto_increment primary key, Naziv varchar(60) null,"
                     " NazivKljuc varbinary(60) as (weight_string(convert(cast(`Naziv` as binary) using cp1250)"
                     " collate cp1250_croatian_ci)) virtual invisible, key idx_%1_kljuc (NazivKljuc))"
                     " engine=InnoDB default charset=latin1";
const char* kPlain = "create table %1 (Record int not null auto_increment primary key, Naziv varchar(60) null)"
                     " engine=InnoDB default charset=latin1";

class SortKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        testutil::openScratch(dbs_, c_, kDatabase, QString());
        c_.setAutoCommit(true);
        c_.exec(QString::fromLatin1(kKeyed).arg(QStringLiteral("skljucem")));
        c_.exec(QString::fromLatin1(kPlain).arg(QStringLiteral("bezkljuca")));
        c_.exec(QString::fromLatin1(kPlain).arg(QStringLiteral("bezkolone")));
        db::registerSortKey(QStringLiteral("skljucem"), QStringLiteral("Naziv"), QStringLiteral("NazivKljuc"));
        // Named, but the table lacks the column (a year not brought up to date).
        db::registerSortKey(QStringLiteral("bezkolone"), QStringLiteral("Naziv"), QStringLiteral("NazivKljuc"));
        const QStringList names = {QStringLiteral("Čačak"),  QStringLiteral("čačak 2"), QStringLiteral("Cacak"),
                                   QStringLiteral("Ćuprija"), QStringLiteral("Šabac"),   QStringLiteral("sabac"),
                                   QStringLiteral("šABAC 1"), QStringLiteral("Dž"),      QStringLiteral("Dz"),
                                   QStringLiteral("D"),       QStringLiteral("Zebra"),   QStringLiteral("Žabalj"),
                                   QStringLiteral("100% posto"), QStringLiteral("O'Brien")};
        for (const QString& t : {QStringLiteral("skljucem"), QStringLiteral("bezkljuca"), QStringLiteral("bezkolone")})
            for (const QString& n : names)
                c_.exec(QStringLiteral("insert into ") + t + QStringLiteral(" (Naziv) values (") + db::sql::text(n)
                        + u')');
    }

    /// The names the dataset over `table` holds with `filter`, in its order.
    QStringList names(const QString& table, const QString& filter, const QString& sort)
    {
        db::TableDataset d(c_, QStringLiteral("MyNazivi"), table);
        d.setFilter(filter);
        d.setSortFields(sort);
        d.open();
        QStringList out;
        for (d.first(); !d.eof(); d.next())
            out << d.field(QStringLiteral("Naziv")).asString();
        return out;
    }

    /// The rows the server has read on this session (index look-ups are not rows).
    qint64 rowsRead()
    {
        qint64 sum = 0;
        for (const auto& r : c_.query(QStringLiteral("show session status like 'Handler_read%'")).rows)
            if (r[0].toString() != QStringLiteral("Handler_read_key"))
                sum += r[1].toLongLong();
        return sum;
    }

    testutil::ScratchDatabases dbs_;
    db::Connection c_;
};

TEST_F(SortKeys, SearchesAndOrderAreTheExactComparisonsOnes)
{
    for (const char* filter : {"", "Naziv = 'ša*'", "Naziv like 'čač%'", "Naziv = 'd*'", "Naziv like 'dž%'",
                               "Naziv = 'c*' or Naziv = 'ž*'", "Naziv = '100% *'"}) {
        SCOPED_TRACE(filter);
        const QString f = QString::fromUtf8(filter);
        const QStringList exact = names(QStringLiteral("bezkljuca"), f, QStringLiteral("Naziv, Record"));
        EXPECT_EQ(names(QStringLiteral("skljucem"), f, QStringLiteral("Naziv, Record")), exact);
        EXPECT_EQ(names(QStringLiteral("bezkolone"), f, QStringLiteral("Naziv, Record")), exact)
            << "a table without the key column";
        if (f.isEmpty()) {
            EXPECT_EQ(exact.size(), 14);
        }
    }
    EXPECT_EQ(names(QStringLiteral("skljucem"), QStringLiteral("Naziv = 'ša*'"), QStringLiteral("Record")),
              (QStringList{QStringLiteral("Šabac"), QStringLiteral("šABAC 1")}));
}

TEST_F(SortKeys, ANarrowSearchReadsItsRowsThroughTheKey)
{
    // Beside the 14 names, 20,000 that all begin with "Partner" (whose letters have many
    // spellings as stored), 1,111 of them beginning with "partner 12".
    c_.exec(QStringLiteral("insert into skljucem (Naziv) select concat('Partner ', seq) from seq_1_to_20000"));
    c_.exec(QStringLiteral("analyze table skljucem"));
    const qint64 before = rowsRead();
    const QStringList found = names(QStringLiteral("skljucem"), QStringLiteral("Naziv = 'partner 12*'"), QString());
    const qint64 read = rowsRead() - before;
    EXPECT_EQ(found.size(), 1111);
    EXPECT_LT(read, 3000) << "rows read for 1,111 of 20,000 names";
}

// An equality key (the weights without the trailing blanks) narrows an
// equality with a text to one look-up, and the rows stay the exact
// comparison's: Serbian letters, case and trailing blanks as the collation
// takes them, "Dž" a letter pair and not "Dz".
TEST_F(SortKeys, EqualitiesThroughTheEqualityKeyAreTheExactComparisonsOnes)
{
    c_.exec(QStringLiteral(
        "create table sjednakim (Record int not null auto_increment primary key, Naziv varchar(60) null,"
        " NazivJednako varbinary(60) as (weight_string(convert(cast(rtrim(`Naziv`) as binary) using cp1250)"
        " collate cp1250_croatian_ci)) virtual invisible, key idx_sjednakim (NazivJednako, Record))"
        " engine=InnoDB default charset=latin1"));
    db::registerEqualityKey(QStringLiteral("sjednakim"), QStringLiteral("Naziv"), QStringLiteral("NazivJednako"));
    c_.exec(QStringLiteral("insert into sjednakim (Naziv) select Naziv from bezkljuca order by Record"));
    for (const QString& t : {QStringLiteral("sjednakim"), QStringLiteral("bezkljuca")})
        c_.exec(QStringLiteral("insert into ") + t
                + QStringLiteral(" (Naziv) values ('Šabac  '), ('ŠABAC'), ('Đak'), ('đAK '), ('Dak'), ('DŽ'), (''), ('  '),"
                                 " (null)"));
    for (const char* filter : {"Naziv = 'šabac'", "Naziv = 'ŠABAC  '", "Naziv = 'čačak'", "Naziv = 'Dž'", "Naziv = 'dz'",
                               "Naziv = 'đak'", "Naziv = 'dak'", "Naziv = 'ćuprija'", "Naziv = ''",
                               "Naziv = 'žabalj' or Naziv = 'zebra'", "Naziv = '100% posto'"}) {
        SCOPED_TRACE(filter);
        const QString f = QString::fromUtf8(filter);
        const QStringList exact = names(QStringLiteral("bezkljuca"), f, QStringLiteral("Record"));
        EXPECT_FALSE(exact.isEmpty());
        EXPECT_EQ(names(QStringLiteral("sjednakim"), f, QStringLiteral("Record")), exact);
    }
    EXPECT_EQ(names(QStringLiteral("sjednakim"), QStringLiteral("Naziv = 'šabac'"), QStringLiteral("Record")),
              (QStringList{QStringLiteral("Šabac"), QStringLiteral("Šabac  "), QStringLiteral("ŠABAC")}));

    // One name among 20,000 that begin alike: its rows only are read.
    c_.exec(QStringLiteral("insert into sjednakim (Naziv) select concat('Partner ', seq) from seq_1_to_20000"));
    c_.exec(QStringLiteral("analyze table sjednakim"));
    const qint64 before = rowsRead();
    EXPECT_EQ(names(QStringLiteral("sjednakim"), QStringLiteral("Naziv = 'PARTNER 12345'"), QStringLiteral("Record")),
              QStringList{QStringLiteral("Partner 12345")});
    EXPECT_LT(rowsRead() - before, 20);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
