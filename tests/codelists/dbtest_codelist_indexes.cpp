// The code lists share large tables (every small list of `zaposleni` lives
// beside the firm's partners): their filters must reach their rows through
// an index, not by reading the table. The server's own plan (EXPLAIN) of the
// condition that a dataset sends shows it.

#include "codelists/CodeLists.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/FilterParser.h"
#include "platform/db/SqlLiteral.h"
#include "testutil/TestDb.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

// Builds one scratch database for the whole suite, skews its tables so that each filtered value
// sits beside thousands of other rows, and then asks the server how it reads them. The suite setup
// runs once, before the first test, and each test opens its own connection to the same data. Most
// tests pass a filter through `plan()`, which turns it into SQL and returns the access type and
// index from EXPLAIN. One test opens a real dataset and compares the session's row counter
// instead, and the last checks the collation of the text columns.
const QString kDatabase = QStringLiteral("brenvik_test_list_indexes");

struct Plan {
    QString type; // ALL is a read of the whole table
    // Name of the index the server chose; empty when it chose none, which the tests treat as a
    // failure.
    QString key;
};

class CodeListIndexes : public ::testing::Test {
protected:
    // Order matters: the rows go in first, then ANALYZE, because the optimizer picks an index from
    // the table's statistics. Autocommit makes the rows visible to the connections the tests open
    // later.
    static void SetUpTestSuite()
    {
        scratch_ = new testutil::ScratchDatabases;
        scratch_->create(kDatabase, QStringLiteral("godina.sql"));
        db::Connection c;
        c.setAutoCommit(true);
        c.setParams(testutil::serverParams(kDatabase));
        c.connect();
        // Each table holds many rows of one kind beside a few of every list,
        // as a firm's partners fill `zaposleni`.
        QMap<QString, QSet<QString>> values; // table.column -> the lists' values
        for (const codelists::CodeListDef& d : codelists::CodeListDefinitions())
            if (!d.discColumn.isEmpty())
                values[d.table + u'.' + d.discColumn].insert(d.discValue);
        // Values the tests below filter by directly. The set drops duplicates, so a value the
        // definitions already name still gets just four rows.
        values[QStringLiteral("kontazatv.Vrsta")] << QStringLiteral("2") << QStringLiteral("7");
        values[QStringLiteral("konta.TipKonta")] << QStringLiteral("analiticki");
        values[QStringLiteral("racuni.vrsta")] << QStringLiteral("stalno zaposlen");
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            // The key splits at its first dot: "zaposleni.Status" gives table `zaposleni` and
            // column `Status`.
            const QString table = db::sql::identifier(it.key().section(u'.', 0, 0));
            const QString column = db::sql::identifier(it.key().section(u'.', 1));
            // `seq_1_to_3000` is a virtual table of MariaDB's Sequence engine, so one statement
            // inserts 3,000 rows.
            c.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT 'filler' FROM seq_1_to_3000").arg(table, column));
            for (const QString& v : it.value())
                c.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM seq_1_to_4")
                           .arg(table, column, db::sql::text(v)));
            c.exec(QStringLiteral("ANALYZE TABLE ") + table);
        }
        // Just the filler rows are renamed; the four rows of each list value keep their status.
        // Record % 10 picks the surname, so a filler row with Record 15 takes the sixth and
        // becomes 'Živković 15'. With some 3,000 rows under 'autor', the status alone narrows a
        // name search very little.
        c.exec(QString::fromUtf8("UPDATE zaposleni SET Status = 'autor', Naziv = CONCAT(ELT(1 + Record % 10, "
                                 "'Kovačević', 'Jovanović', 'Marković', 'Đorđević', 'Šarić', 'Živković', 'Ilić', "
                                 "'Nikolić', 'Popović', 'Lukić'), ' ', Record) WHERE Status = 'filler'"));
        // Spreads the 3,000 filler rows over 500 parents, about six rows each, so RecGla is
        // selective.
        c.exec(QStringLiteral("UPDATE kontazatv SET RecGla = Record % 500"));
        // The updates changed the distribution of values after the first ANALYZE, so the
        // statistics are taken again.
        c.exec(QStringLiteral("ANALYZE TABLE zaposleni, kontazatv"));
    }

    static void TearDownTestSuite()
    {
        delete scratch_;
        scratch_ = nullptr;
    }

    void SetUp() override
    {
        connection_.setAutoCommit(true);
        connection_.setParams(testutil::serverParams(kDatabase));
        connection_.connect();
    }

    // The plan of the rows that a table dataset with this filter reads.
    Plan plan(const QString& table, const QString& filter, const QString& link = {})
    {
        // Keyed in lower case, so a filter may write `Vrsta` for a column declared as `vrsta`.
        QMap<QString, db::FieldType> columns;
        for (const db::ColumnInfo& c : connection_.describe(QStringLiteral("select * from ") + db::sql::identifier(table)))
            columns.insert(c.name.toLower(), c.type);
        const db::FilterColumnResolver resolve = [&](const QString& name) -> std::optional<db::FilterColumn> {
            if (!columns.contains(name.toLower()))
                return std::nullopt;
            return db::FilterColumn{db::sql::identifier(name), columns.value(name.toLower())};
        };
        // The parentheses keep an `or` inside the filter from escaping the `and` that joins the
        // link.
        QString where = u'(' + db::filterToIndexedSql(filter, resolve) + u')';
        if (!link.isEmpty())
            where += QStringLiteral(" and (") + link + u')';
        const db::ResultSet rs = connection_.query(QStringLiteral("EXPLAIN SELECT * FROM ")
                                                   + db::sql::identifier(table) + QStringLiteral(" WHERE ") + where);
        // A select from one table gives one plan row. EXPECT does not stop the test, so the empty
        // case returns before the row is indexed.
        EXPECT_EQ(rs.rows.size(), 1u) << where.toStdString();
        if (rs.rows.empty())
            return {};
        return {rs.rows[0][rs.columnIndex(QStringLiteral("type"))].toString(),
                rs.rows[0][rs.columnIndex(QStringLiteral("key"))].toString()};
    }

    static testutil::ScratchDatabases* scratch_;
    db::Connection connection_;
};

testutil::ScratchDatabases* CodeListIndexes::scratch_ = nullptr;

TEST_F(CodeListIndexes, EveryListsDiscriminatorIsReadThroughAnIndex)
{
    int lists = 0;
    for (const codelists::CodeListDef& d : codelists::CodeListDefinitions()) {
        if (d.discColumn.isEmpty())
            continue;
        const Plan p = plan(d.table, codelists::DiscriminatorFilter(d));
        EXPECT_NE(p.type, QStringLiteral("ALL")) << d.name.toStdString();
        // Needed beside the type check: a plan without any table access has a type other than ALL,
        // but no key either.
        EXPECT_FALSE(p.key.isEmpty()) << d.name.toStdString();
        ++lists;
    }
    // Keeps the test from passing on an empty or shrunken set of definitions.
    EXPECT_GT(lists, 25);
}

TEST_F(CodeListIndexes, LookupTwinsAndDetailListsAreReadThroughAnIndex)
{
    for (const codelists::LookupTwinDef& t : codelists::LookupTwinDefinitions()) {
        // A twin without a filter wants the whole table, so there is no condition to check.
        if (t.filter.isEmpty())
            continue;
        const Plan p = plan(t.table, t.filter);
        EXPECT_NE(p.type, QStringLiteral("ALL")) << t.name.toStdString();
        EXPECT_FALSE(p.key.isEmpty()) << t.name.toStdString();
    }
    // Account pairs and revenue accounts: details of an account by RecGla, told apart by Vrsta.
    for (const char* vrsta : {"Vrsta='2'", "Vrsta='7'"}) {
        // The link stands for the master's key in a master-detail pair; 17 matches Records 17,
        // 517, 1017 and so on.
        const Plan p = plan(QStringLiteral("kontazatv"), QString::fromUtf8(vrsta), QStringLiteral("`RecGla` = 17"));
        EXPECT_EQ(p.key, QStringLiteral("RecGla")) << vrsta;
    }
    const Plan accounts = plan(QStringLiteral("racuni"), QStringLiteral("Vrsta='stalno zaposlen'"));
    EXPECT_NE(accounts.type, QStringLiteral("ALL"));
    EXPECT_FALSE(accounts.key.isEmpty());
}

TEST_F(CodeListIndexes, NameSearchReadsTheNameIndex)
{
    // A list's search: its condition and the typed beginning of a name.
    for (const char* filter : {"(Status='autor') and (Naziv like 'Kovačević 12*')", "Naziv = 'Đorđević*'",
                               "Naziv like 'šarić 7*'", "Naziv = 'ŽIVKOVIĆ 15'"}) {
        const Plan p = plan(QStringLiteral("zaposleni"), QString::fromUtf8(filter));
        // Prefixes and the whole name without a star are all expected as ranges, and the typed
        // case differs from the stored one in the last two.
        EXPECT_EQ(p.type, QStringLiteral("range")) << filter;
        EXPECT_EQ(p.key, QStringLiteral("idx_zaposleni_naziv")) << filter;
    }
}

TEST_F(CodeListIndexes, OpeningASmallListDoesNotReadTheTable)
{
    db::TableDataset ds(connection_, QStringLiteral("MyOpstina"), QStringLiteral("zaposleni"));
    ds.setFilter(QStringLiteral("Status='Opstine'"));
    ds.setSortFields(QStringLiteral("Sifra"));
    // The counter belongs to the session, so it must be read on the connection the dataset uses.
    auto rowsRead = [&] {
        return connection_.scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                                 "WHERE VARIABLE_NAME = 'HANDLER_READ_RND_NEXT'"))
            .toLongLong();
    };
    ds.open(); // the columns are known from here on
    ds.close();
    // Taken after the first open, so that learning the columns is not counted.
    const qint64 before = rowsRead();
    ds.open();
    // Setup inserted four rows for each list value.
    EXPECT_EQ(ds.recordCount(), 4);
    // The bound leaves room for a few rows read by the counter query itself, yet a table scan
    // would far exceed it.
    EXPECT_LT(rowsRead() - before, 100) << "the table has over 3,000 rows";
}

// Columns that hold no text have a NULL collation and are left out; one text column with another
// collation makes the count nonzero.
TEST_F(CodeListIndexes, TextColumnsKeepTheCollationTheIndexedConditionsAssume)
{
    // db::sql::storedEquals and storedStartsWith spell their values for latin1_swedish_ci.
    EXPECT_EQ(connection_
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ")
                          + db::sql::text(kDatabase)
                          + QStringLiteral(" AND COLLATION_NAME IS NOT NULL AND COLLATION_NAME <> 'latin1_swedish_ci'"))
                  .toLongLong(),
              0);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
