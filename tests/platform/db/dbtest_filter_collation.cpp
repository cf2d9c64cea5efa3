// Filters run against the server: the SQL that filterToSql() writes is valid,
// selects the right rows, and compares text as code page 1250 Serbian Latin
// although the column is latin1 (as in every database of the system).

#include "platform/db/Connection.h"
#include "platform/db/FilterParser.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/StoredText.h"
#include "platform/core/Cp1250.h"
#include "testutil/TestDb.h"
#include "testutil/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <map>
#include <set>

namespace {
namespace BRENVIK_UNITY_ID {


namespace {

// Checks filter conditions by running them on the server and comparing the sets of ids they
// select. The first fixture fills `mesta` once per suite with rows picked as near misses of each
// other, and its tests compare a filter's rows with a fixed list of ids. Its helper runs the exact
// condition and the index-usable one, so each such filter is tried in both forms. The second
// fixture builds on the first and adds `reci`, which holds single bytes and accented words. There
// the exact condition serves as the yardstick and the indexed one must select the same ids. The
// tests only read, so they can share the tables in any order.
const QString kDatabase = QStringLiteral("brenvik_test_filter");

// The database is shared by the suite through a static pointer, while gtest builds a new fixture
// object, and so a new connection, for each test. A test that wrote to the tables would change
// what later tests of the suite see.
class FilterOnServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scratch_ = new testutil::ScratchDatabases;
        scratch_->create(kDatabase, QString());
        db::Connection c;
        // The rows are written over this short-lived connection and read over others. Without
        // auto-commit the InnoDB inserts would be lost when it closes.
        c.setAutoCommit(true);
        c.setParams(testutil::serverParams(kDatabase));
        c.connect();
        c.exec(QStringLiteral("CREATE TABLE mesta (id INT NOT NULL PRIMARY KEY, naziv VARCHAR(40) NULL, "
                              "iznos DOUBLE(15,3) NOT NULL DEFAULT 0, datum DATE NULL) "
                              "ENGINE=InnoDB DEFAULT CHARSET=latin1"));
        struct Row {
            int id;
            QVariant naziv;
            double iznos;
            QDate datum;
        };
        // Several rows exist to be selected wrongly: 3 and 4 differ only in Š against s, 8 is what
        // a pattern for 7 would match if its backslash were taken as an escape, and 10 is what
        // `100%` or `1__0` would match if % and _ were wildcards. Row 11 has no text, so
        // comparisons with its name are neither true nor false.
        const Row rows[] = {
            {1, QStringLiteral("Čačak"), 10.5, QDate(2024, 1, 15)},
            {2, QStringLiteral("Ečka"), 0.1, QDate(2024, 2, 1)},
            {3, QStringLiteral("Šabac"), 100, QDate()},
            {4, QStringLiteral("sabac"), -3, QDate(2023, 12, 31)},
            {5, QStringLiteral("Ćuprija"), 2.675, QDate(2024, 2, 29)},
            {6, QStringLiteral("O'Brien"), 0, QDate(2024, 3, 1)},
            {7, QStringLiteral("C:\\temp\\x"), 1, QDate()},
            {8, QStringLiteral("C:temp"), 2, QDate()},
            {9, QStringLiteral("100% posto"), 3, QDate()},
            {10, QStringLiteral("1000"), 4, QDate()},
            {11, QVariant(), 5, QDate()},
        };
        // The four values go into one arg() call, which replaces the markers in a single pass. A
        // percent sign inside a value, as in row 9, is therefore not searched for further markers.
        for (const Row& r : rows)
            c.exec(QStringLiteral("INSERT INTO mesta (id, naziv, iznos, datum) VALUES (%1, %2, %3, %4)")
                       .arg(db::sql::integer(r.id), db::sql::value(r.naziv), db::sql::number(r.iznos),
                            db::sql::date(r.datum)));
    }

    // The derived fixture inherits this and uses the same pointer. That works because gtest
    // finishes one suite, tear-down included, before it sets up the next.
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

    // The condition is put after WHERE as it stands, without added parentheses, so a caller that
    // appends its own AND sees how the generated text binds. The ids are primary keys, so the set
    // loses no row; no match gives an empty set.
    std::set<int> idsWhere(const QString& condition, const QString& table = QStringLiteral("mesta"))
    {
        const db::ResultSet rs = connection_.query(QStringLiteral("SELECT id FROM ") + table + QStringLiteral(" WHERE ")
                                                   + condition);
        std::set<int> ids;
        for (const auto& row : rs.rows)
            ids.insert(row[0].toInt());
        return ids;
    }

    // The rows of the filter's exact condition; the condition that datasets
    // send, with its index-usable part, must select the same rows.
    std::set<int> idsForFilter(const QString& filter)
    {
        // Stands in for a dataset's column list: names are matched in any case, and the type tells
        // the parser how to read the literal, for instance '2,675' as a number for `iznos` or
        // '01.02.2024' as a date for `datum`. An unknown name gives nullopt.
        const db::FilterColumnResolver resolve = [](const QString& name) -> std::optional<db::FilterColumn> {
            const QString n = name.toLower();
            if (n == u"id")
                return db::FilterColumn{QStringLiteral("`id`"), db::FieldType::Integer};
            if (n == u"naziv")
                return db::FilterColumn{QStringLiteral("`naziv`"), db::FieldType::Text};
            if (n == u"iznos")
                return db::FilterColumn{QStringLiteral("`iznos`"), db::FieldType::Float};
            if (n == u"datum")
                return db::FilterColumn{QStringLiteral("`datum`"), db::FieldType::Date};
            return std::nullopt;
        };
        // The exact rows are returned even when the indexed condition disagrees, because EXPECT
        // does not stop the test. The caller's own comparison with the expected ids still runs, so
        // a failure shows which of the two conditions went wrong.
        const std::set<int> exact = idsWhere(db::filterToSql(filter, resolve));
        EXPECT_EQ(idsWhere(db::filterToIndexedSql(filter, resolve)), exact) << filter.toStdString();
        return exact;
    }

    static testutil::ScratchDatabases* scratch_;
    db::Connection connection_;
};

testutil::ScratchDatabases* FilterOnServer::scratch_ = nullptr;

// HEX shows the stored bytes themselves, where a plain select would hand back text that has
// already been decoded. Čačak must be C8 61 E8 61 6B. The collation tests below mean something
// only if the bytes are these.
TEST_F(FilterOnServer, TextIsStoredAsCodePage1250Bytes)
{
    // Č=C8 č=E8 in code page 1250; Š=8A.
    EXPECT_EQ(connection_.scalar(QStringLiteral("SELECT HEX(naziv) FROM mesta WHERE id = 1")).toString(),
              QStringLiteral("C861E8616B"));
    EXPECT_EQ(connection_.scalar(QStringLiteral("SELECT HEX(naziv) FROM mesta WHERE id = 3")).toString(),
              QStringLiteral("8A61626163"));
    // Under the column's own latin1 collation 0xC8 reads as È, equal to E:
    // the comparison that the filters must not make.
    EXPECT_EQ(idsWhere(QStringLiteral("naziv LIKE 'E%'")), (std::set<int>{1, 2}));
}

TEST_F(FilterOnServer, SerbianLatinLettersAreDistinctAndCaseInsensitive)
{
    struct Case {
        const char* filter;
        std::set<int> ids;
    };
    // A trailing star makes a beginning match with `=` as well as with `like`. The `<>` case
    // leaves out row 3 and also row 11, whose NULL is not unequal to anything. In the range case
    // the two C: paths stay out because the colon sorts before z, and Ečka stays out because it
    // comes after D.
    const Case cases[] = {
        {"naziv = 'E*'", {2}},        // not Čačak
        {"naziv like 'E*'", {2}},     // not Čačak
        {"naziv like 'e*'", {2}},
        {"naziv like 'č*'", {1}},     // Č is neither C nor Ć
        {"naziv like 'Ć*'", {5}},
        {"naziv like 'c*'", {7, 8}},
        {"naziv like '*ačak'", {1}},
        {"naziv = 'šabac'", {3}},     // Š is its own letter, in either case
        {"naziv = 'SABAC'", {4}},
        {"naziv <> 'Šabac'", {1, 2, 4, 5, 6, 7, 8, 9, 10}},
        {"naziv > 'Cz' and naziv < 'D'", {1, 5}}, // C < Č < Ć < D
    };
    for (const Case& c : cases)
        EXPECT_EQ(idsForFilter(QString::fromUtf8(c.filter)), c.ids) << c.filter;
}

TEST_F(FilterOnServer, GeneratedConditionsSelectTheRightRows)
{
    struct Case {
        const char* filter;
        std::set<int> ids;
    };
    // Dates are read day first: '01.02.2024' is 1 February and finds row 2, while 2 January would
    // find nothing. The date range takes 1 and 29 February (rows 2 and 5) but not 1 March (row 6),
    // as its end is exclusive. `naziv = null` has to find row 11, although the same words in plain
    // SQL select nothing.
    const Case cases[] = {
        {"naziv = 'O''Brien'", {6}},
        {"naziv = \"O'Brien\"", {6}},
        {"naziv like 'C:\\temp*'", {7}}, // the backslash is matched as itself
        {"naziv = 'C:\\temp\\x'", {7}},
        {"naziv like '100%*'", {9}},     // % of the text is no wildcard
        {"naziv like '1__0'", {}},       // nor is _
        {"naziv is null", {11}},
        {"naziv = null", {11}},
        {"iznos = 0.1", {2}},
        {"iznos = '2,675'", {5}},
        {"iznos > 50 or iznos < 0", {3, 4}},
        {"id >= 10", {10, 11}},
        {"datum = '01.02.2024'", {2}},
        {"datum >= '2024-02-01' and datum < '2024.03.01'", {2, 5}},
        {"datum is null and not naziv is null", {3, 7, 8, 9, 10}},
        {"(naziv like 'š*' or naziv like 's*') and iznos < 0", {4}},
        {"not (id < 6 or id > 7)", {6, 7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idsForFilter(QString::fromUtf8(c.filter)), c.ids) << c.filter;
}

TEST_F(FilterOnServer, OrFilterJoinedWithAnotherConditionKeepsItsMeaning)
{
    // A dataset adds its master-detail link with AND.
    const QString filter = QStringLiteral("naziv = 'šabac' or naziv = 'sabac'");
    EXPECT_EQ(idsForFilter(filter), (std::set<int>{3, 4}));
    const db::FilterColumnResolver resolve = [](const QString&) {
        return std::optional<db::FilterColumn>(db::FilterColumn{QStringLiteral("`naziv`"), db::FieldType::Text});
    };
    // AND binds tighter than OR. Without parentheses around the filter this would read as "šabac,
    // or sabac with id 4" and select row 3 too.
    EXPECT_EQ(idsWhere(db::filterToSql(filter, resolve) + QStringLiteral(" AND id = 4")), (std::set<int>{4}));
}

// The index-usable part of a dataset's condition compares the stored latin1
// bytes, whose collation groups letters otherwise than code page 1250: it
// must never lose a row that the exact comparison keeps.
class StoredTextOnServer : public FilterOnServer {
protected:
    // gtest calls only the set-up of the fixture named in the test, and this one hides the base's.
    // The explicit call must come first, since it creates the database that the connection below
    // opens.
    static void SetUpTestSuite()
    {
        FilterOnServer::SetUpTestSuite();
        db::Connection c;
        c.setAutoCommit(true);
        c.setParams(testutil::serverParams(kDatabase));
        c.connect();
        c.exec(QStringLiteral("CREATE TABLE reci (id INT NOT NULL PRIMARY KEY, tekst VARCHAR(40) NULL, KEY (tekst)) "
                              "ENGINE=InnoDB DEFAULT CHARSET=latin1"));
        // Every byte alone, between two letters and before a blank.
        c.exec(QStringLiteral("INSERT INTO reci SELECT seq, CHAR(seq USING latin1) FROM seq_1_to_255"));
        // The ids keep the groups apart: 1 to 255 is the byte itself, 1001 to 1255 the byte
        // between letters, 2001 to 2255 the byte before a blank, and words start at 3000. The
        // first group's ids double as byte values in the spelling test.
        c.exec(QStringLiteral("INSERT INTO reci SELECT 1000 + seq, CONCAT('k', CHAR(seq USING latin1), 'o') "
                              "FROM seq_1_to_255"));
        c.exec(QStringLiteral("INSERT INTO reci SELECT 2000 + seq, CONCAT(CHAR(seq USING latin1), ' ') "
                              "FROM seq_1_to_255"));
        int id = 3000;
        // The text is filled in by the last arg() call, so nothing scans it for markers
        // afterwards.
        for (const QString& w : words())
            c.exec(QStringLiteral("INSERT INTO reci VALUES (%1, %2)").arg(id++).arg(db::sql::text(w)));
    }

    // Words whose letters have equals in other latin1 groups: the spellings
    // of their beginnings exceed the limit, so they compare a beginning only.
    static QStringList words()
    {
        return QString::fromUtf8("Šabac šabac ŠABAC Sabac sabac Žitište žitište ŽITIŠTE Zitiste Opštine opštine "
                                 "OPŠTINE Öpštine Ópštine Opstine komitent KOMITENT kömitent kOmItEnt Łódź lodz "
                                 "Ärzte arzte Đakovica đakovica Ćuprija ćuprija Čačak čačak ČAČAK Ďábel dabel "
                                 "Ťaťa tata Řeka reka Ľubica lubica")
            .split(u' ');
    }

    // Compares two result sets with each other and not with known ids. What the exact condition
    // itself should select is settled by the tests on `mesta`.
    void expectSameRows(const QString& filter)
    {
        const db::FilterColumnResolver resolve = [](const QString&) {
            return std::optional<db::FilterColumn>(db::FilterColumn{QStringLiteral("`tekst`"), db::FieldType::Text});
        };
        const QString reci = QStringLiteral("reci");
        EXPECT_EQ(idsWhere(db::filterToIndexedSql(filter, resolve), reci), idsWhere(db::filterToSql(filter, resolve), reci))
            << filter.toStdString() << "\n" << db::filterToIndexedSql(filter, resolve).toStdString();
    }
};

// The cast to BINARY makes the server reread the stored bytes as code page 1250; converting
// directly would translate the latin1 characters instead. Equal WEIGHT_STRING values mean that the
// column's own collation, and so its index, holds two bytes equal.
TEST_F(StoredTextOnServer, SpellingsCoverEveryEqualLetterOfCodePage1250)
{
    // Pairs of bytes that code page 1250 Serbian Latin holds equal, and each
    // byte's group under the column's collation.
    const db::ResultSet pairs = connection_.query(QStringLiteral(
        "SELECT a.id, b.id FROM reci a JOIN reci b ON a.id < 256 AND b.id < 256 AND "
        "CONVERT(BINARY a.tekst USING cp1250) COLLATE cp1250_croatian_ci = "
        "CONVERT(BINARY b.tekst USING cp1250) COLLATE cp1250_croatian_ci"));
    const db::ResultSet weights =
        connection_.query(QStringLiteral("SELECT id, HEX(WEIGHT_STRING(tekst)) FROM reci WHERE id < 256"));
    std::map<int, QString> latin1;
    for (const auto& r : weights.rows)
        latin1[r[0].toInt()] = r[1].toString();
    ASSERT_EQ(latin1.size(), 255u);
    // Each byte compared with itself already gives 255 pairs. Only a larger number shows that
    // different bytes were found equal, so that the loop below tests something.
    ASSERT_GT(pairs.rows.size(), 255u);
    for (const auto& r : pairs.rows) {
        // Here a is the byte searched for and b a stored byte that must be found. For a = 8A (Š)
        // and b = 9A (š), at least one spelling of 8A has to carry the latin1 weight of 9A, or an
        // index lookup would miss the row.
        const int a = r[0].toInt();
        const int b = r[1].toInt();
        bool covered = false;
        // Where char is signed, C8 would become -56 and miss the map's keys of 1 to 255, so the
        // spelling is cast before it is used as a key.
        for (const char s : db::sql::storedSpellings(static_cast<unsigned char>(a)))
            covered = covered || latin1[static_cast<unsigned char>(s)] == latin1[b];
        EXPECT_TRUE(covered) << "byte " << a << " equals byte " << b << " as code page 1250";
    }
}

TEST_F(StoredTextOnServer, IndexedConditionSelectsWhatTheExactOneSelects)
{
    // The searched values mirror what set-up stored, the same words and the same three forms of
    // each byte, so the comparisons have rows to find and to lose.
    QStringList values = words();
    for (int b = 1; b < 256; ++b) {
        const QString ch = core::fromCp1250(QByteArray(1, static_cast<char>(b)));
        values << ch << u'k' + ch + u'o' << ch + u' ';
    }
    for (const QString& v : values) {
        expectSameRows(QStringLiteral("tekst = ") + db::filterText(v));
        expectSameRows(QStringLiteral("tekst like ") + db::filterText(v.left(3) + u'*'));
    }
    // Two more ways to write an equality: a beginning with a star, so Šabac is searched as
    // 'Šaba*', and the word in capitals with two blanks after it.
    for (const QString& w : words()) {
        expectSameRows(QStringLiteral("tekst = ") + db::filterText(w.left(4) + u'*'));
        expectSameRows(QStringLiteral("tekst = ") + db::filterText(w.toUpper() + QStringLiteral("  ")));
    }
}

TEST_F(StoredTextOnServer, OnlyRequiredComparisonsNarrowTheRows)
{
    const db::FilterColumnResolver resolve = [](const QString&) {
        return std::optional<db::FilterColumn>(db::FilterColumn{QStringLiteral("`tekst`"), db::FieldType::Text});
    };
    struct Case {
        const char* filter;
        bool narrowed;
    };
    // Narrowing is allowed only by a comparison that each selected row has to meet. In the second
    // case the `like` is such a one and the negated part is not. Either side of an OR may fail, a
    // negation selects the other rows, '*bac' has no fixed beginning, and an ordering depends on
    // the collation.
    const Case cases[] = {
        {"tekst = 'Čačak'", true},
        {"tekst like 'Ša*' and not tekst = 'Šabac'", true},
        {"tekst = 'Šabac' or tekst = 'Žitište'", false},
        {"not (tekst = 'Šabac')", false},
        {"tekst <> 'Šabac'", false},
        {"tekst like '*bac'", false},
        {"tekst > 'Š'", false},
    };
    for (const Case& c : cases) {
        const QString filter = QString::fromUtf8(c.filter);
        const QString exact = db::filterToSql(filter, resolve);
        const QString indexed = db::filterToIndexedSql(filter, resolve);
        // Equal texts mean that nothing was added to the exact condition. The rows are then
        // compared for the unnarrowed filters too.
        EXPECT_EQ(indexed != exact, c.narrowed) << c.filter << "\n" << indexed.toStdString();
        expectSameRows(filter);
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
