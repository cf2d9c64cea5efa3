// Table and query datasets against the real server: the behaviour every form
// relies on (states and events, keys read back, filters and sorts in the
// server, master-detail, calculated and lookup fields, text in code page 1250).

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "testutil/TestDb.h"

#include <gtest/gtest.h>


#include <functional>
#include <utility>
#include <vector>

namespace {
namespace BRENVIK_UNITY_ID {

using db::Dataset;
using db::QueryDataset;
using db::TableDataset;

namespace {

// The scratch database of these tests. Second sessions connect to the same one, and the lock tests
// expect its lower-case name in front of the lock's own.
const QString kDb = QStringLiteral("brenvik_test_dataset");

// Gives each test a fresh database with a list of firms and their lines. conn is the session under
// test and does not commit by itself, so tests call commit or rollback where other sessions or a
// later count depend on it.
class DatasetTest : public ::testing::Test {
protected:
    // The database has to exist before conn connects, because the connection's parameters name it.
    // The script ends with a commit, so that second sessions see these rows and a rollback inside
    // a test cannot take them away.
    void SetUp() override
    {
        dbs.create(kDb, QString());
        conn.setParams(testutil::serverParams(kDb));
        conn.connect();
        // The table is new, so the firms get the keys 1 to 4 in the order written, and the lines
        // with RecGla 1, 1 and 2 belong to Alfa, Alfa and Beta. Tests use these keys as plain
        // numbers. Naziv has no default while Grad has one, and the amounts 10 to 40 are what the
        // filters cut between.
        testutil::runScript(conn, QStringLiteral(
            "create table firme (Record int not null auto_increment primary key,"
            " Sifra varchar(10) not null, Naziv varchar(100) not null, Grad varchar(50) not null default '',"
            " Iznos double(15,3) default 0, Datum date null, unique key uSifra (Sifra)) engine=InnoDB default charset=latin1;"
            "create table stavke (Record int not null auto_increment primary key, RecGla int not null,"
            " Opis varchar(50) not null default '') engine=InnoDB default charset=latin1;"
            "insert into firme (Sifra, Naziv, Grad, Iznos) values ('001','Alfa','Beograd',10),('002','Beta','Niš',20),"
            "('003','Čačak promet','Čačak',30),('004','Ečka doo','Zrenjanin',40);"
            "insert into stavke (RecGla, Opis) values (1,'a1'),(1,'a2'),(2,'b1');"
            "commit;"));
    }

    // Collects Naziv in the dataset's order by walking it, so it moves the current record and
    // leaves the dataset at its end. A test that still needs the record it stood on must read it
    // first or locate it again.
    QStringList names(Dataset& ds)
    {
        QStringList out;
        ds.first();
        while (!ds.eof()) {
            out << ds.field(QStringLiteral("Naziv")).asString();
            ds.next();
        }
        return out;
    }

    // Members are destroyed in reverse order, so conn goes away before the object that created the
    // scratch database.
    testutil::ScratchDatabases dbs;
    db::Connection conn;
};

TEST_F(DatasetTest, OpensNavigatesAndReportsFieldsByName)
{
    TableDataset ds(conn, QStringLiteral("MyFirme"), QStringLiteral("firme"));
    ds.open();
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(ds.keyField(), QStringLiteral("Record"));
    EXPECT_TRUE(ds.bof());
    // The column was created as Naziv: a field is found whatever the case of the name asked for.
    EXPECT_EQ(ds.field(QStringLiteral("naziv")).asString(), QStringLiteral("Alfa"));
    // The column has three decimal places, yet the text carries no trailing zeros: 10.000 reads as
    // "10".
    EXPECT_EQ(ds.field(QStringLiteral("Iznos")).asString(), QStringLiteral("10"));
    EXPECT_TRUE(ds.field(QStringLiteral("Datum")).isNull());
    // Both columns are "not null", but the server can fill Grad from its default, so a missing
    // value is an error for Naziv alone.
    EXPECT_TRUE(ds.field(QStringLiteral("Naziv")).required);
    EXPECT_FALSE(ds.field(QStringLiteral("Grad")).required);
    // After last() the dataset reports its end while still standing on the last row, so fields can
    // be read there. A further next() changes nothing.
    ds.last();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.field(QStringLiteral("Sifra")).asString(), QStringLiteral("004"));
    ds.next();
    EXPECT_TRUE(ds.eof());
    EXPECT_TRUE(ds.locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    EXPECT_EQ(ds.field(QStringLiteral("Naziv")).asString(), QStringLiteral("Beta"));
    // Several fields are separated by semicolons and take their values from the list in the same
    // order. Here both values differ from the stored ones only by case, which the option must
    // ignore for č and Č too.
    EXPECT_TRUE(ds.locate(QStringLiteral("Grad;Naziv"), {QStringLiteral("čačak"), QStringLiteral("čačak PROMET")},
                          Dataset::CaseInsensitive));
    EXPECT_FALSE(ds.locate(QStringLiteral("Sifra"), QStringLiteral("999")));
    EXPECT_THROW(ds.field(QStringLiteral("Nema")), db::DbError);
    // The look-up returns a field of the matching row, whichever row is current.
    EXPECT_EQ(ds.lookupValue(QStringLiteral("Sifra"), {QStringLiteral("004")}, QStringLiteral("Grad")).toString(),
              QStringLiteral("Zrenjanin"));
}

// Logs the handlers as they run and compares the whole list, so a missing, extra or misplaced
// event fails the test. First a row is appended and posted, then it is edited, cancelled and
// deleted.
TEST_F(DatasetTest, EventsFireInThePlatformsOrderAndTheNewKeyIsReadBack)
{
    TableDataset ds(conn, QStringLiteral("MyFirme"), QStringLiteral("firme"));
    QStringList log;
    ds.beforeInsert = [&](Dataset&) { log << "BeforeInsert"; };
    // Sifra is required and is filled here, in the handler, so the post below succeeds although
    // the test itself sets just Naziv.
    ds.afterInsert = [&](Dataset& d) {
        log << "AfterInsert";
        d.field(QStringLiteral("Sifra")).setAsString(QStringLiteral("005"));
    };
    ds.beforePost = [&](Dataset& d) { log << (d.state() == Dataset::State::Insert ? "BeforePost(insert)" : "BeforePost(edit)"); };
    ds.afterPost = [&](Dataset&) { log << "AfterPost"; };
    ds.afterScroll = [&](Dataset&) { log << "AfterScroll"; };
    ds.beforeEdit = [&](Dataset&) { log << "BeforeEdit"; };
    ds.afterEdit = [&](Dataset&) { log << "AfterEdit"; };
    ds.afterCancel = [&](Dataset&) { log << "AfterCancel"; };
    ds.beforeDelete = [&](Dataset&) { log << "BeforeDelete"; };
    ds.afterDelete = [&](Dataset&) { log << "AfterDelete"; };
    ds.open();
    ds.afterOpen = nullptr;
    // Opening may have logged a scroll of its own; the comparison starts from the append.
    log.clear();

    ds.field(QStringLiteral("Naziv")); // fields exist after open
    ds.append();
    // The handler is attached after append() has returned and belongs to this field alone, so the
    // code set in AfterInsert leaves no OnChange entry in the log.
    ds.field(QStringLiteral("Naziv")).onChange = [&](db::Field& f) { log << "OnChange " + f.asString(); };
    ds.field(QStringLiteral("Naziv")).setAsString(QStringLiteral("Gama"));
    ds.post();
    EXPECT_EQ(log, (QStringList{"BeforeInsert", "AfterInsert", "AfterScroll", "OnChange Gama", "BeforePost(insert)", "AfterPost"}));
    // Nobody assigned this value: it is the key the server generated, read back into the dataset
    // by the post. The fixture holds keys up to 4, so a new one must be higher.
    const qint64 key = ds.field(QStringLiteral("Record")).asInteger();
    EXPECT_GT(key, 4);
    EXPECT_EQ(ds.field(QStringLiteral("Grad")).asString(), QString()); // server default read back
    EXPECT_EQ(conn.scalar(QStringLiteral("select Naziv from firme where Record=") + QString::number(key)).toString(),
              QStringLiteral("Gama"));

    log.clear();
    ds.field(QStringLiteral("Naziv")).onChange = nullptr;
    // Cancelling brings back the last posted value, "Gama", and logs no BeforePost or AfterPost.
    // The OnChange handler was removed above, which is why the new text leaves no trace in the log
    // either.
    ds.edit();
    ds.field(QStringLiteral("Naziv")).setAsString(QStringLiteral("Gama 2"));
    ds.cancel();
    EXPECT_EQ(ds.field(QStringLiteral("Naziv")).asString(), QStringLiteral("Gama"));
    ds.remove();
    // AfterScroll closes the list because deleting the current row makes another row current.
    EXPECT_EQ(log, (QStringList{"BeforeEdit", "AfterEdit", "AfterCancel", "BeforeDelete", "AfterDelete", "AfterScroll"}));
    EXPECT_EQ(conn.scalar(QStringLiteral("select count(*) from firme")).toInt(), 4);
}

// A handler can veto a post by throwing Abort. The exception reaches the caller of post(), and the
// typed value stays in the dataset, so the user can correct it or cancel.
TEST_F(DatasetTest, AbortInBeforePostKeepsStateAndValues)
{
    TableDataset ds(conn, QStringLiteral("MyFirme"), QStringLiteral("firme"));
    ds.beforePost = [](Dataset&) { throw db::Abort(); };
    ds.open();
    ds.edit();
    ds.field(QStringLiteral("Naziv")).setAsString(QStringLiteral("Promenjeno"));
    EXPECT_THROW(ds.post(), db::Abort);
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    EXPECT_EQ(ds.field(QStringLiteral("Naziv")).asString(), QStringLiteral("Promenjeno"));
    ds.cancel();
    // conn would see its own uncommitted update, so reading "Alfa" here shows that no update was
    // sent, and not merely that none was committed.
    EXPECT_EQ(conn.scalar(QStringLiteral("select Naziv from firme where Sifra='001'")).toString(), QStringLiteral("Alfa"));
}

// Walks one new record through three refusals: a missing value, a duplicate code and a code that
// is too long. After the first two the state is checked to be Insert still, so the same record can
// be corrected and posted again without being typed anew.
TEST_F(DatasetTest, RequiredColumnAndServerErrorsKeepTheRecordInItsState)
{
    TableDataset ds(conn, QStringLiteral("MyFirme"), QStringLiteral("firme"));
    ds.open();
    ds.append();
    ds.field(QStringLiteral("Sifra")).setAsString(QStringLiteral("009"));
    try {
        ds.post();
        FAIL() << "post without Naziv succeeded";
    } catch (const db::DbError& e) {
        // This is the server's wording for a NULL given to a "not null" column. A column left out
        // of the insert would be answered with a complaint about a missing default instead.
        EXPECT_TRUE(e.message().contains(QStringLiteral("cannot be null"))) << e.message().toStdString();
    }
    EXPECT_EQ(ds.state(), Dataset::State::Insert);
    ds.field(QStringLiteral("Naziv")).setAsString(QStringLiteral("Novi"));
    ds.field(QStringLiteral("Sifra")).setAsString(QStringLiteral("001")); // duplicate
    // A duplicate has an exception type of its own, so callers can tell it from other server
    // errors.
    EXPECT_THROW(ds.post(), db::DuplicateKey);
    EXPECT_EQ(ds.state(), Dataset::State::Insert);
    // Thirteen characters for a varchar(10). Without strict mode the server would cut the text and
    // store it with just a warning.
    ds.field(QStringLiteral("Sifra")).setAsString(QStringLiteral("0123456789ABC")); // too long: strict mode refuses
    EXPECT_THROW(ds.post(), db::DbError);
    // Cancelling drops the new record from the dataset, which is back to its four rows; the count
    // after the rollback shows the table is too.
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 4);
    conn.rollback();
    EXPECT_EQ(conn.scalar(QStringLiteral("select count(*) from firme")).toInt(), 4);
}

TEST_F(DatasetTest, APostWhoseAfterPostIsMetBeforeAnythingLandedIsTakenAgainWholeAndOnlyThen)
{
    // AfterPost writes with the row (a header's total) and commits; the
    // server breaks a cycle there once. What the handler did before it was
    // met decides whether the row can be taken again from what was typed.
    enum class Before { Nothing, OwnRollback, Commit, OwnRollbackAndRead };
    // takenAgain tells whether post() repeats itself and succeeds, and stored how many rows with
    // the code 009 the table holds at the end. A commit that went through rules out a repeat,
    // since the unique key would refuse the second 009.
    const struct {
        const char* name;
        Before before;
        bool takenAgain;
        int stored;
    } cases[] = {
        {"the unit is left to the step", Before::Nothing, true, 1},
        {"the handler gave the unit back itself", Before::OwnRollback, true, 1},
        {"the row had landed", Before::Commit, false, 1},
        {"the handler read the list again", Before::OwnRollbackAndRead, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableDataset ds(conn, QStringLiteral("MyFirme"), QStringLiteral("firme"));
        int beforePosts = 0, met = 0;
        ds.beforePost = [&](Dataset&) { ++beforePosts; };
        // Plays the server's part: the first call throws the conflict, and a second call, made
        // when the row is taken again, finds met at 1 and commits both the row and the total.
        ds.afterPost = [&](Dataset& d) {
            conn.exec(QStringLiteral("update stavke set Opis='zbir' where Record=1"));
            if (met++ == 0) {
                if (c.before == Before::Commit)
                    conn.commit();
                // The handler has already undone the insert, so post() finds nothing to give back
                // and can still repeat it from the values held in the record.
                if (c.before == Before::OwnRollback || c.before == Before::OwnRollbackAndRead)
                    conn.rollback();
                // Reading the list again replaces the rows, and with them the new record and what
                // was typed into it. There is nothing left to repeat the post from, so the
                // conflict must reach the caller.
                if (c.before == Before::OwnRollbackAndRead)
                    d.refresh();
                // No real deadlock happened, so the server has not rolled anything back. In the
                // first case the insert is still pending in the transaction, and post() has to
                // undo it before repeating, or the second insert would meet its own 009.
                throw db::LockConflict(QStringLiteral("Deadlock found when trying to get lock"), 1213);
            }
            conn.commit();
        };
        ds.open();
        ds.append();
        ds.field(QStringLiteral("Sifra")).setAsString(QStringLiteral("009"));
        ds.field(QStringLiteral("Naziv")).setAsString(QStringLiteral("Nova"));
        if (c.takenAgain)
            EXPECT_NO_THROW(ds.post());
        else
            EXPECT_THROW(ds.post(), db::LockConflict);
        // The repeat covers the whole post, so BeforePost runs again as well. A handler there must
        // bear being called twice for one post().
        EXPECT_EQ(beforePosts, c.takenAgain ? 2 : 1);
        // Drops whatever was left uncommitted, so the count that follows sees just what the
        // handler committed.
        conn.rollback();
        EXPECT_EQ(conn.scalar(QStringLiteral("select count(*) from firme where Sifra='009'")).toInt(), c.stored);
        // The list shows what is stored: the row once, or not at all.
        ds.cancel();
        // Counts by walking the rows, so a row held twice after the repeat would show as 2 and a
        // leftover of the failed insert as 1 instead of 0.
        int shown = 0;
        for (ds.first(); !ds.eof(); ds.next())
            shown += ds.field(QStringLiteral("Sifra")).asString() == QStringLiteral("009") ? 1 : 0;
        EXPECT_EQ(shown, c.stored);
        // The cases share one table; a leftover 009 would make the next case fail on the unique
        // key.
        conn.exec(QStringLiteral("delete from firme where Sifra='009'"));
        conn.commit();
    }
}

TEST_F(DatasetTest, TextRoundTripsAsCodePage1250AndHostileTextChangesNothingElse)
{
    // The five Serbian letters with diacritics in both cases. The table is declared latin1, but
    // the bytes in it are meant as code page 1250, so the test looks at them through hex(), which
    // shows what is stored rather than what a conversion makes of it.
    const QString serbian = QStringLiteral("č ć ž š đ Č Ć Ž Š Đ");
    // Holds a quote in the middle and at the end, double quotes, a semicolon with a whole
    // statement, a backslash and a comment mark. Each of them would change the update if the text
    // were pasted into it unescaped.
    const QString hostile = QStringLiteral("O'Brien \"x\"; delete from firme; \\ -- '");
    TableDataset ds(conn, QStringLiteral("MyFirme"), QStringLiteral("firme"));
    ds.open();
    ds.locate(QStringLiteral("Sifra"), QStringLiteral("001"));
    ds.edit();
    ds.field(QStringLiteral("Naziv")).setAsString(serbian);
    ds.field(QStringLiteral("Grad")).setAsString(hostile);
    ds.post();
    conn.commit();

    // Stored bytes are code page 1250.
    EXPECT_EQ(conn.scalar(QStringLiteral("select hex(Naziv) from firme where Sifra='001'")).toString(),
              QStringLiteral("E820E6209E209A20F020C820C6208E208A20D0"));
    // Closing and opening again makes the values come from the server and not from what the
    // dataset kept in memory after the post.
    ds.close();
    ds.open();
    ds.locate(QStringLiteral("Sifra"), QStringLiteral("001"));
    EXPECT_EQ(ds.field(QStringLiteral("Naziv")).asString(), serbian);
    EXPECT_EQ(ds.field(QStringLiteral("Grad")).asString(), hostile);
    EXPECT_EQ(conn.scalar(QStringLiteral("select count(*) from firme")).toInt(), 4);
    // The delete inside the text was not run, and the update touched the one row it was meant for.
    EXPECT_EQ(conn.scalar(QStringLiteral("select group_concat(Naziv order by Sifra) from firme where Sifra<>'001'")).toString(),
              QStringLiteral("Beta,Čačak promet,Ečka doo"));

    // The same hostile text in a filter finds exactly that row.
    ds.setFilter(QStringLiteral("Grad = '") + QString(hostile).replace(u'\'', QStringLiteral("''")) + u'\'');
    // In the filter just the quotes are doubled; the backslash goes in as it is. The row is found
    // only if the filter takes the backslash for an ordinary character and escapes it for the
    // server.
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(conn.scalar(QStringLiteral("select count(*) from firme")).toInt(), 4);
}

TEST_F(DatasetTest, CyrillicIsStoredInLatinAndOtherForeignTextIsRefusedNamingTheField)
{
    TableDataset ds(conn, QStringLiteral("MyFirme"), QStringLiteral("firme"));
    ds.open();
    // The label differs from the column's name on purpose: the error messages below must name the
    // field as the user sees it, Mesto and not Grad.
    ds.field(QStringLiteral("Grad")).setDisplayLabel(QStringLiteral("Mesto"));

    // Typed or imported Serbian Cyrillic: Latin, never "?".
    ds.append();
    ds.field(QStringLiteral("Sifra")).setAsString(QStringLiteral("005"));
    ds.field(QStringLiteral("Naziv")).setAsString(QStringLiteral("Ђорђе Љубић"));
    ds.field(QStringLiteral("Grad")).setAsString(QStringLiteral("Чачак"));
    ds.post();
    conn.commit();
    // The dataset itself shows the Latin text after the post, without a refresh, so screen and
    // table agree.
    EXPECT_EQ(ds.field(QStringLiteral("Naziv")).asString(), QStringLiteral("Đorđe Ljubić"));
    EXPECT_EQ(conn.scalar(QStringLiteral("select concat(Naziv,'|',Grad) from firme where Sifra='005'")).toString(),
              QStringLiteral("Đorđe Ljubić|Čačak"));

    // Anything else the code page cannot hold: refused, the record stays in
    // its state and nothing is written.
    const struct {
        // The text typed and the character the message must name. In the second row the Cyrillic
        // word is converted and ü exists in code page 1250, so the first character that cannot be
        // stored is the emoji. It takes two UTF-16 units and must be shown whole.
        const char* text;
        const char* shown;
    } refused[] = {{"Ωmega", "Ω"}, {"Ђорђе ü 😀", "😀"}, {"ы", "ы"}, {"北京", "北"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        // Each case starts again from the stored row, since the one before ended in a cancel.
        ds.locate(QStringLiteral("Sifra"), QStringLiteral("002"));
        ds.edit();
        ds.field(QStringLiteral("Grad")).setAsString(QString::fromUtf8(c.text));
        try {
            ds.post();
            ADD_FAILURE() << "posted";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Polje [Mesto] sadrži znak „") + QString::fromUtf8(c.shown)
                                               + QStringLiteral("“")))
                << e.message().toStdString();
        }
        EXPECT_EQ(ds.state(), Dataset::State::Edit);
        ds.cancel();
        EXPECT_EQ(conn.scalar(QStringLiteral("select Grad from firme where Sifra='002'")).toString(), QStringLiteral("Niš"));
    }
    // A question mark is the usual sign of a character lost in conversion; none may have reached
    // the table.
    EXPECT_EQ(conn.scalar(QStringLiteral("select count(*) from firme where Naziv like '%?%' or Grad like '%?%'")).toInt(), 0);
}

TEST_F(DatasetTest, FiltersAndSortsRunInTheServerAsSerbianLatin)
{
    TableDataset ds(conn, QStringLiteral("MyFirme"), QStringLiteral("firme"));
    // The star stands for any run of characters, as the percent sign does in SQL.
    ds.setFilter(QStringLiteral("Naziv like 'E*'"));
    ds.open();
    EXPECT_EQ(names(ds), QStringList{QStringLiteral("Ečka doo")});
    // The small č must find "Čačak promet", and Alfa comes in through its amount of 10. No sort is
    // set, so the rows stand in key order.
    ds.setFilter(QStringLiteral("Naziv like 'č*' or Iznos < 15"));
    EXPECT_EQ(names(ds), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Čačak promet")}));
    ds.setFilter(QString());
    // Čačak belongs between Beta and Ečka. Sorted by the bytes of code page 1250, Č (C8) would
    // come after E (45), and Čačak would head this descending list.
    ds.setSortFields(QStringLiteral("Naziv desc"));
    EXPECT_EQ(names(ds), (QStringList{QStringLiteral("Ečka doo"), QStringLiteral("Čačak promet"),
                                      QStringLiteral("Beta"), QStringLiteral("Alfa")}));

    // An unknown column is an error and keeps both the rows and the old filter.
    ds.setFilter(QStringLiteral("Iznos > 25"));
    // Amounts 30 and 40 remain. The check has to stop the test here, since the lines below compare
    // against these two rows.
    ASSERT_EQ(ds.recordCount(), 2);
    EXPECT_THROW(ds.setFilter(QStringLiteral("Nepostoji = 1")), db::DbError);
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.filter(), QStringLiteral("Iznos > 25"));
    // A refused sort behaves as a refused filter: the exception reaches the caller and the rows
    // shown before stay.
    EXPECT_THROW(ds.setSortFields(QStringLiteral("Nepostoji")), db::DbError);
    EXPECT_EQ(ds.recordCount(), 2);
}

TEST_F(DatasetTest, RefreshSeesOtherSessionsAndKeepsTheCurrentRecord)
{
    TableDataset ds(conn, QStringLiteral("MyFirme"), QStringLiteral("firme"));
    ds.setSortFields(QStringLiteral("Sifra"));
    ds.open();
    ds.locate(QStringLiteral("Sifra"), QStringLiteral("003"));

    db::Connection other;
    other.setParams(testutil::serverParams(kDb));
    other.connect();
    // The code 000 sorts before the others and moves each of them down by one. A refresh that
    // restored the position by row number would land on 002 instead of 003.
    other.exec(QStringLiteral("insert into firme (Sifra, Naziv) values ('000', 'Prvi')"));
    other.exec(QStringLiteral("update firme set Naziv='Čačak 2' where Sifra='003'"));
    other.commit();

    // conn has neither committed nor rolled back since it opened the list, so the refresh must see
    // rows that were committed after its own first read.
    ds.refresh();
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(ds.field(QStringLiteral("Sifra")).asString(), QStringLiteral("003"));
    EXPECT_EQ(ds.field(QStringLiteral("Naziv")).asString(), QStringLiteral("Čačak 2"));
}

TEST_F(DatasetTest, RefreshingOneRowReadsThatRowUnderTheDatasetsCondition)
{
    TableDataset ds(conn, QStringLiteral("MyFirme"), QStringLiteral("firme"));
    // A field filled on the client from two columns. The loop below compares it in the current row
    // with those columns after each step, so a row read again without being recalculated would be
    // noticed.
    ds.addCalculatedField(QStringLiteral("Opis"));
    ds.onCalcFields = [](Dataset& d) {
        d.field(QStringLiteral("Opis")).setAsString(d.field(QStringLiteral("Sifra")).asString() + u' '
                                                    + d.field(QStringLiteral("Naziv")).asString());
    };
    ds.setFilter(QStringLiteral("Iznos < 35"));
    ds.setSortFields(QStringLiteral("Sifra"));
    ds.open();
    ds.locate(QStringLiteral("Sifra"), QStringLiteral("002"));
    // The two signals are counted apart: recordChanged when the current row alone was read again,
    // rowsReset when the set changed or another row of it did. A plain refresh of the current row
    // should not cost a reset.
    int currentRepainted = 0;
    int resets = 0;
    QObject::connect(&ds, &Dataset::recordChanged, [&] { ++currentRepainted; });
    QObject::connect(&ds, &Dataset::rowsReset, [&] { ++resets; });

    db::Connection other;
    other.setParams(testutil::serverParams(kDb));
    other.connect();
    // Every step changes rows in another session, then refreshes one key.
    struct Step {
        const char* change;
        int key;
        QStringList names;   // the set afterwards, in its order
        const char* current; // the current record's code afterwards
        int repainted;       // recordChanged signals of the step
        int reset;           // rowsReset signals of the step
    };
    // The steps build on one another. Step one changes two firms but refreshes key 2, so Alfa
    // keeps its old name until step two, which changes nothing itself and refreshes key 1. The
    // filter is "Iznos < 35": an amount of 50 takes a row out, while Ečka with 40 was never in.
    const Step steps[] = {
        // Only the row asked for is read: Alfa's change waits for its own refresh.
        {"update firme set Naziv='Alfa 2' where Sifra='001'; update firme set Naziv='Beta 2' where Sifra='002'", 2,
         {QStringLiteral("Alfa"), QStringLiteral("Beta 2"), QStringLiteral("Čačak promet")}, "002", 1, 0},
        {"", 1, {QStringLiteral("Alfa 2"), QStringLiteral("Beta 2"), QStringLiteral("Čačak promet")}, "002", 0, 1},
        // A row the filter no longer shows leaves the set.
        {"update firme set Iznos=50 where Sifra='003'", 3, {QStringLiteral("Alfa 2"), QStringLiteral("Beta 2")},
         "002", 0, 1},
        // A row the filter shows that the set does not hold: the set is read again.
        {"insert into firme (Sifra, Naziv, Iznos) values ('000', 'Prvi', 5)", 5,
         {QStringLiteral("Prvi"), QStringLiteral("Alfa 2"), QStringLiteral("Beta 2")}, "002", 0, 1},
        // Neither shown nor held: nothing happens.
        {"update firme set Naziv='Ečka 2' where Sifra='004'", 4,
         {QStringLiteral("Prvi"), QStringLiteral("Alfa 2"), QStringLiteral("Beta 2")}, "002", 0, 0},
        // The current row leaves: the last row becomes current.
        {"update firme set Iznos=50 where Sifra='002'", 2, {QStringLiteral("Prvi"), QStringLiteral("Alfa 2")}, "001",
         0, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        // Step two has an empty text; skipping empty parts keeps it from being sent as a
        // statement.
        for (const QString& sql : QString::fromUtf8(step.change).split(u';', Qt::SkipEmptyParts))
            other.exec(sql);
        other.commit();
        // The locate at the end of the step before may have raised signals of its own, so the
        // counters start from zero just before the refresh.
        currentRepainted = 0;
        resets = 0;
        ds.refreshRow(step.key);
        EXPECT_EQ(currentRepainted, step.repainted);
        EXPECT_EQ(resets, step.reset);
        // The current record has to be read before names() walks the rows and leaves the dataset
        // at its end.
        const QString current = ds.field(QStringLiteral("Sifra")).asString();
        EXPECT_EQ(current, QString::fromUtf8(step.current));
        EXPECT_EQ(ds.field(QStringLiteral("Opis")).asString(), current + u' ' + ds.field(QStringLiteral("Naziv")).asString());
        const QStringList shown = names(ds);
        EXPECT_EQ(shown, step.names);
        // Puts the current record back after the walk, since the next step expects the dataset to
        // stand there.
        ds.locate(QStringLiteral("Sifra"), QString::fromUtf8(step.current));
    }
}

TEST_F(DatasetTest, SearchesByKeyFindTheRowAfterEveryChangeOfTheRows)
{
    // A search by key goes through an index of the keys held; after each
    // step every key must lead to the row that holds it, as a walk over the
    // rows finds it.
    TableDataset ds(conn, QStringLiteral("MyFirme"), QStringLiteral("firme"));
    ds.open();
    db::Connection other;
    other.setParams(testutil::serverParams(kDb));
    other.connect();
    // Finds the row numbers without any search, by reading each row in turn. It is the independent
    // answer the searches are compared with, and it leaves the dataset on its last row.
    auto walk = [&] {
        std::vector<std::pair<qint64, int>> keys; // key, row
        for (ds.first(); !ds.eof(); ds.next())
            keys.emplace_back(ds.field(QStringLiteral("Record")).asInteger(), ds.recNo());
        return keys;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        int rows;
    };
    // The steps run on one dataset, each from the state the last one left. The new firm has no
    // amount set, so "Iznos >= 20" keeps 002, 003 and 004. Then 003 drops to 5 and leaves, which
    // makes two, and the other session's 006 with 60 makes three again.
    const Step steps[] = {
        {"opened", [] {}, 4},
        {"a row inserted before the current one",
         [&] {
             // insert() puts the new row in front of the current one, so the rows from 002 on move
             // down and the row numbers kept for their keys must move with them.
             ds.locate(QStringLiteral("Sifra"), QStringLiteral("002"));
             ds.insert();
             ds.field(QStringLiteral("Sifra")).setAsString(QStringLiteral("005"));
             ds.field(QStringLiteral("Naziv")).setAsString(QStringLiteral("Peti"));
             ds.post();
         },
         5},
        {"an insert cancelled",
         [&] {
             // The row inserted at the top shifts all others until the cancel; their numbers must
             // come back as they were.
             ds.first();
             ds.insert();
             ds.cancel();
         },
         5},
        {"a row deleted",
         [&] {
             ds.locate(QStringLiteral("Sifra"), QStringLiteral("001"));
             ds.remove();
         },
         4},
        {"sorted the other way", [&] { ds.setSortFields(QStringLiteral("Sifra desc")); }, 4},
        {"filtered", [&] { ds.setFilter(QStringLiteral("Iznos >= 20")); }, 3},
        {"a row leaves the filter on its refresh",
         [&] {
             other.exec(QStringLiteral("update firme set Iznos=5 where Sifra='003'"));
             other.commit();
             // 3 is the key of the firm 003. The row is removed by a refresh of that one row,
             // without the whole list being read again.
             ds.refreshRow(3);
         },
         2},
        {"read again with another session's rows",
         [&] {
             other.exec(QStringLiteral("insert into firme (Sifra, Naziv, Iznos) values ('006', 'Sesti', 60)"));
             other.commit();
             ds.refresh();
         },
         3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const auto keys = walk();
        ASSERT_EQ(static_cast<int>(keys.size()), step.rows);
        for (const auto& [key, row] : keys) {
            // The same key as a number of another type and as a text.
            for (const QVariant& k : {QVariant(key), QVariant(static_cast<double>(key)), QVariant(QString::number(key))}) {
                // Starting each search from the first row shows that the search itself moved the
                // dataset to the right place.
                ds.first();
                ASSERT_TRUE(ds.locate(QStringLiteral("Record"), k)) << key;
                EXPECT_EQ(ds.recNo(), row) << key;
            }
        }
        const int before = ds.recNo();
        // No row has the key 99. A search that fails must leave the current record where it was.
        EXPECT_FALSE(ds.locate(QStringLiteral("Record"), 99));
        EXPECT_EQ(ds.recNo(), before);
    }

    // Text keys compare as text: "1" is not "01".
    testutil::runScript(conn, QStringLiteral("create table sifre (Sifra varchar(5) not null primary key, Naziv "
                                             "varchar(20) not null default '') engine=InnoDB default charset=latin1;"
                                             "insert into sifre values ('01', 'nula jedan'), ('1', 'jedan');commit;"));
    TableDataset codes(conn, QStringLiteral("MySifre"), QStringLiteral("sifre"));
    codes.open();
    ASSERT_EQ(codes.keyField(), QStringLiteral("Sifra"));
    // Compared as numbers, "1" and "01" would be the same key and the search could stop at the
    // wrong row. For the same reason "001" must find nothing.
    ASSERT_TRUE(codes.locate(QStringLiteral("Sifra"), QStringLiteral("1")));
    EXPECT_EQ(codes.field(QStringLiteral("Naziv")).asString(), QStringLiteral("jedan"));
    EXPECT_FALSE(codes.locate(QStringLiteral("Sifra"), QStringLiteral("001")));
}

// Two datasets on one connection share its transaction. Posting sends their rows to the server,
// but another session sees them after the connection's commit and not before.
TEST_F(DatasetTest, TransactionsBelongToTheConnection)
{
    TableDataset a(conn, QStringLiteral("A"), QStringLiteral("firme"));
    TableDataset b(conn, QStringLiteral("B"), QStringLiteral("stavke"));
    a.open();
    b.open();
    a.edit();
    a.field(QStringLiteral("Naziv")).setAsString(QStringLiteral("Alfa 2"));
    a.post();
    b.append();
    b.field(QStringLiteral("RecGla")).setAsInteger(1);
    b.post();

    db::Connection other;
    other.setParams(testutil::serverParams(kDb));
    other.connect();
    // Another session must not see the posted but uncommitted name.
    EXPECT_EQ(other.scalar(QStringLiteral("select Naziv from firme where Sifra='001'")).toString(), QStringLiteral("Alfa"));
    conn.commit(); // one commit settles the work of both datasets
    // The second session has not ended its own transaction since its first read, and must still
    // see the new name.
    EXPECT_EQ(other.scalar(QStringLiteral("select Naziv from firme where Sifra='001'")).toString(), QStringLiteral("Alfa 2"));
    // The fixture's three lines and the one posted through b.
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from stavke")).toInt(), 4);
}

TEST_F(DatasetTest, MasterDetailFollowsTheMasterAndFillsTheLink)
{
    TableDataset master(conn, QStringLiteral("MyFirme"), QStringLiteral("firme"));
    TableDataset detail(conn, QStringLiteral("MyStavke"), QStringLiteral("stavke"));
    // The detail shows the rows whose RecGla equals the master's current Record.
    detail.setMaster(&master, QStringLiteral("RecGla"), QStringLiteral("Record"));
    // In key order, next() goes from firm 1 with two lines to firm 2 with one and firm 3 with
    // none; the counts below rest on this.
    master.setSortFields(QStringLiteral("Record"));
    master.open();
    detail.open();
    EXPECT_EQ(detail.recordCount(), 2);
    master.next();
    EXPECT_EQ(detail.recordCount(), 1);
    EXPECT_EQ(detail.field(QStringLiteral("Opis")).asString(), QStringLiteral("b1"));
    detail.append();
    // Nobody set RecGla: appending to a detail fills the link from the master's current row, so
    // the new line belongs to firm 2.
    EXPECT_EQ(detail.field(QStringLiteral("RecGla")).asInteger(), 2);
    detail.field(QStringLiteral("Opis")).setAsString(QStringLiteral("b2"));
    detail.post();
    master.next();
    EXPECT_TRUE(detail.isEmpty());
    // Going back shows b1 together with the b2 just posted, so the detail is filled for the firm
    // moved to and does not come back as it was first read.
    master.prior();
    EXPECT_EQ(detail.recordCount(), 2);
}

TEST_F(DatasetTest, CalculatedAndLookupFields)
{
    TableDataset master(conn, QStringLiteral("MyFirme"), QStringLiteral("firme"));
    master.open();
    TableDataset ds(conn, QStringLiteral("MyStavke"), QStringLiteral("stavke"));
    // In order: the list to look in, this dataset's field that holds the key, the key's field in
    // the list, and the list's field to show.
    ds.addLookupField(QStringLiteral("NazivFirme"), {&master, QStringLiteral("RecGla"), QStringLiteral("Record"), QStringLiteral("Naziv")});
    ds.addCalculatedField(QStringLiteral("KomNaz"));
    // The calculated text uses the looked-up name, so look-up fields must have their values before
    // this handler runs.
    ds.onCalcFields = [](Dataset& d) {
        d.field(QStringLiteral("KomNaz")).setValue(d.field(QStringLiteral("Opis")).asString() + u' '
                                                    + d.field(QStringLiteral("NazivFirme")).asString());
    };
    ds.setSortFields(QStringLiteral("Record"));
    ds.open();
    EXPECT_EQ(ds.field(QStringLiteral("KomNaz")).asString(), QStringLiteral("a1 Alfa"));
    ds.last();
    EXPECT_EQ(ds.field(QStringLiteral("NazivFirme")).asString(), QStringLiteral("Beta"));
    ds.edit();
    // Changing the key renews the looked-up name and the text made from it at once, while the
    // record is still being edited and before any post.
    ds.field(QStringLiteral("RecGla")).setAsInteger(3);
    EXPECT_EQ(ds.field(QStringLiteral("KomNaz")).asString(), QStringLiteral("b1 Čačak promet"));
    ds.cancel();
    // Neither kind can be filtered on.
    EXPECT_THROW(ds.setFilter(QStringLiteral("KomNaz = 'x'")), db::DbError);
    EXPECT_THROW(ds.setFilter(QStringLiteral("NazivFirme = 'x'")), db::DbError);
    // The two refused filters left the rows as they were.
    EXPECT_EQ(ds.recordCount(), 3);
}

TEST_F(DatasetTest, LookupListsAnswerWhenClosedAndFollowChangesOfTheirTable)
{
    // The code list's editor and a second list over the same table that a
    // form's name field looks into; nobody opens the second one.
    TableDataset editor(conn, QStringLiteral("MyFirme"), QStringLiteral("firme"));
    TableDataset twin(conn, QStringLiteral("MyFirme_LookUp"), QStringLiteral("firme"));
    // Ečka is the one firm from Zrenjanin, so twin holds three of the four. A look-up that went
    // past the list's filter would find her code, 004.
    twin.setFilter(QStringLiteral("Grad <> 'Zrenjanin'"));
    TableDataset ds(conn, QStringLiteral("MyStavke"), QStringLiteral("stavke"));
    ds.addLookupField(QStringLiteral("NazivFirme"),
                      {&twin, QStringLiteral("RecGla"), QStringLiteral("Record"), QStringLiteral("Naziv")});
    ds.setSortFields(QStringLiteral("Record"));
    ds.open();
    // Reads the name through the look-up field of the current line, so each call is a question to
    // twin.
    const auto name = [&] { return ds.field(QStringLiteral("NazivFirme")).asString(); };
    EXPECT_EQ(name(), QStringLiteral("Alfa"));
    // The look-up opened the list by itself; nothing in the test calls open() on it.
    EXPECT_TRUE(twin.active());
    // Under the list's own filter: Zrenjanin's firm is not among its rows.
    EXPECT_TRUE(twin.lookupValue(QStringLiteral("Sifra"), {QStringLiteral("004")}, QStringLiteral("Naziv")).isNull());

    // Rows held answer without asking the server again.
    const quint64 before = conn.statementCount();
    // Reading the field again must be answered from memory, as a grid repaints such fields often.
    // The statement counter shows that nothing was sent.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(name(), QStringLiteral("Alfa"));
    EXPECT_EQ(conn.statementCount(), before);

    // A row just added through the editor: its name shows; the list is read once.
    editor.open();
    editor.append();
    // Grad is left to its default, the empty text, so the new firm passes twin's filter and can be
    // found there.
    editor.field(QStringLiteral("Sifra")).setValue(QStringLiteral("005"));
    editor.field(QStringLiteral("Naziv")).setValue(QStringLiteral("Đurđevak"));
    // The post is not committed. twin still sees the row, because it reads over the same
    // connection.
    editor.post();
    const qint64 added = editor.field(QStringLiteral("Record")).asInteger();
    ds.edit();
    // The key is one twin had not read. Its rows are out of date since the editor's post, so the
    // look-up reads the list again before answering.
    ds.field(QStringLiteral("RecGla")).setAsInteger(added);
    EXPECT_EQ(name(), QStringLiteral("Đurđevak"));
    // Taken after the first answer, so the second one must be served without a further statement.
    const quint64 afterRead = conn.statementCount();
    EXPECT_EQ(name(), QStringLiteral("Đurđevak"));
    EXPECT_EQ(conn.statementCount(), afterRead);
    ds.cancel();

    // A rename and a delete through the editor reach the list too.
    ASSERT_TRUE(editor.locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    editor.edit();
    editor.field(QStringLiteral("Naziv")).setValue(QStringLiteral("Alfa nova"));
    editor.post();
    ds.first();
    EXPECT_EQ(name(), QStringLiteral("Alfa nova"));
    ASSERT_TRUE(editor.locate(QStringLiteral("Sifra"), QStringLiteral("005")));
    // The deleted firm must vanish from the list too, and its code gives a null value instead of
    // the name held before.
    editor.remove();
    EXPECT_TRUE(twin.lookupValue(QStringLiteral("Sifra"), {QStringLiteral("005")}, QStringLiteral("Naziv")).isNull());

    // A list being edited answers from its rows and is not posted by a look-up.
    twin.edit();
    twin.field(QStringLiteral("Naziv")).setValue(QStringLiteral("u izmeni"));
    // Reports a change of the table by hand, as a post elsewhere would. twin is being edited, and
    // reading it again now would throw away what was typed, so it has to answer from the rows it
    // holds.
    Dataset::tableChanged(conn, QStringLiteral("firme"));
    EXPECT_EQ(twin.lookupValue(QStringLiteral("Sifra"), {QStringLiteral("002")}, QStringLiteral("Naziv")).toString(),
              QStringLiteral("Beta"));
    EXPECT_EQ(twin.state(), Dataset::State::Edit);
    twin.cancel();
}

TEST_F(DatasetTest, LookupOfAnUnknownCodeAsksWhetherAnotherWorkstationChangedTheList)
{
    TableDataset list(conn, QStringLiteral("MyFirme_LookUp"), QStringLiteral("firme"));
    int asked = 0;
    bool changed = false;
    // The dataset asks this function when a code is not among its rows. A true answer makes it
    // read the list again, a false one lets the code count as unknown.
    list.changedElsewhere = [&](const Dataset& d) {
        ++asked;
        // The callback gets the list itself, so that it can compare the time of the last read with
        // the time of a change.
        EXPECT_TRUE(d.readAt().isValid());
        return changed;
    };
    const auto lookup = [&](const QVariant& code) {
        return list.lookupValue(QStringLiteral("Sifra"), {code}, QStringLiteral("Naziv"));
    };
    // This first look-up also opens the list, which no one has opened before.
    EXPECT_EQ(lookup(QStringLiteral("002")).toString(), QStringLiteral("Beta"));
    EXPECT_EQ(asked, 0) << "a code the list holds asks nothing";
    EXPECT_TRUE(lookup(QString()).isNull());
    EXPECT_TRUE(lookup(QVariant()).isNull());
    EXPECT_EQ(asked, 0) << "an empty code asks nothing";

    // Another workstation adds a code; its change note says so.
    db::Connection other;
    other.setParams(testutil::serverParams(kDb));
    other.connect();
    other.exec(QStringLiteral("insert into firme (Sifra, Naziv) values ('006', 'Gama')"));
    other.commit();
    changed = true;
    // The list was read before 006 was added. The miss leads to the question, the answer is that
    // something changed, and the list is read again and holds Gama.
    EXPECT_EQ(lookup(QStringLiteral("006")).toString(), QStringLiteral("Gama"));
    EXPECT_EQ(asked, 1);
    // An unknown code on every row of a grid asks at most once (once a
    // second at most), not per row.
    changed = false;
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(lookup(QStringLiteral("999")).isNull());
    // The code 006 already asked once, so fifty unknown codes may add one question at most.
    EXPECT_LE(asked, 2);
}

TEST_F(DatasetTest, QueryLinesParametersAndUpdates)
{
    QueryDataset q(conn, QStringLiteral("qFirme"),
                   {QStringLiteral("select Record, Sifra, Naziv, Iznos from firme"),
                    QStringLiteral("where Iznos >= :odIznosa"),
                    QStringLiteral("order by Sifra")});
    q.setParam(QStringLiteral("odIznosa"), 20);
    q.open();
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.paramNames(), QStringList{QStringLiteral("odIznosa")});

    // Callers rewrite lines by index while the query is closed.
    q.close();
    q.sql()[1] = QStringLiteral("where Naziv = :naziv");
    // Pasted into the statement as it stands, this value would close the quote and make the
    // condition true for all firms. Zero rows show that it was compared as one text.
    q.setParam(QStringLiteral("naziv"), QStringLiteral("x' or '1'='1"));
    q.open();
    EXPECT_EQ(q.recordCount(), 0);
    q.close();
    // The colon stands inside a quoted text, so what follows is no parameter. The condition
    // compares with that literal, which no firm is called, and the four rows come back.
    q.sql()[1] = QStringLiteral("where Naziv <> ':not a param'");
    q.open();
    EXPECT_EQ(q.recordCount(), 4);

    // A query over one table posts to it; a filter runs in the server.
    q.setFilter(QStringLiteral("Sifra = '002'"));
    ASSERT_EQ(q.recordCount(), 1);
    // The table was not named when the query was made; it is taken from the statement.
    EXPECT_EQ(q.tableName(), QStringLiteral("firme"));
    q.edit();
    // Numbers are typed the Serbian way, with a point between thousands and a comma before
    // decimals, so this is 1234.5.
    q.field(QStringLiteral("Iznos")).setAsString(QStringLiteral("1.234,5"));
    q.post();
    EXPECT_DOUBLE_EQ(conn.scalar(QStringLiteral("select Iznos from firme where Sifra='002'")).toDouble(), 1234.5);

    QueryDataset ro(conn, QStringLiteral("qRo"), {QStringLiteral("select count(*) as n from firme")});
    ro.open();
    EXPECT_EQ(ro.field(QStringLiteral("n")).asInteger(), 4);
    // A counted value has no table row to write to. Editing is allowed all the same, and the
    // refusal comes at the post.
    ro.edit();
    ro.field(QStringLiteral("n")).setAsInteger(1);
    EXPECT_THROW(ro.post(), db::DbError);
}

TEST_F(DatasetTest, QueryDetailTakesItsParametersFromTheMaster)
{
    TableDataset master(conn, QStringLiteral("MyFirme"), QStringLiteral("firme"));
    master.setSortFields(QStringLiteral("Record"));
    QueryDataset detail(conn, QStringLiteral("qStavke"), {QStringLiteral("select * from stavke where RecGla = :Record")});
    // No link fields are given here: the parameter :Record takes its value from the master's field
    // of the same name.
    detail.setMaster(&master);
    master.open();
    detail.open();
    EXPECT_EQ(detail.recordCount(), 2);
    // Moving the master runs the query again with the new key: two lines for firm 1, one for firm
    // 2.
    master.next();
    EXPECT_EQ(detail.recordCount(), 1);
}

} // namespace

namespace {

TEST_F(DatasetTest, NamedLockSerialisesASeriesAcrossSessions)
{
    db::Connection other;
    other.setParams(testutil::serverParams(kDb));
    other.connect();
    {
        // The lock lives as long as this object, so the braces decide when the other session can
        // have it.
        db::NamedLock mine(conn, QStringLiteral("firme.Sifra"));
        // Another workstation waits and, after its timeout, gets a lock
        // conflict that says in the program's words who holds what.
        try {
            // Waits up to one second. The lock is a temporary, so had it been granted, it would be
            // released again at the end of this line.
            db::NamedLock(other, QStringLiteral("firme.Sifra"), 1);
            ADD_FAILURE() << "granted while held";
        } catch (const db::LockConflict& e) {
            // The expected message gives the lock's name in lower case, the database, the station
            // that holds the lock and the time waited, so the user knows whom to ask. It also says
            // that nothing was saved or lost.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Podatke „firme.sifra“ (baza ") + kDb.toLower()
                                               + QStringLiteral(") upravo menja radna stanica 127.0.0.1, pa ova "
                                                                "radnja nije mogla da ih preuzme ni posle 1 s "
                                                                "čekanja. Ništa nije sačuvano ni izgubljeno")))
                << e.what();
        }
        // A different series is free.
        db::NamedLock otherSeries(other, QStringLiteral("stavke.Record"), 1);
    }
    // Released with the first object: now the other session takes it at once.
    db::NamedLock theirs(other, QStringLiteral("firme.Sifra"), 1);
    // The name is the database, a point and the name given, in lower case. Sessions that write the
    // same series with different capitals therefore meet on one lock.
    EXPECT_EQ(theirs.name(), (kDb + QStringLiteral(".firme.Sifra")).toLower())
        << "database names are case-insensitive on this server, and so are the locks' names";
}

TEST_F(DatasetTest, SeveralNamedLocksAreTakenInOrderAndReleasedTogether)
{
    db::Connection other;
    other.setParams(testutil::serverParams(kDb));
    other.connect();
    // Asks through the second session, so the answer comes from the server and not from what conn
    // believes it holds.
    auto held = [&](const char* name) {
        return db::NamedLock::isHeld(other, QString::fromLatin1(name));
    };
    {
        // Holds the middle one of the three names, so the attempt below gets a, fails on b after a
        // second and does not go on to c.
        db::NamedLock theirs(other, QStringLiteral("b"));
        // The second is not granted: the first, already taken, is given back.
        EXPECT_THROW(db::NamedLock(conn, QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 1),
                     db::LockConflict);
        // A lock kept after the failed attempt would block others although its owner has no object
        // left to release it with.
        EXPECT_FALSE(held("a"));
        EXPECT_FALSE(held("c"));
    }
    {
        db::NamedLock mine(conn, QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 1);
        EXPECT_TRUE(held("a"));
        EXPECT_TRUE(held("b"));
        EXPECT_TRUE(held("c"));
        // With a timeout of 0 the answer comes at once, without waiting. It also shows that the
        // last lock of the three really keeps another session out.
        EXPECT_THROW(db::NamedLock(other, QStringLiteral("c"), 0), db::LockConflict);
    }
    // The end of the one object gave back all three locks.
    EXPECT_FALSE(held("a"));
    EXPECT_FALSE(held("b"));
    EXPECT_FALSE(held("c"));
}

} // namespace

namespace {

// Rows are kept as the server sent them and decoded when first read: a
// search, an insert or a delete between decoded and undecoded rows must see
// every row's own values, and each row is calculated once, when it is read.
TEST_F(DatasetTest, RowsAreDecodedAndCalculatedWhenFirstRead)
{
    // seq_10_to_1009 is a table of numbers the server makes up, here a thousand of them; with the
    // fixture's four firms that is 1004 rows. Odd numbers get the town Šabac and even ones an
    // empty text, and the date is set where the number divides by 3.
    testutil::runScript(conn, QStringLiteral(
        "insert into firme (Sifra, Naziv, Grad, Iznos, Datum)"
        " select concat('F', lpad(seq, 5, '0')), concat('Firma ', seq), if(seq % 2, 'Šabac', ''), seq / 4,"
        " if(seq % 3, null, '2024-02-29') from seq_10_to_1009;"
        "commit;"));
    TableDataset ds(conn, QStringLiteral("MyFirme"), QStringLiteral("firme"));
    ds.addCalculatedField(QStringLiteral("KomNaz"));
    // Counts the runs of the calculation. Opening may calculate the row it lands on, but a count
    // near 1004 would mean that the rows were worked out without being read.
    int calculated = 0;
    ds.onCalcFields = [&](Dataset& d) {
        ++calculated;
        d.field(QStringLiteral("KomNaz")).setValue(d.field(QStringLiteral("Sifra")).asString() + u' '
                                                    + d.field(QStringLiteral("Naziv")).asString());
    };
    ds.setSortFields(QStringLiteral("Sifra"));
    ds.open();
    ASSERT_EQ(ds.recordCount(), 1004);
    EXPECT_LE(calculated, 2) << "opening calculated rows nobody read";

    // valueAt takes a row and a field's index and reads a value without moving the current record,
    // as a grid does when it paints.
    const int naziv = ds.field(QStringLiteral("Naziv")).index();
    const int komNaz = ds.field(QStringLiteral("KomNaz")).index();
    const int datum = ds.field(QStringLiteral("Datum")).index();
    const int grad = ds.field(QStringLiteral("Grad")).index();
    // the fixture's 001..004 come first, then F00010 at row 4
    struct Case { int row; QString naziv; QString grad; bool datumNull; };
    // From row 4 on, a row holds the firm numbered six higher: row 6 is Firma 12, even and
    // divisible by 3, so its town is empty and its date set. Row 1003 is the last one, Firma 1009.
    const Case cases[] = {
        {4, QStringLiteral("Firma 10"), QString(), true},
        {5, QStringLiteral("Firma 11"), QStringLiteral("Šabac"), true},
        {6, QStringLiteral("Firma 12"), QString(), false},
        {1003, QStringLiteral("Firma 1009"), QStringLiteral("Šabac"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(ds.valueAt(c.row, naziv).toString(), c.naziv);
        EXPECT_EQ(ds.valueAt(c.row, grad).toString(), c.grad);
        EXPECT_EQ(ds.valueAt(c.row, datum).isNull(), c.datumNull);
        // Index 1 is Sifra, the table's second column, so the calculated text is compared with
        // values of its own row.
        EXPECT_EQ(ds.valueAt(c.row, komNaz).toString(), ds.valueAt(c.row, 1).toString() + u' ' + c.naziv);
    }
    const int afterReads = calculated;
    // The value was already calculated in the loop above. The second read must use it and not run
    // the handler again.
    ds.valueAt(1003, komNaz);
    EXPECT_EQ(calculated, afterReads) << "a row read twice was calculated twice";

    // A search by a value decodes that value only, and lands on the right row.
    EXPECT_TRUE(ds.locate(QStringLiteral("Naziv"), QStringLiteral("Firma 700")));
    // Firma 700 stands six rows before its number, at 694. The reads that follow show that the row
    // found is decoded as itself.
    EXPECT_EQ(ds.recNo(), 694);
    EXPECT_EQ(ds.field(QStringLiteral("KomNaz")).asString(), QStringLiteral("F00700 Firma 700"));
    EXPECT_TRUE(ds.field(QStringLiteral("Datum")).isNull());
    // A look-up can return a calculated field too, so the row it finds has to be calculated first.
    EXPECT_EQ(ds.lookupValue(QStringLiteral("Sifra"), {QStringLiteral("F00999")}, QStringLiteral("KomNaz")).toString(),
              QStringLiteral("F00999 Firma 999"));
    EXPECT_EQ(ds.lookupValue(QStringLiteral("Sifra"), {QStringLiteral("F00012")}, QStringLiteral("Datum")).toDate(),
              QDate(2024, 2, 29));

    // Inserting and deleting among undecoded rows shifts nothing else.
    ds.setRecNo(500);
    ds.insert();
    // The code sorts between F00505 and F00506, so the row belongs where it is inserted and keeps
    // that place when the list is read again by Sifra.
    ds.field(QStringLiteral("Sifra")).setValue(QStringLiteral("F00505x"));
    ds.field(QStringLiteral("Naziv")).setValue(QStringLiteral("Umetnuta"));
    ds.post();
    // Row 500 held Firma 506 before the insert. The new row took its place and pushed it to 501.
    EXPECT_EQ(ds.valueAt(501, naziv).toString(), QStringLiteral("Firma 506"));
    ds.setRecNo(800);
    const QString deleted = ds.field(QStringLiteral("Naziv")).asString();
    ds.remove();
    // The row after the deleted one moves up into its place. mid(6) cuts off "Firma " and leaves
    // the number, so if Firma 805 was deleted, row 800 must now show Firma 806.
    EXPECT_EQ(ds.valueAt(800, naziv).toString(), QStringLiteral("Firma ") + QString::number(deleted.mid(6).toInt() + 1));
    EXPECT_FALSE(ds.locate(QStringLiteral("Naziv"), deleted));

    // Refresh keeps the current record by key among undecoded rows.
    ds.setRecNo(900);
    // The code is remembered and not the row number, since the refresh has to find the record by
    // its key.
    const QString current = ds.field(QStringLiteral("Sifra")).asString();
    ds.refresh();
    EXPECT_EQ(ds.field(QStringLiteral("Sifra")).asString(), current);
}

} // namespace

namespace {

// A result larger than a screen: the dataset opens with its first rows while
// the rest arrives, and everything that needs the whole result still sees it.
class LargeResultTest : public DatasetTest {
protected:
    // The base class makes the connection and the table, so it has to run first. Another 5000
    // firms make 5004 rows, and by Sifra the firm with number n stands at row n - 6.
    void SetUp() override
    {
        DatasetTest::SetUp();
        testutil::runScript(conn, QStringLiteral(
            "insert into firme (Sifra, Naziv, Grad, Iznos)"
            " select concat('F', lpad(seq, 5, '0')), concat('Firma ', seq), if(seq % 2, 'Šabac', 'Niš'), seq"
            " from seq_10_to_5009;"
            "commit;"));
    }
};

TEST_F(LargeResultTest, OpensWithItsFirstRowsAndCountsSearchesAndMovesSeeEveryRow)
{
    TableDataset ds(conn, QStringLiteral("MyFirme"), QStringLiteral("firme"));
    ds.setSortFields(QStringLiteral("Sifra"));
    ds.open();
    // Holds while part of the result is still on its way. The tests of this class rest on 5004
    // rows being more than the dataset takes over at opening.
    EXPECT_TRUE(ds.fetching());
    EXPECT_LT(ds.fetchedCount(), 5004);
    EXPECT_EQ(ds.field(QStringLiteral("Naziv")).asString(), QStringLiteral("Alfa"));
    // Answered from the rows already here, before anything below asks for the rest.
    EXPECT_FALSE(ds.isEmpty());

    // A search for a row that has not been taken over yet finds it.
    EXPECT_TRUE(ds.locate(QStringLiteral("Naziv"), QStringLiteral("Firma 4000")));
    // Firma 4000 is at row 3994. The search had to bring in the rest of the result, so from here
    // on nothing is pending.
    EXPECT_EQ(ds.recNo(), 3994);
    EXPECT_FALSE(ds.fetching());
    EXPECT_EQ(ds.fetchedCount(), 5004);
    EXPECT_EQ(ds.recordCount(), 5004);

    // Each way of reaching the rest: count, last, next to the end, lookup, bookmark, position.
    struct Way {
        // act moves the dataset and check compares what it then shows. Where act does nothing, the
        // call inside check is itself the one that needs the missing rows.
        const char* name;
        std::function<void(Dataset&)> act;
        std::function<bool(Dataset&)> check;
    };
    const Way ways[] = {
        {"recordCount", [](Dataset&) {}, [](Dataset& d) { return d.recordCount() == 5004; }},
        {"last", [](Dataset& d) { d.last(); },
         [](Dataset& d) { return d.field(QStringLiteral("Naziv")).asString() == QStringLiteral("Firma 5009"); }},
        {"next", [](Dataset& d) { while (!d.eof()) d.next(); }, [](Dataset& d) { return d.recNo() == 5003; }},
        {"lookupValue", [](Dataset&) {},
         [](Dataset& d) {
             return d.lookupValue(QStringLiteral("Sifra"), {QStringLiteral("F04999")}, QStringLiteral("Naziv"))
                        .toString()
                 == QStringLiteral("Firma 4999");
         }},
        {"setRecNo", [](Dataset& d) { d.setRecNo(4500); },
         [](Dataset& d) { return d.field(QStringLiteral("Sifra")).asString() == QStringLiteral("F04506"); }},
        {"valueAt", [](Dataset&) {},
         [](Dataset& d) {
             return d.valueAt(5003, d.field(QStringLiteral("Naziv")).index()).toString() == QStringLiteral("Firma 5009");
         }},
        {"append", [](Dataset& d) { d.append(); d.cancel(); }, [](Dataset& d) { return d.fetchedCount() == 5004; }},
    };
    for (const Way& w : ways) {
        // A fresh opening brings back the state with rows still pending; after the way before it
        // the whole result is here.
        ds.close();
        ds.open();
        // If the result were already complete, the check below would pass without showing anything
        // about fetching.
        ASSERT_TRUE(ds.fetching()) << w.name;
        w.act(ds);
        EXPECT_TRUE(w.check(ds)) << w.name;
    }
}

TEST_F(LargeResultTest, AnotherStatementOnTheConnectionWaitsAndTheResultStaysOneSnapshot)
{
    TableDataset ds(conn, QStringLiteral("MyFirme"), QStringLiteral("firme"));
    ds.open();
    ASSERT_TRUE(ds.fetching());
    // The same connection deletes rows while the rest of the result is on its way.
    EXPECT_EQ(conn.exec(QStringLiteral("delete from firme where Sifra like 'F%'")), 5000u);
    // The statement before removed 5000 rows on the same connection, but the list still counts the
    // result it was opened with, and the last firm can still be found in it.
    EXPECT_EQ(ds.recordCount(), 5004);
    EXPECT_TRUE(ds.locate(QStringLiteral("Sifra"), QStringLiteral("F05009")));
    // A new read sees the delete, as it is this connection's own: the fixture's four firms are
    // left. The rollback after it brings the others back.
    ds.refresh();
    EXPECT_EQ(ds.recordCount(), 4);
    conn.rollback();

    // A dataset closed, reopened or refreshed before its rest arrived starts over cleanly.
    ds.refresh();
    ds.close();
    ds.open();
    // Called while rows of the opening are still expected. What is left of the old result must not
    // be mixed into the new one, which would give a count other than 5004.
    ds.refresh();
    EXPECT_EQ(ds.recordCount(), 5004);
    TableDataset other(conn, QStringLiteral("Other"), QStringLiteral("firme"));
    other.open();
    // Both results came over one connection, and ds is closed before other was read to its end.
    // Closing must not take away rows that belong to other.
    ds.close();
    EXPECT_EQ(other.recordCount(), 5004);
}

TEST_F(LargeResultTest, AReadThatFailsHalfWayIsReportedNotCut)
{
    // The server fails the statement at row 3,000, after the first rows were shown.
    QueryDataset q(conn, QStringLiteral("q"),
                   {QStringLiteral("select seq, if(seq = 3000, (select 1 union select 2), 1) as x from seq_1_to_5000")});
    // Opening succeeds, because the inner select with its two rows, an error where one value is
    // expected, is evaluated for number 3000 alone.
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("seq")).asInteger(), 1);
    // Counting needs the rest of the result and meets the error. Returning the number of rows
    // received so far would pass a cut list off as a whole one.
    EXPECT_THROW(q.recordCount(), db::DbError);
    // The connection is usable again.
    EXPECT_EQ(conn.scalar(QStringLiteral("select count(*) from firme")).toInt(), 5004);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
