// A scratch database that one test leaves and the next creates again is the
// same as the schema file builds it afresh: each table as SHOW CREATE TABLE
// shows it (columns, indexes, options, the next auto-increment value), each
// trigger as SHOW CREATE TRIGGER shows it and in the order it fires, and
// every row. What a test changed in the rows or the triggers is put back; a
// change to the tables builds the database again.

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "testutil/TestDb.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

/// Everything the server shows of a database, table by table, read with
/// SHOW and SELECT only (not with what decides whether it is reused).
QStringList everything(db::Connection& c, const QString& database)
{
    QStringList out;
    c.exec(u"use "_s + db::sql::identifier(database));
    for (const auto& t : c.query(u"show full tables"_s).rows) {
        const QString table = db::sql::identifier(t[0].toString());
        out << c.query(u"show create table "_s + table).rows.at(0)[1].toString();
        QStringList rows;
        for (const auto& r : c.query(u"select * from "_s + table).rows) {
            QStringList values;
            for (const QVariant& v : r)
                values << (v.isNull() ? u"NULL"_s : v.toString());
            rows << values.join(u'|');
        }
        rows.sort();
        out << table + u" rows: "_s + rows.join(u" / "_s);
    }
    for (const auto& t : c.query(u"show triggers"_s).rows) {
        const auto shown = c.query(u"show create trigger "_s + db::sql::identifier(t[0].toString())).rows.at(0);
        out << shown[1].toString() + u" | "_s + shown[2].toString();
    }
    // The order in which the triggers of one table and event fire.
    for (const auto& t : c.query(u"select event_object_table, action_timing, event_manipulation, trigger_name, "
                                 "action_order from information_schema.triggers where trigger_schema=database() "
                                 "order by 1, 2, 3, 5"_s)
                             .rows)
        out << t[0].toString() + u' ' + t[1].toString() + u' ' + t[2].toString() + u": "_s + t[3].toString();
    c.exec(u"use mysql"_s);
    return out;
}

struct Change {
    const char* what;
    QString schemaFile;
    QString database;
    std::function<void(db::Connection&)> make;
    bool putBack; ///< put back in place; otherwise built again
};

void PrintTo(const Change& c, std::ostream* os)
{
    *os << c.what;
}

void inDatabase(db::Connection& c, const QString& database, const QString& sql)
{
    c.exec(u"use "_s + db::sql::identifier(database));
    c.exec(u"set session sql_mode=''"_s);
    c.exec(sql);
    c.exec(u"use mysql"_s);
}

std::function<void(db::Connection&)> year(const QStringList& statements)
{
    return [statements](db::Connection& c) {
        for (const QString& s : statements)
            inDatabase(c, u"Kor1God2024"_s, s);
    };
}

class ScratchReuse : public ::testing::TestWithParam<Change> {
protected:
    void SetUp() override { testutil::connectAdmin(admin); }
    db::Connection admin;
};

TEST_P(ScratchReuse, TheNextTestGetsTheDatabaseAsTheSchemaFileBuildsIt)
{
    const Change& change = GetParam();
    {
        testutil::ScratchDatabases earlier;
        earlier.createForEveryTest(change.database, change.schemaFile);
        change.make(admin);
    }
    testutil::ScratchDatabases next;
    EXPECT_EQ(next.createForEveryTest(change.database, change.schemaFile), change.putBack);
    testutil::ScratchDatabases fresh;
    fresh.create(u"brenvik_test_fresh"_s, change.schemaFile);
    EXPECT_EQ(everything(admin, change.database), everything(admin, u"brenvik_test_fresh"_s));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ScratchReuse,
    ::testing::Values(
        Change{"nothing", u"godina.sql"_s, u"Kor1God2024"_s, [](db::Connection&) {}, true},
        Change{"lines of a request, whose triggers write the drawn amounts", u"godina.sql"_s, u"Kor1God2024"_s,
               year({u"insert into priloggla (BrojZahteva) values ('7')"_s,
                     u"insert into prilogstavke (BrojZahteva, PodRB, Iznos) values ('7', '1', 12.5), "
                     "('7', '2', 0.35)"_s}),
               true},
        Change{"a starting row changed, another deleted", u"godina.sql"_s, u"Kor1God2024"_s,
               year({u"update oblik_sifara set Oznaka = 2"_s, u"delete from okvirtekuci"_s}), true},
        Change{"rows added and deleted again: only the next number moved on", u"godina.sql"_s, u"Kor1God2024"_s,
               year({u"insert into ugovorigl () values (), ()"_s, u"delete from ugovorigl"_s}), true},
        Change{"a column added", u"godina.sql"_s, u"Kor1God2024"_s,
               year({u"alter table konta add column Dodatak int"_s}), false},
        Change{"a column's default changed", u"godina.sql"_s, u"Kor1God2024"_s,
               year({u"alter table konta alter column Naziv set default 'x'"_s}), false},
        Change{"an index added", u"godina.sql"_s, u"Kor1God2024"_s,
               year({u"create index konta_naziv on konta (Naziv)"_s}), false},
        Change{"a trigger dropped", u"godina.sql"_s, u"Kor1God2024"_s,
               year({u"drop trigger prilogstavke_podrb_bi"_s}), true},
        Change{"a trigger put back after the other of its table and event, which it fired before",
               u"godina.sql"_s, u"Kor1God2024"_s,
               year({u"drop trigger prilogstavke_podrb_bi"_s,
                     u"create trigger prilogstavke_podrb_bi before insert on prilogstavke for each row "
                     "set NEW.PodRB = trim(NEW.PodRB)"_s}),
               true},
        Change{"a trigger added", u"godina.sql"_s, u"Kor1God2024"_s,
               year({u"create trigger konta_bi before insert on konta for each row set NEW.Naziv = "
                     "upper(NEW.Naziv)"_s}),
               true},
        Change{"a table dropped, another added", u"godina.sql"_s, u"Kor1God2024"_s,
               year({u"drop table kvote"_s, u"create table dodatak (a int)"_s}), false},
        Change{"a table's engine changed", u"godina.sql"_s, u"Kor1God2024"_s,
               year({u"alter table konta engine=MyISAM"_s}), false},
        Change{"the catalogue's users and options", u"konfiguracija.sql"_s, u"konfiguracija"_s,
               [](db::Connection& c) {
                   inDatabase(c, u"konfiguracija"_s,
                              u"insert into korisnici (KorisnickoIme, Rola) values ('ana', 'administrator')"_s);
                   inDatabase(c, u"konfiguracija"_s, u"insert into opcije (GranicaObaveza) values (5)"_s);
               },
               true}),
    [](const ::testing::TestParamInfo<Change>& p) { return std::to_string(p.index); });

/// The tests below run in this order, each with the fixture's own database
/// (its set-up) and some with one of their own: the set-up's database goes
/// on to the next test, a test's own never.
class KeptForTheNextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testutil::connectAdmin(admin);
        reused = dbs.createForEveryTest(u"brenvik_test_setup"_s, u"godina.sql"_s);
    }
    bool exists(const QString& database)
    {
        return admin.scalar(u"select count(*) from information_schema.schemata where schema_name="_s
                            + db::sql::text(database))
                   .toInt()
            > 0;
    }

    db::Connection admin;
    testutil::ScratchDatabases dbs;
    bool reused = false;
};

TEST_F(KeptForTheNextTest, AFirstTestMakesADatabaseOfItsOwn)
{
    EXPECT_FALSE(exists(u"brenvik_test_own"_s));
    dbs.create(u"brenvik_test_own"_s, u"godina.sql"_s);
}

TEST_F(KeptForTheNextTest, TheNextMakesTheSameOfItsOwnButGetsOnlyTheSetUpsBack)
{
    EXPECT_TRUE(reused);
    EXPECT_FALSE(exists(u"brenvik_test_own"_s));
    dbs.create(u"brenvik_test_own"_s, u"godina.sql"_s);
}

TEST_F(KeptForTheNextTest, OneThatMakesNoneOfItsOwnFindsNoneEither)
{
    EXPECT_TRUE(reused);
    EXPECT_FALSE(exists(u"brenvik_test_own"_s));
}

class KeptForTheNextTestOfItsFixtureOnly : public KeptForTheNextTest {
    void SetUp() override { testutil::connectAdmin(admin); }
};

TEST_F(KeptForTheNextTestOfItsFixtureOnly, AnotherFixturesSetUpIsGone)
{
    EXPECT_FALSE(exists(u"brenvik_test_setup"_s));
}

} // namespace BRENVIK_UNITY_ID
} // namespace
