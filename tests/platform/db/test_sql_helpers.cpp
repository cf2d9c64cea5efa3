/*
 * Checks how SQL scripts are cut into statements and how values are written as SQL text.
 * ScriptProcessor::split takes a whole script and returns its statements, while
 * db::StatementReader draws them from a device one next() at a time and tells the line, the ending
 * and the bytes consumed for the statement just given. The db::sql tests compare escapes, LIKE
 * patterns, identifiers, numbers and dates with fixed expected text. The LIKE helpers return bare
 * patterns, which still need the escaping of a literal before they go into a statement.
 */
#include "platform/db/ScriptProcessor.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/StatementReader.h"
#include "testutil/QtPrinters.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <ostream>


#include <limits>
#include <stdexcept>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using db::ScriptProcessor;
namespace sql = db::sql;

// --- splitting scripts into statements ----------------------------------------

struct SplitCase {
    // Printed when a case fails, since the scripts are hard to tell apart.
    const char* name;
    QString script;
    // Expected without the closing semicolon, the blanks around the statement and the comments
    // outside its quotes.
    QStringList statements;
};

TEST(ScriptSplit, StatementsAreSeparatedOnlyBySemicolonsOutsideQuotesAndComments)
{
    // In a trigger, semicolons inside IF ... END IF or BEGIN ... END belong to the body, so blocks
    // have to be counted. The function if(...) opens no block, and a CASE closed by a plain END
    // must not be taken for the end of the surrounding BEGIN. A trigger of a single statement
    // still ends at its first semicolon outside quotes.
    const SplitCase cases[] = {
        {"plain", QStringLiteral("create table a (x int);\ninsert into a values (1);"),
         {QStringLiteral("create table a (x int)"), QStringLiteral("insert into a values (1)")}},
        {"no final semicolon", QStringLiteral("select 1;select 2"),
         {QStringLiteral("select 1"), QStringLiteral("select 2")}},
        {"single quotes", QStringLiteral("insert into t values ('a;b'); select 2"),
         {QStringLiteral("insert into t values ('a;b')"), QStringLiteral("select 2")}},
        {"double quotes", QStringLiteral("select \"a;b\"; select 2"),
         {QStringLiteral("select \"a;b\""), QStringLiteral("select 2")}},
        {"backticks", QStringLiteral("select `a;b` from t; select 2"),
         {QStringLiteral("select `a;b` from t"), QStringLiteral("select 2")}},
        {"doubled single quote", QStringLiteral("select 'it''s;'; select 2"),
         {QStringLiteral("select 'it''s;'"), QStringLiteral("select 2")}},
        {"doubled double quote", QStringLiteral("select \"say \"\"x;\"\"\"; select 2"),
         {QStringLiteral("select \"say \"\"x;\"\"\""), QStringLiteral("select 2")}},
        {"backslash-escaped quote", QStringLiteral("select 'a\\';b'; select 2"),
         {QStringLiteral("select 'a\\';b'"), QStringLiteral("select 2")}},
        {"escaped backslash before closing quote", QStringLiteral("select 'C:\\\\'; select 2"),
         {QStringLiteral("select 'C:\\\\'"), QStringLiteral("select 2")}},
        {"backslash in backticks is no escape", QStringLiteral("select `a\\`; select 2"),
         {QStringLiteral("select `a\\`"), QStringLiteral("select 2")}},
        {"other quote kinds inside a literal", QStringLiteral("select 'a\"b`c;'; select 2"),
         {QStringLiteral("select 'a\"b`c;'"), QStringLiteral("select 2")}},
        {"dash-dash comment", QStringLiteral("-- a; comment that's odd\nselect 1; select 2 -- last;"),
         {QStringLiteral("select 1"), QStringLiteral("select 2")}},
        {"hash comment", QStringLiteral("# it's; a comment\nselect 1;"), {QStringLiteral("select 1")}},
        {"block comment", QStringLiteral("/* a;b\n 'x */ select 1; select 2"),
         {QStringLiteral("select 1"), QStringLiteral("select 2")}},
        {"block comment between tokens", QStringLiteral("select/*x;*/1"), {QStringLiteral("select 1")}},
        {"double minus without space is arithmetic", QStringLiteral("select 5--1; select 2"),
         {QStringLiteral("select 5--1"), QStringLiteral("select 2")}},
        {"comment markers inside literals", QStringLiteral("select '-- x;', '# y;', '/* z; */'; select 2"),
         {QStringLiteral("select '-- x;', '# y;', '/* z; */'"), QStringLiteral("select 2")}},
        {"empty statements", QStringLiteral(";; ;\n ; select 1;;\r\n;"), {QStringLiteral("select 1")}},
        {"blank script", QStringLiteral("  \n\t "), {}},
        {"only comments", QStringLiteral("-- one\n# two\n/* three */"), {}},
        {"CRLF line ends", QStringLiteral("select 1;\r\nselect 2;\r\n"),
         {QStringLiteral("select 1"), QStringLiteral("select 2")}},
        {"a trigger whose statement is an IF",
         QStringLiteral("CREATE TRIGGER `t_ai` AFTER INSERT ON `t` FOR EACH ROW if @v is null then insert into u "
                        "values (NEW.x); end if;\nselect 2;"),
         {QStringLiteral("CREATE TRIGGER `t_ai` AFTER INSERT ON `t` FOR EACH ROW if @v is null then insert into u "
                         "values (NEW.x); end if"),
          QStringLiteral("select 2")}},
        {"a trigger whose IF holds another IF and the function if()",
         QStringLiteral("CREATE TRIGGER `t_ai` AFTER INSERT ON `t` FOR EACH ROW if @v is null and if(NEW.x, 1, 0) "
                        "then if (select 1) then signal sqlstate '45000' set message_text = 'x'; end if; end if;\n"
                        "select 2;"),
         {QStringLiteral("CREATE TRIGGER `t_ai` AFTER INSERT ON `t` FOR EACH ROW if @v is null and if(NEW.x, 1, 0) "
                         "then if (select 1) then signal sqlstate '45000' set message_text = 'x'; end if; end if"),
          QStringLiteral("select 2")}},
        {"a trigger whose statement is a block of IFs and a CASE",
         QStringLiteral("CREATE TRIGGER `t_bi` BEFORE INSERT ON `t` FOR EACH ROW begin if @a then set @b = 1; end if; "
                        "if @b then signal sqlstate '45000' set message_text = 'x'; elseif @c then if NEW.x then set "
                        "@d = case when NEW.y then 1 else 2 end; end if; end if; end;\nselect 2;"),
         {QStringLiteral("CREATE TRIGGER `t_bi` BEFORE INSERT ON `t` FOR EACH ROW begin if @a then set @b = 1; end if; "
                         "if @b then signal sqlstate '45000' set message_text = 'x'; elseif @c then if NEW.x then set "
                         "@d = case when NEW.y then 1 else 2 end; end if; end if; end"),
          QStringLiteral("select 2")}},
        {"a trigger of one statement", QStringLiteral("create trigger t_bi before insert on t for each row set "
                                                      "NEW.x = 'if;'; select 2"),
         {QStringLiteral("create trigger t_bi before insert on t for each row set NEW.x = 'if;'"),
          QStringLiteral("select 2")}},
        {"an IF outside a trigger", QStringLiteral("select if(1, 2, 3); select 2"),
         {QStringLiteral("select if(1, 2, 3)"), QStringLiteral("select 2")}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(ScriptProcessor::split(c.script), c.statements) << c.name;
}

// The comment markers here stand inside quotes, so nothing may be cut, and the line break between
// the column list and the values has to survive.
TEST(ScriptSplit, StatementTextIsKeptWhole)
{
    // Line breaks inside a statement, and text of literals, reach the server unchanged.
    const QString script = QStringLiteral("insert into t (a, b)\nvalues ('x -- y', \"#z\");\nselect 1");
    const QStringList out = ScriptProcessor::split(script);
    // Stops the test on a wrong count, because out[0] below needs a statement to be there.
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0], QStringLiteral("insert into t (a, b)\nvalues ('x -- y', \"#z\")"));
}

/// Every statement a reader gives for `script`, with the line it begins on
/// and whether it ended with its ";".
struct ReadStatement {
    QByteArray text;
    // Counted from 1, at the statement's own first character and not at a comment or blank line
    // before it.
    qint64 line;
    // False for a last statement that the script ended without a semicolon, which may mean that
    // the script was cut off.
    bool terminated;
    // Compares text, line and ending together, so whole lists can be checked with one EXPECT_EQ.
    bool operator==(const ReadStatement&) const = default;
};

// Takes the script by value because QBuffer works on a byte array it does not own and needs one it
// may change; the copy lives as long as the buffer and the reader that use it.
std::vector<ReadStatement> readAll(QByteArray script)
{
    QBuffer buffer(&script);
    buffer.open(QIODevice::ReadOnly);
    db::StatementReader reader(buffer);
    std::vector<ReadStatement> out;
    QByteArray statement;
    // The line and the ending belong to the statement just returned, so they are taken before
    // next() is called again.
    while (reader.next(statement))
        out.push_back({statement, reader.line(), reader.terminated()});
    // Once next() has returned false every byte must be accounted for, including blanks and
    // comments after the last statement.
    EXPECT_EQ(reader.consumed(), script.size());
    return out;
}

// A token cut in two by the block edge must still be seen as one. If a backslash at the end of one
// block were parted from the quote that begins the next, the quote would close the literal and the
// semicolon after it would split the statement.
TEST(StatementReader, StatementsLongerThanItsBlockAndTokensAcrossTheBlockEdgeAreReadWhole)
{
    // The reader takes the script a megabyte at a time; each script puts a
    // two-character token across (or beside) the edge of the first block.
    const qsizetype edge = 1 << 20;
    struct Case {
        const char* name;
        QByteArray before; ///< what comes before the token
        QByteArray token;
        QByteArray after;
        // Compared only with the end of the statement, since the filler before it is about a
        // megabyte long.
        QByteArray first; ///< the first statement expected, its filler left out
    };
    const Case cases[] = {
        {"doubled quote", "select '", "''", ";';select 2;", "';'"},
        {"escaped quote", "select '", "\\'", ";';select 2;", "\\';'"},
        {"doubled double quote", "select \"", "\"\"", ";\";select 2;", "\";\""},
        {"line comment", "select 1", "--", " c;\n;select 2;", "1"},
        {"block comment", "select 1", "/*", " c; */;select 2;", "1"},
        {"end of block comment", "select 1 /*", "*/", ";select 2;", "1"},
        {"line break", "select 1", "\r\n", ";select 2;", ""},
    };
    for (const Case& c : cases) {
        // With -2 the token ends right before the edge, with -1 it has one character on each side,
        // and with 0 it begins the second block.
        for (qsizetype shift : {-2, -1, 0}) {
            // Makes the token start at offset edge + shift. For "select '", which is 8 bytes, and
            // shift -1 the filler is 1048576 - 1 - 8 = 1048567 bytes, so the token's first
            // character is the last byte of the first block.
            const qsizetype filler = edge + shift - c.before.size();
            const QByteArray script = c.before + QByteArray(filler, '1') + c.token + c.after;
            const auto statements = readAll(script);
            ASSERT_EQ(statements.size(), 2u) << c.name << shift;
            EXPECT_TRUE(statements[0].text.startsWith(c.before.left(7))) << c.name << shift;
            EXPECT_TRUE(statements[0].text.endsWith(c.first)) << c.name << shift;
            // Only the comment cases have " c" in their script, so finding it in the statement
            // would mean that comment text was kept.
            EXPECT_FALSE(statements[0].text.contains(" c")) << c.name << shift;
            // Shows that the reader was back outside quotes and comments when the first statement
            // ended; otherwise the second would be swallowed or come out changed.
            EXPECT_EQ(statements[1].text, QByteArray("select 2")) << c.name << shift;
        }
    }
}

TEST(StatementReader, TellsTheLineOfEachStatementAndWhetherItWasCutOff)
{
    const auto read = readAll("-- head\r\nselect 1;\r\nselect 'a\r\nb'; select 2;\r\n\r\n"
                              "insert into t values ('\\\r\n');\r\ninsert into t values (1),(2");
    const std::vector<ReadStatement> expected = {
        {"select 1", 2, true},
        {"select 'a\r\nb'", 3, true},
        {"select 2", 4, true},
        {"insert into t values ('\\\r\n')", 6, true},
        {"insert into t values (1),(2", 8, false},
    };
    EXPECT_EQ(read, expected);
    // A script that ends inside a literal or a comment ends its last statement unfinished.
    for (const QByteArray& script : {QByteArray("select 1; select 'a;"), QByteArray("select 1; select 2 /* x;")}) {
        // The semicolon in the second statement lies inside the open literal or comment, so it
        // must not count as an ending.
        const auto cut = readAll(script);
        ASSERT_EQ(cut.size(), 2u) << script.constData();
        EXPECT_TRUE(cut[0].terminated);
        EXPECT_FALSE(cut[1].terminated) << script.constData();
    }
}

// A statement longer than the limit stops the reader as soon as it has read
// that much, wherever the bytes are (code, a quoted text, a comment before
// it); the statements before it come whole.
TEST(StatementReader, AStatementLongerThanTheLimitStopsTheReaderThere)
{
    const qint64 limit = 1000;
    // Four megabytes, several times the reader's block, so stopping at the limit can be told from
    // merely stopping at the end of a block.
    const QByteArray filler(4 << 20, 'x');
    const struct {
        const char* name;
        QByteArray script;
    } cases[] = {
        {"code", "select 1;\nselect " + filler + ";select 3;"},
        {"quoted text", "select 1;\ninsert into t values ('" + filler + "');select 3;"},
        {"comment", "select 1;\n/* " + filler + " */ select 2;select 3;"},
        {"unfinished", "select 1;\nselect '" + filler},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer in;
        in.setData(c.script);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        db::StatementReader reader(in);
        // Set before the first next(), so the limit holds from the first statement on; "select 1"
        // is far below it and must come out whole.
        reader.setLongestStatement(limit);
        QByteArray statement;
        ASSERT_TRUE(reader.next(statement));
        EXPECT_EQ(statement, QByteArray("select 1"));
        EXPECT_FALSE(reader.tooLong());
        // The statement that is too long is still returned with true, and only tooLong() marks it.
        // A caller that does not ask would take the cut text for a statement. In the comment case
        // the limit is passed before any code is read, so skipped text counts as well.
        ASSERT_TRUE(reader.next(statement));
        EXPECT_TRUE(reader.tooLong());
        EXPECT_FALSE(reader.terminated());
        EXPECT_LE(statement.size(), limit);
        // The first statement and its line break take 10 bytes, so 20 + limit leaves a little
        // room. The bound of 1020 is far below a block, so consumed() has to count the bytes
        // scanned and not those fetched from the device.
        EXPECT_LE(reader.consumed(), 20 + limit) << "stopped as soon as the statement passed the limit";
        // The reader does not look for the next semicolon to go on from, so the "select 3" that
        // follows in some cases is not reached.
        EXPECT_FALSE(reader.next(statement)) << "and nothing after it";
    }
}

// --- literals -----------------------------------------------------------------

TEST(SqlLiteral, EscapeProtectsEveryCharacterTheServerTreatsSpecially)
{
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {QStringLiteral("plain Šđč"), QStringLiteral("plain Šđč")},
        {QStringLiteral("O'Brien"), QStringLiteral("O\\'Brien")},
        {QStringLiteral("say \"hi\""), QStringLiteral("say \\\"hi\\\"")},
        {QStringLiteral("C:\\temp\\"), QStringLiteral("C:\\\\temp\\\\")},
        {QStringLiteral("\\'"), QStringLiteral("\\\\\\'")},
        {QStringLiteral("a\nb\rc"), QStringLiteral("a\\nb\\rc")},
        {QString(QChar(0)) + u'x', QStringLiteral("\\0x")},
        {QString(QChar(0x1a)), QStringLiteral("\\Z")},
        {QStringLiteral("a;b -- c % _ *"), QStringLiteral("a;b -- c % _ *")},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sql::escape(c.in), c.out) << c.in.toStdString();
        // The bytes of a backup take the same escapes.
        const QByteArray bytes = c.in.toLatin1();
        // Starts with a character in it to show that appendEscaped adds to the array and does not
        // replace what is there.
        QByteArray escaped("x");
        // The size is passed because the text may hold a zero byte, at which a C string would end.
        sql::appendEscaped(escaped, bytes.constData(), bytes.size());
        EXPECT_EQ(escaped, "x" + c.out.toLatin1()) << c.in.toStdString();
    }
    // text() is the escaped value with the single quotes put around it.
    EXPECT_EQ(sql::text(QStringLiteral("it's")), QStringLiteral("'it\\'s'"));
}

// The result is the pattern as LIKE must see it, with one backslash before a literal % or _.
// Writing it as an SQL literal doubles that backslash once more: 100% becomes 100\% here and
// 100\\% in the statement.
TEST(SqlLiteral, LikePatternTurnsStarsIntoPercentAndMatchesTheRestLiterally)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"12*", "12%"},
        {"*abc*", "%abc%"},
        {"a*b", "a%b"},
        {"100%", "100\\%"},
        {"a_b*", "a\\_b%"},
        // the backslash is LIKE's escape character: a backslash of the text must be doubled,
        // or 'C:\temp' would match "C:temp"
        {"C:\\temp*", "C:\\\\temp%"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sql::likePattern(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Differs from likePattern in the star, which stays an ordinary character, so the result contains
// no wildcard at all.
TEST(SqlLiteral, LikeLiteralMatchesTheTextItselfOnly)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"12", "12"},
        {"1%", "1\\%"},
        {"_", "\\_"},
        {"a\\b", "a\\\\b"},
        {"*", "*"}, // no wildcard of the filter syntax either
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sql::likeLiteral(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// A name consists of ASCII letters, digits and underscores and does not begin with a digit.
// Anything else is refused and not escaped, so identifier() needs only to put backticks around the
// name.
TEST(SqlLiteral, IdentifierAcceptsOnlyPlainNames)
{
    for (const char* good : {"konto", "_x", "Kor1God2024", "A_b_9"}) {
        EXPECT_TRUE(sql::isIdentifier(QString::fromLatin1(good))) << good;
        EXPECT_EQ(sql::identifier(QString::fromLatin1(good)), u'`' + QString::fromLatin1(good) + u'`');
    }
    // The line break at either end matters because a regular expression's $ can match before a
    // final newline and let "abc\n" through.
    for (const char* bad : {"a;b", "a b", "", "1abc", "a`b", "a'b", "a-b", "a.b", "abc\n", "\nabc", "šifra"}) {
        EXPECT_FALSE(sql::isIdentifier(QString::fromUtf8(bad))) << bad;
        EXPECT_THROW(sql::identifier(QString::fromUtf8(bad)), std::invalid_argument) << bad;
    }
}

// The text must be as short as possible and still read back as the same double: 0.1 stays 0.1,
// while 0.1 + 0.2 needs all 17 digits because it is a different double from 0.3. NaN and infinity
// have no SQL literal and are written as 0, so a caller that must tell them from a real zero has
// to check beforehand.
TEST(SqlLiteral, NumbersAreWrittenAsTheShortestExactDecimal)
{
    struct Case {
        double in;
        const char* out;
    };
    const Case cases[] = {
        {0.0, "0"},
        {12.0, "12"},
        {-3.0, "-3"},
        {0.1, "0.1"},
        {1234.56, "1234.56"},
        {-0.005, "-0.005"},
        {123456789012.345, "123456789012.345"},
        {0.1 + 0.2, "0.30000000000000004"},
        // no exponent for amounts, however round or small
        {1000000.0, "1000000"},
        {1e15, "1000000000000000"},
        {0.0001, "0.0001"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sql::number(c.in), QString::fromLatin1(c.out)) << c.in;
    // Whatever the form, the text reads back as the same double.
    for (const double v : {1e-7, 1e22, 5e-324, 1.7976931348623157e308, 2.0 / 3.0})
        EXPECT_EQ(sql::number(v).toDouble(), v) << v;
}

// A null variant, even one typed as text, gives NULL, but a variant that holds an empty string
// gives ''. An invalid date gives NULL although the variant holding it is not empty. Numbers and
// booleans go without quotes, and a date with a time has a space between them and no T.
TEST(SqlLiteral, ValuesByType)
{
    struct Case {
        QVariant in;
        const char* out;
    };
    const Case cases[] = {
        {QVariant(), "NULL"},
        {QVariant(QMetaType::fromType<QString>()), "NULL"},
        {QVariant(QString()), "''"}, // empty text is not null
        {QVariant(true), "1"},
        {QVariant(qint64(-42)), "-42"},
        {QVariant(2.5), "2.5"},
        {QVariant(QDate(2024, 2, 1)), "'2024-02-01'"},
        {QVariant(QDate()), "NULL"},
        {QVariant(QDateTime(QDate(2024, 12, 31), QTime(23, 5, 9))), "'2024-12-31 23:05:09'"},
        {QVariant(QStringLiteral("x'); drop table t; --")), "'x\\'); drop table t; --'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sql::value(c.in), QString::fromUtf8(c.out)) << c.out;
}

// The year is padded to four digits, so 987 becomes 0987, and month and day to two. An invalid
// date gives the bare word NULL, since quotes would make it a text.
TEST(SqlLiteral, DatesAreWrittenAsFourDigitYearMonthAndDay)
{
    struct Case {
        QDate in;
        const char* out;
    };
    const Case cases[] = {
        {QDate(2024, 3, 15), "'2024-03-15'"},  {QDate(2024, 12, 31), "'2024-12-31'"},
        {QDate(2024, 2, 29), "'2024-02-29'"},  {QDate(1, 1, 1), "'0001-01-01'"},
        {QDate(987, 10, 9), "'0987-10-09'"},   {QDate(9999, 12, 31), "'9999-12-31'"},
        {QDate(1999, 1, 10), "'1999-01-10'"},  {QDate(), "NULL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sql::date(c.in), QString::fromUtf8(c.out)) << c.out;
    // Years outside four digits keep QDate's own writing.
    for (const QDate& d : {QDate(10000, 1, 2), QDate(-5, 6, 7)})
        EXPECT_EQ(sql::date(d), u'\'' + d.toString(QStringLiteral("yyyy-MM-dd")) + u'\'') << d.year();
}

// These are the two halves of a text comparison, with the same collation on both.
TEST(SqlLiteral, Cp1250ComparisonPieces)
{
    // The column comes in as a finished SQL expression, backticks included, and is put in as it
    // stands; quoting a name is up to the caller.
    EXPECT_EQ(sql::cp1250Column(QStringLiteral("`naziv`")),
              QStringLiteral("CONVERT(BINARY `naziv` USING cp1250) COLLATE cp1250_croatian_ci"));
    // The value, on the other hand, comes in raw: the quote is escaped here and letters such as Š
    // are left unchanged.
    EXPECT_EQ(sql::textCp1250(QStringLiteral("O'Š")),
              QStringLiteral("_cp1250'O\\'Š' COLLATE cp1250_croatian_ci"));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
