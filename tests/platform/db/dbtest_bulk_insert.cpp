// An insert of many rows by the server's bulk execution stores every row as
// the same rows written as literals into one statement: texts byte for byte
// (Serbian letters, quotes, backslashes, control characters), numbers as
// the server reads their digits, dates, NULLs and empty texts; and a row the
// server refuses fails the whole insert, leaving nothing written.

#include "platform/db/BulkColumn.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "testutil/TestDb.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

const QString kDb = u"brenvik_test_bulk_insert"_s;

class BulkInsert : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString tables;
        for (const QString& t : {u"bulk"_s, u"literal"_s})
            tables += u"create table "_s + t
                + u" (id int not null auto_increment primary key, Opis varchar(40), Iznos decimal(18,3), "
                  "Kurs double(15,3), Broj bigint, Datum date, Oznaka varchar(12), Prazno varchar(5), "
                  "Vrsta char(6)) engine=InnoDB default charset=latin1;"_s;
        conn.setAutoCommit(true);
        testutil::openScratch(dbs, conn, kDb, tables);
    }

    /// Every row of `table` but its key, texts as their stored bytes.
    QStringList rowsOf(const QString& table)
    {
        QStringList out;
        for (const auto& r : conn.query(u"select hex(Opis), Iznos, Kurs, Broj, Datum, hex(Oznaka), hex(Prazno), "
                                        "Vrsta, Opis is null, Prazno is null from "_s
                                        + table + u" order by id"_s)
                                 .rows) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? u"NULL"_s : v.toString());
            out << cells.join(u'|');
        }
        return out;
    }

    /// Inserts `rows` (literals of the columns `names`) into `table` by the
    /// bulk path, `Vrsta` written once as a literal for every row.
    qint64 insertBulk(const QString& table, const QStringList& names, const QList<QStringList>& rows)
    {
        std::vector<db::BulkColumn> columns(static_cast<size_t>(names.size()));
        for (const QStringList& row : rows)
            for (qsizetype c = 0; c < names.size(); ++c)
                EXPECT_TRUE(columns[static_cast<size_t>(c)].add(row[c])) << row[c].toStdString();
        QString sql = u"insert into "_s + table + u" ("_s + names.join(u',') + u",Vrsta) values ("_s;
        for (qsizetype c = 0; c < names.size(); ++c)
            sql += u"?,"_s;
        return conn.insertBulk(sql + u"'autor')"_s, columns);
    }

    /// The same rows as one multi-row insert of literals.
    void insertLiterals(const QString& table, const QStringList& names, const QList<QStringList>& rows)
    {
        QStringList values;
        for (const QStringList& row : rows)
            values << u'(' + row.join(u',') + u",'autor')"_s;
        conn.exec(u"insert into "_s + table + u" ("_s + names.join(u',') + u",Vrsta) values "_s + values.join(u','));
    }

    qlonglong count(const QString& table)
    {
        return conn.scalar(u"select count(*) from "_s + table).toLongLong();
    }

    testutil::ScratchDatabases dbs;
    db::Connection conn;
};

const QStringList kNames{u"Opis"_s, u"Iznos"_s, u"Kurs"_s, u"Broj"_s, u"Datum"_s, u"Oznaka"_s, u"Prazno"_s};

TEST_F(BulkInsert, StoresEveryRowAsTheSameLiteralsWouldInOrder)
{
    using db::sql::text;
    const QList<QStringList> cases{
        {text(u"Šđčćž ŠĐČĆŽ"_s), u"1234.567"_s, db::sql::number(-0.125), u"9007199254740993"_s,
         db::sql::date(QDate(2024, 2, 29)), u"12.500"_s, text(u""_s)},
        {text(u"O'Brajen \"Sever\" back\\slash\\"_s), u"-0.001"_s, u"1500.5"_s, u"-2147483648"_s, u"null"_s, u"NULL"_s,
         u"null"_s},
        {text(u"red\r\nnovi"_s + QChar(0) + u"kraj"_s + QChar(0x1a)), u"0"_s, u"0"_s, u"0"_s,
         db::sql::date(QDate(1999, 12, 31)), u"-7"_s, text(u"x"_s)},
        {u"null"_s, u"null"_s, u"null"_s, u"null"_s, text(u"2025-01-01"_s), u"0.001"_s, text(u""_s)},
        // rounded to the column's places as the literal is, also an
        // amount written into an integer column
        {text(u""_s), u"2.0005"_s, u"3.14159"_s, u"7"_s, db::sql::date(QDate(2024, 12, 1)), u"null"_s,
         text(u"'"_s)},
        {text(u"Ćirilica u latinici: Đorđe Čađavić"_s), u"12"_s, u"-3"_s, u"2.5"_s, db::sql::date(QDate(2024, 1, 2)),
         u"100000.000"_s, text(u"\\"_s)},
    };
    QList<QStringList> rows;
    for (int copy = 0; copy < 50; ++copy)
        rows += cases;

    const qint64 first = insertBulk(u"bulk"_s, kNames, rows);
    insertLiterals(u"literal"_s, kNames, rows);

    EXPECT_EQ(rowsOf(u"bulk"_s), rowsOf(u"literal"_s));
    EXPECT_EQ(count(u"bulk"_s), rows.size());
    EXPECT_EQ(conn.scalar(u"select Opis from bulk where id="_s + QString::number(first)).toString(),
              u"Šđčćž ŠĐČĆŽ"_s);
    EXPECT_EQ(conn.scalar(u"select group_concat(Broj order by id) from (select id, Broj from bulk "
                          "where Broj is not null order by id limit 5) f"_s)
                  .toString(),
              u"9007199254740993,-2147483648,0,7,3"_s);
}

TEST_F(BulkInsert, ARefusedRowFailsTheWholeInsert)
{
    // The server's strict mode refuses one row among many: the insert
    // fails as the statement of literals does, whether the connection
    // commits each statement or the rows belong to a unit of work.
    const QStringList good{db::sql::text(u"dobar"_s), u"1.5"_s, u"1"_s, u"1"_s, db::sql::date(QDate(2024, 5, 1)),
                           db::sql::text(u"o"_s), db::sql::text(u"p"_s)};
    struct Case {
        const char* what;
        int column;
        QString literal;
    };
    const Case cases[] = {
        {"a text longer than its column", 6, db::sql::text(u"šestoslovno"_s)},
        {"a date that does not exist", 4, db::sql::text(u"2024-02-30"_s)},
        {"an amount too large for its column", 1, u"1000000000000000000"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<QStringList> rows(120, good);
        rows[117][c.column] = c.literal;
        EXPECT_THROW(insertLiterals(u"literal"_s, kNames, rows), db::DbError);
        EXPECT_THROW(insertBulk(u"bulk"_s, kNames, rows), db::DbError);
        EXPECT_EQ(count(u"bulk"_s), 0);
        conn.setAutoCommit(false);
        try {
            db::Transaction t(conn);
            conn.exec(u"insert into bulk (Opis) values ('prethodni')"_s);
            insertBulk(u"bulk"_s, kNames, rows);
            t.commit();
            ADD_FAILURE() << "stored";
        } catch (const db::DbError&) {
        }
        conn.setAutoCommit(true);
        EXPECT_EQ(count(u"bulk"_s), 0);
        EXPECT_EQ(count(u"literal"_s), 0);
    }
    // A character outside the code page fails before anything is sent.
    QList<QStringList> rows(3, good);
    rows[2][0] = db::sql::text(u"Ω"_s);
    const quint64 sent = conn.statementCount();
    try {
        insertBulk(u"bulk"_s, kNames, rows);
        ADD_FAILURE() << "stored";
    } catch (const db::DbError& e) {
        // named with its statement, as the same rows written as text are
        EXPECT_TRUE(e.sql().startsWith(u"insert into"_s, Qt::CaseInsensitive)) << e.sql().toStdString();
    }
    EXPECT_EQ(conn.statementCount(), sent);
    EXPECT_EQ(count(u"bulk"_s), 0);
}

TEST(BulkColumnLiterals, TakesOnlyQuotedTextsNumbersAndNull)
{
    const struct {
        QString literal;
        bool taken;
    } cases[] = {
        {u"'a\\'b'"_s, true},  {u"NULL"_s, true},      {u"-12.50"_s, true},  {u"now()"_s, false},
        {u"default"_s, false}, {u"'a' 'b'"_s, false},  {u"'\\x'"_s, false},  {u"1e5"_s, false},
        {u"1."_s, false},      {u"-"_s, false},        {u"'"_s, false},      {u"_cp1250'a'"_s, false},
    };
    for (const auto& c : cases) {
        db::BulkColumn column;
        EXPECT_EQ(column.add(c.literal), c.taken) << c.literal.toStdString();
        EXPECT_EQ(column.size(), c.taken ? 1u : 0u);
    }
    // A column holds texts or numbers, not both.
    db::BulkColumn texts;
    EXPECT_TRUE(texts.add(u"'1'"_s));
    EXPECT_TRUE(texts.add(u"null"_s));
    EXPECT_FALSE(texts.add(u"1"_s));
    db::BulkColumn numbers;
    EXPECT_TRUE(numbers.add(u"1"_s));
    EXPECT_FALSE(numbers.add(u"'1'"_s));
    EXPECT_EQ(numbers.size(), 1u);
}

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
