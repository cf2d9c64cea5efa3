/*
 * Checks document and request numbering, code composition and code-name lookup against a live
 * MariaDB server. The databases and their tables are set up once for the suite, and before each
 * test two autocommitting connections are opened and the tables emptied, so a test starts from no
 * rows and inserts what it needs. Most tests then run a table of cases, each pairing stored rows
 * or inputs with the expected result, and ask for the same number through several entry points
 * that have to agree. The last test adds two more connections and a thread to show that a series
 * is numbered by one transaction at a time.
 */
#include "shell/Numbering.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "testutil/TestDb.h"
#include "testutil/QtPrinters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <stdexcept>
#include <thread>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

// The two databases get identical tables, so an answer taken from the wrong connection shows up as
// a wrong number and not as a missing table.
const QString kDb = QStringLiteral("brenvik_test_num");
const QString kNextYearDb = QStringLiteral("brenvik_test_num_ny");

// Broj is a nullable integer while BrojZahteva is text, so the numbers of zahtevi can carry
// leading zeros: '070001' and '700001' belong to different prefixes.
const char* kTables = R"sql(
create table dokumenti (
  Record int not null auto_increment primary key,
  Broj int null,
  SifraDokumenta varchar(10) not null default ''
) engine=InnoDB default charset=latin1;
create table zahtevi (
  Record int not null auto_increment primary key,
  BrojZahteva varchar(6) not null default '',
  BrojNaloga int null
) engine=InnoDB default charset=latin1;
create table sifrarnici (
  Record int not null auto_increment primary key,
  Sifrarnik varchar(40) not null default '',
  Sifra varchar(20) not null default '',
  SifraGla int null,
  SifraSuf varchar(5) not null default '',
  Naziv varchar(100) null
) engine=InnoDB default charset=latin1;
create table partneri (
  Record int not null auto_increment primary key,
  Sifra varchar(20) not null default '',
  Naziv varchar(100) null
) engine=InnoDB default charset=latin1;
create table analitike (
  Record int not null auto_increment primary key,
  Tabela varchar(40) not null default '',
  Vrsta varchar(40) not null default '',
  SifraAn varchar(20) not null default ''
) engine=InnoDB default charset=latin1;
)sql";

// Holds one connection to each database for the length of a test. The tables outlive the test, so
// whatever a test leaves in the five listed tables is removed by the next SetUp.
class Numbering : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Must come before any connection is opened, because serverParams(name) below points at
        // databases that these create calls bring into being.
        scratch_ = new testutil::ScratchDatabases;
        scratch_->create(kDb, QString());
        scratch_->create(kNextYearDb, QString());
        for (const QString& name : {kDb, kNextYearDb}) {
            // A connection of its own is needed here: this function is static and runs before any
            // fixture object, with its budzet and ny members, exists.
            db::Connection c;
            c.setAutoCommit(true);
            c.setParams(testutil::serverParams(name));
            c.connect();
            testutil::runScript(c, QString::fromUtf8(kTables));
        }
    }
    static void TearDownTestSuite()
    {
        delete scratch_;
        scratch_ = nullptr;
    }

    void SetUp() override
    {
        // The address of the connection decides its database: budzet goes to kDb, ny to
        // kNextYearDb. Autocommit makes rows written here visible at once to other connections,
        // which the test with two workstations relies on.
        for (db::Connection* c : {&budzet, &ny}) {
            c->setAutoCommit(true);
            c->setParams(testutil::serverParams(c == &budzet ? kDb : kNextYearDb));
            c->connect();
            // Deleting rows does not restart auto_increment, so Record values carry on from one
            // test to the next. Tests have to read lastInsertId or rely on the order of Record,
            // not on fixed values.
            for (const char* t : {"dokumenti", "zahtevi", "sifrarnici", "partneri", "analitike"})
                c->exec(QStringLiteral("delete from ") + QString::fromLatin1(t));
        }
    }

    void run(db::Connection& c, const QString& script) { testutil::runScript(c, script); }

    db::Connection budzet;
    db::Connection ny;
    // Static because the suite-level functions that create and delete it have no fixture object to
    // work on.
    static testutil::ScratchDatabases* scratch_;
};

testutil::ScratchDatabases* Numbering::scratch_ = nullptr;

} // namespace

TEST_F(Numbering, NextNumberIsOneMoreThanTheHighestOfTheSeries)
{
    db::TableDataset docs(budzet, QStringLiteral("MyDokumenti"), QStringLiteral("dokumenti"));
    // Names the column without an alias, whereas the next text writes T.SifraDokumenta. Both forms
    // have to work, so the table must be read under the alias T.
    const QString ulazne = QStringLiteral("where (SifraDokumenta=") + db::sql::text(QStringLiteral("UF")) + u')';
    const QString nothing = QStringLiteral("where (T.SifraDokumenta=") + db::sql::text(QStringLiteral("XX")) + u')';

    EXPECT_EQ(shell::NextNumber(docs, QStringLiteral("Broj")), 1) << "an empty table";
    EXPECT_EQ(shell::NextNumber(docs, QStringLiteral("Broj"), ulazne), 1);

    // The series UF holds 1, 5 and a null, IF holds 9. The null must not disturb the highest value
    // of its series.
    run(budzet, QStringLiteral("insert into dokumenti (Broj, SifraDokumenta) values (1,'UF'),(5,'UF'),(9,'IF'),"
                               "(null,'UF')"));
    // Without a where text the highest number is 9, so 10 follows; within UF it is 5, so 6
    // follows. The condition on null matches one row, but that row has no number, so the series
    // counts as empty and starts at 1.
    const struct {
        QString where;
        qint64 next;
    } cases[] = {
        {QString(), 10},
        {ulazne, 6},  // gaps are never filled
        {nothing, 1}, // a where text matching no row is an empty series
        {QStringLiteral("where T.Broj is null"), 1},
        {QStringLiteral("where (SifraDokumenta=") + db::sql::text(QStringLiteral("IF")) + u')', 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shell::NextNumber(docs, QStringLiteral("Broj"), c.where), c.next) << c.where.toStdString();
        EXPECT_EQ(shell::NextNumberInTable(budzet, QStringLiteral("dokumenti"), QStringLiteral("Broj"), c.where), c.next)
            << c.where.toStdString();
        // The same series read as a column of a statement of the caller's own.
        const QString column = shell::NextNumberColumn(QStringLiteral("dokumenti"), QStringLiteral("Broj"), c.where);
        // The constant 0 in front puts the number at index 1 and shows that the expression can
        // stand among other columns. The raw value then goes through NextNumberOfColumn together
        // with the column text.
        const db::ResultSet row = budzet.query(QStringLiteral("select 0, ") + column + QStringLiteral(" from dual"));
        EXPECT_EQ(shell::NextNumberOfColumn(row.rows.at(0).at(1), column), c.next)
            << c.where.toStdString();
    }
    // Another database is reached through its qualified name.
    EXPECT_EQ(shell::NextNumberInTable(ny, kDb + QStringLiteral(".dokumenti"), QStringLiteral("Broj")), 10);
}

TEST_F(Numbering, NextNumberRunsOnTheDatasetsConnectionAndConnectsIt)
{
    // The highest numbers differ, 41 here and 7 in the other database, so that a query sent over
    // the wrong connection gives 42 where 8 is expected, or the reverse.
    run(budzet, QStringLiteral("insert into dokumenti (Broj) values (41)"));
    run(ny, QStringLiteral("insert into dokumenti (Broj) values (7)"));
    db::TableDataset thisYear(budzet, QStringLiteral("MyDokumenti"), QStringLiteral("dokumenti"));
    db::TableDataset nextYear(ny, QStringLiteral("MyDokumentiNY"), QStringLiteral("dokumenti"));

    // Closed on purpose: the numbering call has to open the dataset's connection by itself, which
    // isConnected confirms afterwards.
    ny.disconnect();
    EXPECT_EQ(shell::NextNumber(nextYear, QStringLiteral("Broj")), 8);
    EXPECT_TRUE(ny.isConnected());
    EXPECT_EQ(shell::NextNumber(thisYear, QStringLiteral("Broj")), 42);

    // Closed again, as the call above has reopened it, so that the variant taking a connection and
    // a table name is tried from the same state.
    ny.disconnect();
    EXPECT_EQ(shell::NextNumberNextYear(ny, QStringLiteral("dokumenti"), QStringLiteral("Broj")), 8);
    // The one row holds 7, so the condition matches nothing and the series starts at 1.
    EXPECT_EQ(shell::NextNumberNextYear(ny, QStringLiteral("dokumenti"), QStringLiteral("Broj"),
                                        QStringLiteral("where T.Broj > 7")),
              1);
}

TEST_F(Numbering, BadNamesAreRefusedBeforeAnyStatementAndBadSqlRaises)
{
    db::TableDataset docs(budzet, QStringLiteral("MyDokumenti"), QStringLiteral("dokumenti"));
    // Taken before the refused calls and compared after them: an unchanged count proves that the
    // names were rejected before anything was sent to the server.
    const quint64 sent = budzet.statementCount();
    EXPECT_THROW(shell::NextNumber(docs, QStringLiteral("Broj) from dokumenti; drop table dokumenti; -- ")),
                 std::invalid_argument);
    EXPECT_THROW(shell::NextNumberInTable(budzet, QStringLiteral("dokumenti T; delete from dokumenti"),
                                          QStringLiteral("Broj")),
                 std::invalid_argument);
    // One qualifier is accepted, as in the database.table name used by an earlier test, but a name
    // of three parts is not.
    EXPECT_THROW(shell::NextNumberInTable(budzet, QStringLiteral("a.b.c"), QStringLiteral("Broj")),
                 std::invalid_argument);
    EXPECT_THROW(shell::NextNumberColumn(QStringLiteral("dokumenti T; delete from dokumenti"), QStringLiteral("Broj")),
                 std::invalid_argument);
    EXPECT_THROW(shell::NextNumberColumn(QStringLiteral("dokumenti"), QStringLiteral("Broj)+1 from x; --")),
                 std::invalid_argument);
    EXPECT_EQ(budzet.statementCount(), sent);
    // A column that answers no integer is refused as the table's would be.
    EXPECT_THROW(shell::NextNumberOfColumn(QVariant(QStringLiteral("x1")), QStringLiteral("(select 'x1')")), db::DbError);

    // From here on the names are well formed, so they pass the name check and the failure is a
    // DbError instead of invalid_argument. The unfinished where text ends the same way, since it
    // is SQL and not a name.
    EXPECT_THROW(shell::NextNumber(docs, QStringLiteral("NemaKolone")), db::DbError);
    EXPECT_THROW(shell::NextNumberInTable(budzet, QStringLiteral("nematabele"), QStringLiteral("Broj")), db::DbError);
    EXPECT_THROW(shell::NextNumber(docs, QStringLiteral("Broj"), QStringLiteral("where (")), db::DbError);
}

TEST_F(Numbering, RequestNumbersFollowTheRequestPrefix)
{
    db::TableDataset requests(budzet, QStringLiteral("MyZahtevi"), QStringLiteral("zahtevi"));
    // The callers' where text: the new row itself left out, the prefix's numbers kept.
    auto where = [](qint64 newRecord, const QString& prefix) {
        // An empty prefix turns the pattern into '%', which matches each request number, so the
        // series is then the whole table apart from the new row.
        return QStringLiteral("where (T.Record<>") + db::sql::text(QString::number(newRecord))
            + QStringLiteral(") and (BrojZahteva like '") + db::sql::escape(prefix) + QStringLiteral("%')");
    };
    // Later tests pass an empty text in this position and still get their numbers, so the result
    // does not hang on this argument.
    const QString unused = QStringLiteral("brojzahteva");

    // An empty series starts at the prefix filled up with zeros to six digits, plus one: 3 gives
    // 300000 + 1, 12 gives 120000 + 1, and 07 gives 070001, which is 70001 as a number. A series
    // with rows gives its highest number plus one. With 070001 stored, prefix 7 still starts at
    // 700001, because that text begins with 0.
    const struct {
        const char* existing; // comma-separated BrojZahteva values
        const char* prefix;
        qint64 next;
    } cases[] = {
        {"", "", 1},
        {"", "3", 300001},
        {"", "12", 120001},
        {"", "07", 70001},
        {"100005,120003", "1", 120004}, // prefix 1 shares its series with 12
        {"100005,120003", "12", 120004},
        {"100005,120003", "3", 300001},
        {"100005,120003", "", 120004},
        {"000004,000009", "", 10},
        {"070001", "07", 70002},
        {"070001", "7", 700001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "existing " << c.existing << ", prefix '" << c.prefix << "'");
        budzet.exec(QStringLiteral("delete from zahtevi"));
        // Skipping empty parts matters for the cases without existing numbers: otherwise the empty
        // text would be inserted as a row of its own.
        for (const QString& n : QString::fromLatin1(c.existing).split(u',', Qt::SkipEmptyParts))
            budzet.exec(QStringLiteral("insert into zahtevi (BrojZahteva) values (") + db::sql::text(n) + u')');
        // The new row, not numbered yet.
        budzet.exec(QStringLiteral("insert into zahtevi (BrojZahteva) values ('')"));
        // Has to be read right after the insert of the unnumbered row, as that is the row the
        // where text leaves out by its Record.
        const qint64 newRecord = static_cast<qint64>(budzet.lastInsertId());
        const QString prefix = QString::fromLatin1(c.prefix);

        // The dataset form and the form with connection and table name must agree on the same
        // rows.
        EXPECT_EQ(shell::NextRequestNumber(requests, unused, where(newRecord, prefix), prefix), c.next);
        EXPECT_EQ(shell::NextRequestNumberNextYear(budzet, QStringLiteral("zahtevi"), unused,
                                                   where(newRecord, prefix), prefix),
                  c.next);
    }
    // Without the callers' where text, the unnumbered row counts as 0.
    budzet.exec(QStringLiteral("delete from zahtevi"));
    budzet.exec(QStringLiteral("insert into zahtevi (BrojZahteva) values ('')"));
    // The series is not empty here, as it holds the blank row, so the result is 0 + 1 and not the
    // 300001 that an empty series of prefix 3 would give.
    EXPECT_EQ(shell::NextRequestNumber(requests, unused, QString(), QStringLiteral("3")), 1);
}

// A header table with the request numbers kept as numbers: the next number
// comes from their index (a few rows read, however many the series holds),
// and is the one the whole series would give.
TEST_F(Numbering, RequestNumbersComeFromTheIndexOfTheNumbers)
{
    // BrojZahtevaBroj is worked out by the server from the text: '0250' becomes 250, while 'abc',
    // '12-77' and the empty text become NULL. The limit of 15 digits keeps the value well inside
    // bigint. Being invisible, the column stays out of select * and of inserts without a column
    // list.
    budzet.exec(QStringLiteral(
        "create or replace table zahtevibroj (Record int not null auto_increment primary key,"
        " BrojZahteva varchar(15) not null default '', BrojZahtevaBroj bigint unsigned as"
        " (if(BrojZahteva regexp '^[0-9]{1,15}$', cast(BrojZahteva as unsigned), NULL)) virtual invisible,"
        " key idx_zahtevibroj_broj (BrojZahtevaBroj)) engine=InnoDB default charset=latin1"));
    db::TableDataset requests(budzet, QStringLiteral("MyZahtevi"), QStringLiteral("zahtevibroj"));
    auto where = [](qint64 newRecord, const QString& prefix) {
        return QStringLiteral("where (T.Record<>") + db::sql::text(QString::number(newRecord))
            + QStringLiteral(") and (BrojZahteva like '") + db::sql::escape(prefix) + QStringLiteral("%')");
    };
    // The index orders numbers, but a series is defined by the leading characters of the text, and
    // the two can disagree. For prefix 2, '0250' is 250 and lies between 200 and 299, yet its text
    // begins with 0, so 21 stays the highest and 22 follows. Likewise 300000000000 is larger than
    // 25000000000 but begins with 3, so 25000000001 follows.
    const struct {
        const char* existing;
        const char* prefix;
        qint64 next;
    } cases[] = {
        {"", "", 1},
        {"", "12", 120001},
        {"100005,120003", "1", 120004},
        {"100005,120003", "12", 120004},
        {"100005,120003", "3", 300001},
        {"100005,120003", "", 120004},
        {"070001,700009", "07", 70002}, // the series of 7 lies above, in other numbers
        {"070001,700009", "7", 700010},
        {"70005,070001", "07", 70002},   // a short number of series 7 among the numbers of 07
        {"120003,1200009,abc,12-77", "12", 1200010}, // a longer number counts; texts that are no number do not
        // Texts of up to four digits and of eight and more share a range of numbers with other series.
        {"21,300,0250", "2", 22},
        {"125,130,1200,0128", "12", 1201},
        {"210000000,25000000000,300000000000", "2", 25000000001},
        {"120003,130000000,1200000000000", "12", 1200000000001},
        {"99999,100004", "1", 100005},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "existing " << c.existing << ", prefix '" << c.prefix << "'");
        budzet.exec(QStringLiteral("delete from zahtevibroj"));
        for (const QString& n : QString::fromLatin1(c.existing).split(u',', Qt::SkipEmptyParts))
            budzet.exec(QStringLiteral("insert into zahtevibroj (BrojZahteva) values (") + db::sql::text(n) + u')');
        // The blank row stands for the request being numbered. Its generated number is NULL, and
        // the where text leaves it out as well.
        budzet.exec(QStringLiteral("insert into zahtevibroj (BrojZahteva) values ('')"));
        const qint64 newRecord = static_cast<qint64>(budzet.lastInsertId());
        const QString prefix = QString::fromLatin1(c.prefix);
        EXPECT_EQ(shell::NextRequestNumber(requests, QString(), where(newRecord, prefix), prefix), c.next);
        EXPECT_EQ(shell::NextRequestNumberNextYear(budzet, QStringLiteral("zahtevibroj"), QString(),
                                                   where(newRecord, prefix), prefix),
                  c.next);
        // The same number read as a column of another statement.
        const QString column =
            shell::NextRequestNumberColumn(QStringLiteral("zahtevibroj"), where(newRecord, prefix), prefix);
        // The leading 7 moves the number to index 1. The prefix is handed over again when the
        // value is read, and an empty series of prefix 12 must still come out as 120001 this way.
        const QString sql = QStringLiteral("select 7, ") + column;
        EXPECT_EQ(shell::NextRequestNumberOfColumn(budzet.query(sql).rows.at(0).at(1), prefix, sql), c.next);
    }

    // A where text that does not name the prefix: the shared ranges still keep to the series.
    budzet.exec(QStringLiteral("delete from zahtevibroj"));
    // The condition on Record holds for all five rows, so the prefix argument alone has to pick
    // the series. Of these, 21 and 2500000000 begin with 2; 30000000000 is larger but begins with
    // 3. The expected 2500000001 does not fit a signed 32-bit integer, so the result must stay
    // 64-bit throughout.
    budzet.exec(QStringLiteral("insert into zahtevibroj (BrojZahteva) values ('21'), ('300'), ('2500000000'),"
                               " ('30000000000'), ('99999999')"));
    EXPECT_EQ(shell::NextRequestNumber(requests, QString(), QStringLiteral("where (T.Record<>0)"), QStringLiteral("2")),
              2500000001);

    // 20,000 numbers of series 1 and 20,000 of series 2: a number of either
    // reads a handful of index entries, not the series.
    budzet.exec(QStringLiteral("delete from zahtevibroj"));
    // Fills 100001 to 120000 and 200001 to 220000 from a table of MariaDB's Sequence engine, in
    // one statement.
    budzet.exec(QStringLiteral("insert into zahtevibroj (BrojZahteva) select lpad(100000 + seq, 6, '0') from seq_1_to_20000"
                               " union all select lpad(200000 + seq, 6, '0') from seq_1_to_20000"));
    // Refreshes the index statistics after the bulk insert, since the optimizer chooses its plan
    // by them and the read count below depends on that plan.
    budzet.exec(QStringLiteral("analyze table zahtevibroj"));
    // Adds up the session's Handler_read counters except Handler_read_key, which counts index
    // lookups and not the steps from row to row. The counters belong to the session, so this has
    // to run on budzet, the connection that requests uses too.
    auto reads = [&] {
        qint64 sum = 0;
        for (const auto& r : budzet.query(QStringLiteral("show session status like 'Handler_read%'")).rows)
            if (r[0].toString() != QStringLiteral("Handler_read_key"))
                sum += r[1].toLongLong();
        return sum;
    };
    for (const char* p : {"1", "2"}) {
        const QString prefix = QString::fromLatin1(p);
        // The counters keep growing over the session, so the cost of one call is the difference
        // between a reading before it and one after it.
        const qint64 before = reads();
        // Record 0 does not occur, as auto_increment starts at 1, so no row is left out of the
        // series.
        const qint64 next = shell::NextRequestNumber(requests, QString(), where(0, prefix), prefix);
        const qint64 read = reads() - before;
        // The highest stored number of prefix 1 is 120000, so 100000 + 20001 = 120001 is next; for
        // prefix 2 it is 220001.
        EXPECT_EQ(next, prefix.toLongLong() * 100000 + 20001);
        EXPECT_LT(read, 20) << "rows read for one number of series " << p;
    }
    // SetUp empties just its five listed tables, so this extra one has to be removed here. If a
    // run ends before this point, the create or replace above copes with the leftover.
    budzet.exec(QStringLiteral("drop table zahtevibroj"));
}

TEST_F(Numbering, MalformedRequestPrefixesAreRefused)
{
    db::TableDataset requests(budzet, QStringLiteral("MyZahtevi"), QStringLiteral("zahtevi"));
    // Letters, a digit followed by a letter, and a leading blank are no prefixes. Six digits are
    // refused too: they would fill a six-digit number and leave no place to count in.
    for (const char* prefix : {"x", "1a", "123456", " 1"})
        EXPECT_THROW(shell::NextRequestNumberColumn(QStringLiteral("zahtevi"), QString(), QString::fromLatin1(prefix)),
                     std::invalid_argument);
    for (const char* prefix : {"x", "1a", "123456", " 1"})
        EXPECT_THROW(shell::NextRequestNumber(requests, QString(), QString(), QString::fromLatin1(prefix)),
                     std::invalid_argument)
            << prefix;
}

TEST_F(Numbering, ComposeCodeBuildsSifraFromItsParts)
{
    db::TableDataset list(budzet, QStringLiteral("MyValute"), QStringLiteral("sifrarnici"));
    list.open();

    // The main part is filled with zeros on the left up to the width, then the suffix follows: 7,
    // A and width 3 give 007A. The width is a minimum, so 1234 is not cut. A null main part counts
    // as zero, giving 000 at width 3 and 00X at width 2 with suffix X.
    const struct {
        QVariant main;
        const char* suffix;
        int width;
        const char* code;
    } cases[] = {
        {7, "A", 3, "007A"},
        {1234, "", 3, "1234"},
        {1234, "B", 3, "1234B"},
        {978, "", 3, "978"},
        {QVariant(), "", 3, "000"},
        {QVariant(), "X", 2, "00X"},
        {5, "", 0, "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case works on a pending row that is cancelled at the end, so nothing is written to
        // the table and the next case starts from a new row.
        list.insert();
        list.field(QStringLiteral("SifraGla")).setValue(c.main);
        list.field(QStringLiteral("SifraSuf")).setValue(QString::fromLatin1(c.suffix));
        shell::ComposeCode(list, c.width);
        EXPECT_EQ(list.field(QStringLiteral("Sifra")).asString(), QString::fromLatin1(c.code));
        list.cancel();
    }

    // The code lists call it from the change handlers of both parts.
    auto compose = [](db::Field& f) { shell::ComposeCodeOfField(f, 3); };
    // Attached after the loop, so the cases above exercise ComposeCode by direct call and the
    // steps below exercise it through the field changes alone.
    list.field(QStringLiteral("SifraGla")).onChange = compose;
    list.field(QStringLiteral("SifraSuf")).onChange = compose;
    list.insert();
    // Setting the main part already composes 042, before a suffix exists; setting the suffix then
    // rebuilds the whole code as 042Z.
    list.field(QStringLiteral("SifraGla")).setAsInteger(42);
    EXPECT_EQ(list.field(QStringLiteral("Sifra")).asString(), QStringLiteral("042"));
    list.field(QStringLiteral("SifraSuf")).setAsString(QStringLiteral("Z"));
    EXPECT_EQ(list.field(QStringLiteral("Sifra")).asString(), QStringLiteral("042Z"));
    list.field(QStringLiteral("Sifrarnik")).setAsString(QStringLiteral("Valute"));
    list.post();
    // Read back from the server, to show that the composed code was posted with the row and not
    // merely held in the dataset.
    EXPECT_EQ(budzet.scalar(QStringLiteral("select Sifra from sifrarnici where SifraGla=42")).toString(),
              QStringLiteral("042Z"));
}

TEST_F(Numbering, LookupCodeListNameFillsOrClearsTheCalculatedFields)
{
    // The code 978 exists in two lists under different names, so a lookup that ignored Vrsta could
    // return the wrong one. The numbers beside the rows match the order of the expected results
    // below.
    run(budzet, QStringLiteral(
                    "insert into sifrarnici (Sifrarnik, Sifra, Naziv) values ('Valute','978','Evro'),"
                    "('Banke','978','Neka banka');"
                    "insert into partneri (Sifra, Naziv) values ('P1','Čačak promet');"
                    "insert into analitike (Tabela, Vrsta, SifraAn) values"
                    " ('sifrarnici','Valute','978'),"   // 1: found within the list kind
                    " ('sifrarnici','Banke','978'),"    // 2: the kind decides
                    " ('partneri','','P1'),"            // 3: a table of its own, no kind
                    " ('partneri','','P9'),"            // 4: unknown code
                    " ('sifrarnici','Valute','P1'),"    // 5: code of another list
                    " ('zaposleni','','1'),"            // 6: never looked up
                    " ('ZAPOSLENI','','1'),"            // 7: nor in other case
                    " ('','','978')"));                 // 8: no table
    db::TableDataset an(budzet, QStringLiteral("MyAnalitike"), QStringLiteral("analitike"));
    an.addCalculatedField(QStringLiteral("NazivAn"));
    an.addCalculatedField(QStringLiteral("KomNaz"));
    // Both fields are given a known text before the lookup, which makes its three outcomes
    // distinguishable: a name replaces the text, an unknown code clears it to null, and a row that
    // is not looked up keeps it.
    an.onCalcFields = [this](db::Dataset& d) {
        // A value the routine must either replace, clear or leave alone.
        d.field(QStringLiteral("NazivAn")).setValue(QStringLiteral("staro"));
        d.field(QStringLiteral("KomNaz")).setValue(QStringLiteral("staro"));
        shell::LookupCodeListName(budzet, d.field(QStringLiteral("Tabela")), d.field(QStringLiteral("Vrsta")),
                                  d.field(QStringLiteral("NazivAn")), d.field(QStringLiteral("KomNaz")),
                                  d.field(QStringLiteral("SifraAn")));
    };
    // The results are compared by position, so the rows must come back in the order in which they
    // were inserted.
    an.setSortFields(QStringLiteral("Record"));
    an.open();

    // The second value is the code, a blank and the name, as in 978 Evro. Rows 4 and 5 expect null
    // in both fields; rows 6 to 8 keep the text set beforehand.
    const struct {
        QVariant name;
        QVariant codeAndName;
    } expected[] = {
        {QStringLiteral("Evro"), QStringLiteral("978 Evro")},
        {QStringLiteral("Neka banka"), QStringLiteral("978 Neka banka")},
        {QStringLiteral("Čačak promet"), QStringLiteral("P1 Čačak promet")},
        {QVariant(), QVariant()},
        {QVariant(), QVariant()},
        {QStringLiteral("staro"), QStringLiteral("staro")},
        {QStringLiteral("staro"), QStringLiteral("staro")},
        {QStringLiteral("staro"), QStringLiteral("staro")},
    };
    // Stops the test on any other count, because the loop pairs rows with expectations by position
    // and the remaining comparisons would mean nothing.
    ASSERT_EQ(an.recordCount(), 8);
    an.first();
    for (const auto& e : expected) {
        SCOPED_TRACE(testing::Message() << "row " << an.recNo() + 1);
        // Null is checked apart from the text, because a null field and an empty one would look
        // alike when compared as strings.
        EXPECT_EQ(an.field(QStringLiteral("NazivAn")).isNull(), e.name.isNull());
        EXPECT_EQ(an.field(QStringLiteral("NazivAn")).asString(), e.name.toString());
        EXPECT_EQ(an.field(QStringLiteral("KomNaz")).isNull(), e.codeAndName.isNull());
        EXPECT_EQ(an.field(QStringLiteral("KomNaz")).asString(), e.codeAndName.toString());
        an.next();
    }
}

TEST_F(Numbering, FindCodeListNameTakesValuesOnlyAsLiterals)
{
    run(budzet, QStringLiteral("insert into sifrarnici (Sifrarnik, Sifra, Naziv) values ('Valute','978','Evro')"));
    // Starts as true so that the first call has to set it to false itself; an untouched flag would
    // fail the check.
    bool found = true;
    // Pasted into the statement unquoted, this kind would add a condition that is true for each
    // row and find Evro. Taken as a literal it is just a list name that does not exist.
    EXPECT_EQ(shell::FindCodeListName(budzet, QStringLiteral("sifrarnici"), QStringLiteral("Valute' or '1'='1"),
                                      QStringLiteral("978"), &found),
              QString());
    EXPECT_FALSE(found);
    // The same for the code, with no kind given: unquoted, the added comparison would match the
    // stored row 978.
    EXPECT_EQ(shell::FindCodeListName(budzet, QStringLiteral("sifrarnici"), QString(),
                                      QStringLiteral("x' or sifra<>'"), &found),
              QString());
    EXPECT_FALSE(found);
    // The plain values do find the row, so the two misses above are due to the values and not to
    // missing data.
    EXPECT_EQ(shell::FindCodeListName(budzet, QStringLiteral("sifrarnici"), QStringLiteral("Valute"),
                                      QStringLiteral("978"), &found),
              QStringLiteral("Evro"));
    EXPECT_TRUE(found);
    // A table name is stored data: anything but a plain name is refused as a database error.
    EXPECT_THROW(shell::FindCodeListName(budzet, QStringLiteral("sifrarnici s; drop table partneri; --"), QString(),
                                         QStringLiteral("978")),
                 db::DbError);
    // This name is well formed, but no such table exists; the caller sees the same type of error
    // as for a malformed name.
    EXPECT_THROW(shell::FindCodeListName(budzet, QStringLiteral("nematabele"), QString(), QStringLiteral("978")),
                 db::DbError);
}

// Two workstations add a line to one document at once: the second reads the
// series only after the first one's transaction has ended, so it never gets
// the number the first one is writing.
TEST_F(Numbering, TwoWorkstationsNumberingOneSeriesAtOnceGetTwoNumbers)
{
    // The 30 belongs to the other series, so the number after 9 is 10. It would be 31 if the where
    // text were ignored.
    run(budzet, QStringLiteral("insert into dokumenti (Broj, SifraDokumenta) values (9,'UF'),(30,'IF')"));
    const QString series = QStringLiteral("where (T.SifraDokumenta=") + db::sql::text(QStringLiteral("UF")) + u')';
    // The lock name is built from the table and the where text, then turned into the name used on
    // the server, which the wait loop looks for in the process list.
    const QString lockName = db::NamedLock::serverName(budzet, shell::SeriesNumber::lockName(
                                                                   QStringLiteral("dokumenti"), series));
    // After a commit the second workstation sees the new 10 and gets 11. After a rollback that row
    // is gone, so 10 is given out again.
    const struct {
        bool commit;
        qint64 second; // the number the waiting workstation gets
    } cases[] = {{true, 11}, {false, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commit ? "the first commits" : "the first rolls back");
        db::Connection first;
        first.setParams(testutil::serverParams(kDb));
        first.connect();
        // The lock on the series is kept until this transaction ends, so the number has to be
        // asked for inside it and the row inserted before it is finished.
        db::Transaction unit(first);
        ASSERT_EQ(shell::NextNumberInTable(first, QStringLiteral("dokumenti"), QStringLiteral("Broj"), series), 10);
        // Asked again in the same transaction, the lock is not taken twice.
        const quint64 sent = first.statementCount();
        // One more statement is expected, the reading of the number; a second request for the lock
        // would make it two.
        EXPECT_EQ(shell::NextNumberInTable(first, QStringLiteral("dokumenti"), QStringLiteral("Broj"), series), 10);
        EXPECT_EQ(first.statementCount(), sent + 1);

        // Zero can mark "no number yet" because the series already holds 9. It is atomic because
        // the thread writes it while this one polls it.
        std::atomic<qint64> second{0};
        // The thread needs a connection of its own: a named lock belongs to a server session, and
        // the session that holds it would not have to wait.
        std::thread other([&] {
            db::Connection c2;
            c2.setParams(testutil::serverParams(kDb));
            c2.connect();
            second = shell::NextNumberInTable(c2, QStringLiteral("dokumenti"), QStringLiteral("Broj"), series);
            // Ends the second transaction, so that the lock can be found free after the join.
            c2.rollback();
        });
        // Until the second waits for the lock (or has its number already,
        // which the check below refuses).
        while (second == 0
               && budzet.scalar(QStringLiteral("select count(*) from information_schema.processlist where info like ")
                                + db::sql::text(QStringLiteral("select get_lock(%") + lockName + u'%'))
                          .toInt()
                   == 0)
            std::this_thread::yield();
        // The loop above ends when the process list shows a session asking for this lock, or when
        // the second has its number. Its own polling query begins with select count, so it does
        // not match the pattern it searches for. A value other than 0 here means the second did
        // not wait.
        EXPECT_EQ(second.load(), 0) << "the second read the series while the first was numbering";

        // Inserted while the second is already waiting, so the result tells whether it read the
        // series before or after the first one finished.
        first.exec(QStringLiteral("insert into dokumenti (Broj, SifraDokumenta) values (10,'UF')"));
        if (c.commit)
            unit.commit();
        else
            unit.rollback();
        // Must follow the commit or rollback: the thread is blocked on the lock until then, and
        // joining earlier would wait forever or until the lock request gives up.
        other.join();
        EXPECT_EQ(second.load(), c.second);
        EXPECT_FALSE(db::NamedLock::isHeld(budzet, shell::SeriesNumber::lockName(QStringLiteral("dokumenti"), series)));
        // Takes away the 10 left by the commit case, so that the rollback case starts with 9 as
        // the highest number again.
        budzet.exec(QStringLiteral("delete from dokumenti where Broj in (10, 11)"));
    }
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
