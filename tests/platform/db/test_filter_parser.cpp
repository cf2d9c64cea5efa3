/*
 * Runs filter texts through db::filterToSql and compares the exact SQL, or the error, that comes
 * back. The parser hands each field name to a resolver from the Columns fixture and gets back an
 * SQL expression and a type, and the type decides how the value on the other side is written.
 * Table-driven tests go through expectAll or expectErrors, which both call toSql and so start each
 * filter with a fresh fixture. The expected SQL is put together from kNaziv, kKonto and cp, while
 * skeleton reads the generated SQL back independently to prove that a value stayed inside one
 * literal.
 */
#include "platform/db/FilterParser.h"
#include "testutil/QtPrinters.h"

#include <QMap>

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace BRENVIK_UNITY_ID {


namespace {

using db::FieldType;
using db::FilterColumn;
using db::FilterError;

// The columns of a small table, as a dataset would describe them. The SQL
// expressions are deliberately not the names, so that a test sees whether a
// name from the filter text leaked into the SQL.
struct Columns {
    // The keys must be lower case, because the resolver lowers the name before it looks here; a
    // key with a capital letter would not be found. The key with a space in it can only be reached
    // by a bracketed name such as [Naziv opstine].
    QMap<QString, FilterColumn> byName{
        {QStringLiteral("naziv"), {QStringLiteral("t.`naziv`"), FieldType::Text}},
        {QStringLiteral("konto"), {QStringLiteral("t.`konto`"), FieldType::Text}},
        {QStringLiteral("sifrarnik"), {QStringLiteral("t.`Sifrarnik`"), FieldType::Text}},
        {QStringLiteral("naziv opstine"), {QStringLiteral("t.`nazivopstine`"), FieldType::Text}},
        {QStringLiteral("id"), {QStringLiteral("t.`id`"), FieldType::Integer}},
        {QStringLiteral("iznos"), {QStringLiteral("t.`iznos`"), FieldType::Float}},
        {QStringLiteral("datum"), {QStringLiteral("t.`datum`"), FieldType::Date}},
        {QStringLiteral("vreme"), {QStringLiteral("t.`vreme`"), FieldType::DateTime}},
        {QStringLiteral("sat"), {QStringLiteral("t.`sat`"), FieldType::Time}},
    };
    // Gets every name in the order and spelling the parser passed it, before any lookup, so
    // unknown and refused names are recorded too.
    QStringList asked;

    // The returned function holds a pointer to this object, so the Columns must outlive every call
    // of it. It has three outcomes: a column, nullopt for an unknown name, which the parser
    // reports as "Field ... not found", or an exception of its own.
    db::FilterColumnResolver resolver()
    {
        return [this](const QString& name) -> std::optional<FilterColumn> {
            asked.append(name);
            // A plain DbError rather than a FilterError, so that ResolverRefusalPassesThrough can
            // tell the resolver's own error from one the parser made.
            if (name.compare(QStringLiteral("ukupno"), Qt::CaseInsensitive) == 0)
                throw db::DbError(QStringLiteral("Field 'ukupno' is calculated and cannot be filtered"));
            // Only the lookup ignores case. "Sifrarnik" finds the key "sifrarnik", and the SQL
            // then takes its spelling from the stored expression.
            const auto it = byName.constFind(name.toLower());
            if (it == byName.constEnd())
                return std::nullopt;
            return *it;
        };
    }
};

// Builds a new fixture for each filter, so no names carry over from one case to the next. Errors
// from the parser or the resolver pass through to the caller.
QString toSql(const QString& filter)
{
    Columns columns;
    return db::filterToSql(filter, columns.resolver());
}

// How the text columns of the fixture look in a comparison.
const QString kNaziv = QStringLiteral("CONVERT(BINARY t.`naziv` USING cp1250) COLLATE cp1250_croatian_ci");
const QString kKonto = QStringLiteral("CONVERT(BINARY t.`konto` USING cp1250) COLLATE cp1250_croatian_ci");

// Takes the value with its SQL escapes already written and adds none itself, so an expectation
// does not lean on the escaping under test. cp("O\\'Brien") is O\'Brien after the C++ compiler has
// read it, and gives _cp1250'O\'Brien' with the collation behind it.
QString cp(const char* escapedValue)
{
    return QStringLiteral("_cp1250'") + QString::fromUtf8(escapedValue) + QStringLiteral("' COLLATE cp1250_croatian_ci");
}

// The filter is kept as UTF-8 bytes and decoded by expectAll, so letters such as Č can be written
// directly in the cases.
struct Case {
    const char* filter;
    QString sql;
};

// Catches DbError for each case separately, so a filter that is refused by mistake counts as one
// failure under its own text and the remaining cases still run.
void expectAll(std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        try {
            EXPECT_EQ(toSql(QString::fromUtf8(c.filter)), c.sql) << "filter: " << c.filter;
        } catch (const db::DbError& e) {
            ADD_FAILURE() << "filter: " << c.filter << " threw " << e.message().toStdString();
        }
    }
}

// An empty result stands for "no condition", so a caller has to test for it before placing the
// result after WHERE or AND.
TEST(FilterToSql, EmptyOrBlankFilterIsNoCondition)
{
    EXPECT_EQ(toSql(QString()), QString());
    EXPECT_EQ(toSql(QStringLiteral(" \t\r\n ")), QString());
}

// Both sides carry the same collation, whichever side the column is on. An unquoted number against
// a text column keeps its characters: 0123 becomes '0123', since a trip through a numeric type
// would give 123 and match other rows.
TEST(FilterToSql, TextComparisonsUseCodePage1250Collation)
{
    expectAll({
        {"naziv = 'Beograd'", kNaziv + " = " + cp("Beograd")},
        {"naziv<>'Čačak'", kNaziv + " <> " + cp("Čačak")},
        {"naziv < 'M'", kNaziv + " < " + cp("M")},
        {"naziv >= \"M\"", kNaziv + " >= " + cp("M")},
        {"naziv = ''", kNaziv + " = " + cp("")},
        {"Sifrarnik='Valute'", "CONVERT(BINARY t.`Sifrarnik` USING cp1250) COLLATE cp1250_croatian_ci = " + cp("Valute")},
        {"[Naziv opstine] = 'Niš'", "CONVERT(BINARY t.`nazivopstine` USING cp1250) COLLATE cp1250_croatian_ci = " + cp("Niš")},
        // a literal on the left, and two text columns
        {"'Beograd' = naziv", cp("Beograd") + " = " + kNaziv},
        {"naziv = konto", kNaziv + " = " + kKonto},
        // a number against a text column compares as the text written, leading zeros and all
        {"konto = 0123", kKonto + " = " + cp("0123")},
        {"konto <> -5.50", kKonto + " <> " + cp("-5.50")},
    });
}

// Two quoting rules meet here. The filter doubles a quote to put it inside a text, while the SQL
// puts a backslash before it, so 'O''Brien' is read as O'Brien and written as O\'Brien. In the
// filter '\' is a complete text of one backslash, which is why "or id = 1" after it is a second
// condition and not part of the value.
TEST(FilterToSql, LiteralsAreEscapedAndCannotChangeTheStatement)
{
    expectAll({
        {"naziv = 'O''Brien'", kNaziv + " = " + cp("O\\'Brien")},
        {"naziv = \"O'Brien\"", kNaziv + " = " + cp("O\\'Brien")},
        {"naziv = 'say \"hi\"'", kNaziv + " = " + cp("say \\\"hi\\\"")},
        {"naziv = \"say \"\"hi\"\"\"", kNaziv + " = " + cp("say \\\"hi\\\"")},
        {"naziv = 'a; drop table t; --'", kNaziv + " = " + cp("a; drop table t; --")},
        {"naziv = 'C:\\temp\\'", kNaziv + " = " + cp("C:\\\\temp\\\\")},
        // a backslash is an ordinary character of the filter's texts, but the server's escape
        {"naziv = '\\' or id = 1", "(" + kNaziv + " = " + cp("\\\\") + " OR t.`id` = 1)"},
        {"naziv = 'x'' or ''1''=''1'", kNaziv + " = " + cp("x\\' or \\'1\\'=\\'1")},
        {"naziv = 'red\nnext'", kNaziv + " = " + cp("red\\nnext")},
    });
}

// Reads an SQL text the way the server does: quoted literals with backslash
// escapes. Returns the text outside the literals, each literal replaced by
// "?", and collects the literals' values.
QString skeleton(const QString& sqlText, QStringList* values)
{
    QString out;
    for (qsizetype i = 0; i < sqlText.size(); ++i) {
        const QChar c = sqlText[i];
        // Backticks are not treated as quotes here, so column expressions are copied to the output
        // unchanged.
        if (c != u'\'' && c != u'"') {
            out += c;
            continue;
        }
        QString value;
        qsizetype j = i + 1;
        for (; j < sqlText.size(); ++j) {
            // A backslash takes the next character with it, so \' cannot end the literal. n, r, 0
            // and Z stand for control characters and any other character for itself. A backslash
            // at the very end has nothing to take and is kept as text.
            if (sqlText[j] == u'\\' && j + 1 < sqlText.size()) {
                const QChar e = sqlText[++j];
                value += e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : e == u'0' ? QChar(0) : e == u'Z' ? QChar(0x1a) : e;
            } else if (sqlText[j] == c && j + 1 < sqlText.size() && sqlText[j + 1] == c) {
                // A doubled quote is one quote of the value, and the second of the pair has to be
                // skipped or it would end the literal.
                value += c;
                ++j;
            } else if (sqlText[j] == c) {
                break;
            } else {
                value += sqlText[j];
            }
        }
        // The loop leaves by break only at a closing quote, so j reaches the size exactly when
        // that quote is missing.
        EXPECT_LT(j, sqlText.size()) << "unterminated literal in " << sqlText.toStdString();
        values->append(value);
        out += u'?';
        // Leaves i on the closing quote, and the loop's own step moves past it.
        i = j;
    }
    return out;
}

// Each value makes a full round trip: quoted for the filter, parsed, written as SQL and read back
// by skeleton. The text outside the literals must be the same for all of them, and the one literal
// must give back the exact value, control characters included.
TEST(FilterToSql, HostileTextsStayOneLiteralWithTheirExactValue)
{
    const QString hostile[] = {
        QStringLiteral("O'Brien"),
        QStringLiteral("\\"),
        QStringLiteral("\\'"),
        QStringLiteral("'; drop database konfiguracija; -- "),
        QStringLiteral("\" or \"\"=\""),
        QStringLiteral("a\\\\'b"),
        QStringLiteral("x' COLLATE latin1_bin or 'a'='a"),
        QStringLiteral("*/ /* # -- ;"),
        QStringLiteral("tab\tnew\nline\rcr") + QChar(0x1a) + QChar(0),
    };
    for (const QString& value : hostile) {
        // Written as a filter text literal with the quotes doubled.
        QString quoted = value;
        // Doubling the single quote is the only change needed, because a backslash has no special
        // meaning in a filter text.
        quoted.replace(u'\'', QStringLiteral("''"));
        const QString filter = QStringLiteral("naziv = '") + quoted + QStringLiteral("' and id = 1");
        const QString out = toSql(filter);
        QStringList values;
        EXPECT_EQ(skeleton(out, &values),
                  QStringLiteral("CONVERT(BINARY t.`naziv` USING cp1250) COLLATE cp1250_croatian_ci = _cp1250? "
                                 "COLLATE cp1250_croatian_ci AND t.`id` = 1"))
            << out.toStdString();
        // Comparing the whole list also proves that there is exactly one literal; the 1 compared
        // with id is an unquoted number and adds none.
        EXPECT_EQ(values, QStringList{value}) << out.toStdString();
    }
}

// Two levels of escaping add up. For '100%*' the star becomes the wildcard and the % of the text
// gets a backslash, giving the pattern 100\%%. Written as an SQL literal, that backslash is
// doubled to 100\\%%, so that the server still has one left when it matches the pattern.
TEST(FilterToSql, LikeMatchesWithStarAsWildcard)
{
    expectAll({
        {"konto like '12*'", kKonto + " LIKE " + cp("12%")},
        {"konto LIKE '*4*'", kKonto + " LIKE " + cp("%4%")},
        {"naziv Like 'a*b'", kNaziv + " LIKE " + cp("a%b")},
        {"naziv like '100%*'", kNaziv + " LIKE " + cp("100\\\\%%")},
        {"naziv like 'a_b'", kNaziv + " LIKE " + cp("a\\\\_b")},
        {"naziv like 'O''B*'", kNaziv + " LIKE " + cp("O\\'B%")},
        {"naziv not like 'x*'", kNaziv + " NOT LIKE " + cp("x%")},
        {"konto like 12", kKonto + " LIKE " + cp("12")},
        // a non-text column is matched by its text form, without the cp1250 collation
        {"id like '12*'", "t.`id` LIKE '12%'"},
    });
}

// A star at the end turns = into LIKE and <> into NOT LIKE, provided there is text before it.
// 'a*b*' gives a*b%, where the inner star stays a plain character. With the literal on the left
// the sides are swapped, since LIKE takes the column first.
TEST(FilterToSql, EqualityWithTrailingStarComparesTheBeginning)
{
    expectAll({
        {"naziv = 'E*'", kNaziv + " LIKE " + cp("E%")},
        {"naziv <> 'Beo*'", kNaziv + " NOT LIKE " + cp("Beo%")},
        {"'Beo*' = naziv", kNaziv + " LIKE " + cp("Beo%")},
        // only the last star is a wildcard; % and _ of the text are literal
        {"naziv = 'a*b*'", kNaziv + " LIKE " + cp("a*b%")},
        {"naziv = '5%_*'", kNaziv + " LIKE " + cp("5\\\\%\\\\_%")},
        // a lone star, a star inside, or another operator: an ordinary character
        {"naziv = '*'", kNaziv + " = " + cp("*")},
        {"naziv = 'a*b'", kNaziv + " = " + cp("a*b")},
        {"naziv > 'E*'", kNaziv + " > " + cp("E*")},
    });
}

// Numbers are written anew and not copied: 12.50 becomes 12.5 and +7 becomes 7. The largest signed
// 64-bit integer has to come out digit for digit, which a double could not hold. A quoted number
// may have blanks around it and a decimal comma. A date given to a DateTime column without a time
// stays a bare date, and a time without seconds gets :00.
TEST(FilterToSql, NumbersDatesAndTimesByColumnType)
{
    expectAll({
        {"id = 5", "t.`id` = 5"},
        {"id>=-3", "t.`id` >= -3"},
        {"id <> +7", "t.`id` <> 7"},
        {"5 < id", "5 < t.`id`"},
        {"id = 9223372036854775807", "t.`id` = 9223372036854775807"},
        {"iznos < 12.50", "t.`iznos` < 12.5"},
        {"iznos > -.5", "t.`iznos` > -0.5"},
        {"iznos = 0.1", "t.`iznos` = 0.1"},
        // a number written as text
        {"id = '42'", "t.`id` = 42"},
        {"iznos = ' 12,5 '", "t.`iznos` = 12.5"},
        {"iznos <= '-1234.56'", "t.`iznos` <= -1234.56"},
        {"id = iznos", "t.`id` = t.`iznos`"},
        // dates in the screen format, the ISO format and with points
        {"datum = '01.02.2024'", "t.`datum` = '2024-02-01'"},
        {"datum = '1.2.2024.'", "t.`datum` = '2024-02-01'"},
        {"datum >= '2024-02-01'", "t.`datum` >= '2024-02-01'"},
        {"datum < \"2024.12.31\"", "t.`datum` < '2024-12-31'"},
        {"'31.12.2023' < datum", "'2023-12-31' < t.`datum`"},
        {"vreme > '01.02.2024 13:45'", "t.`vreme` > '2024-02-01 13:45:00'"},
        {"vreme <= '2024-02-01 08:05:09'", "t.`vreme` <= '2024-02-01 08:05:09'"},
        {"vreme = '29.02.2024'", "t.`vreme` = '2024-02-29'"},
        {"sat >= '8:30'", "t.`sat` >= '08:30:00'"},
        // no column at all: both sides as literals
        {"1 = 1", "1 = 1"},
        {"'a' <> 'b'", "'a' <> 'b'"},
    });
}

// In SQL a comparison with NULL is never true, so "datum = null" has to become IS NULL to match
// anything. The test applies to the bare column, without the cp1250 conversion that text
// comparisons use.
TEST(FilterToSql, NullTests)
{
    expectAll({
        {"naziv is null", "t.`naziv` IS NULL"},
        {"naziv IS NOT NULL", "t.`naziv` IS NOT NULL"},
        {"datum = null", "t.`datum` IS NULL"},
        {"datum <> Null", "t.`datum` IS NOT NULL"},
        {"null = iznos", "t.`iznos` IS NULL"},
        {"not naziv is null", "NOT (t.`naziv` IS NULL)"},
    });
}

// An OR group is put in parentheses even at the top, while a top-level AND chain is not. Thus "id
// = 1 or id = 2 and id = 3" gives (a OR (b AND c)). Operators of one kind stay in one flat group,
// and NOT covers only the comparison or group right after it.
TEST(FilterToSql, AndBindsTighterThanOrAndNotTighterThanAnd)
{
    // The groups that the precedence makes are written out, so the condition
    // means the same when a caller joins it with AND to another one.
    expectAll({
        {"id = 1 and id = 2", "t.`id` = 1 AND t.`id` = 2"},
        {"id = 1 or id = 2", "(t.`id` = 1 OR t.`id` = 2)"},
        {"id = 1 or id = 2 and id = 3", "(t.`id` = 1 OR (t.`id` = 2 AND t.`id` = 3))"},
        {"id = 1 and id = 2 or id = 3", "((t.`id` = 1 AND t.`id` = 2) OR t.`id` = 3)"},
        {"(id = 1 or id = 2) and id = 3", "(t.`id` = 1 OR t.`id` = 2) AND t.`id` = 3"},
        {"id = 1 and (id = 2 or id = 3)", "t.`id` = 1 AND (t.`id` = 2 OR t.`id` = 3)"},
        {"not id = 1 and id = 2", "NOT (t.`id` = 1) AND t.`id` = 2"},
        {"not (id = 1 and id = 2)", "NOT (t.`id` = 1 AND t.`id` = 2)"},
        {"not not id = 1", "NOT (NOT (t.`id` = 1))"},
        {"((id = 1))", "(t.`id` = 1)"},
        {"id = 1 OR id = 2 Or id = 3 AND NOT id = 4",
         "(t.`id` = 1 OR t.`id` = 2 OR (t.`id` = 3 AND NOT (t.`id` = 4)))"},
        {"Sifrarnik='Valute' and konto like '12*'",
         "CONVERT(BINARY t.`Sifrarnik` USING cp1250) COLLATE cp1250_croatian_ci = " + cp("Valute") + " AND "
             + kKonto + " LIKE " + cp("12%")},
    });
}

TEST(FilterToSql, ColumnsAreResolvedByTheirNamesAsWritten)
{
    // Its own fixture rather than toSql's, whose record of names is gone when that function
    // returns.
    Columns columns;
    db::filterToSql(QStringLiteral("NAZIV = 'x' and [Naziv opstine] = 'y' or [ id ] = 1"), columns.resolver());
    // The resolver sees the name without brackets and without blanks just inside them, but in the
    // case the user typed; matching case is the resolver's business.
    EXPECT_EQ(columns.asked,
              (QStringList{QStringLiteral("NAZIV"), QStringLiteral("Naziv opstine"), QStringLiteral("id")}));
}

// --- errors -------------------------------------------------------------------

struct ErrorCase {
    const char* filter;
    const char* messagePart; // a part of the message that says what is wrong and where
};

// Passes only if a FilterError comes out. SQL returned for a bad filter is a failure and is shown,
// and so is an exception of another type. The message is matched by a part of it, so a case gives
// a position only where it matters.
void expectErrors(std::initializer_list<ErrorCase> cases)
{
    for (const ErrorCase& c : cases) {
        try {
            const QString out = toSql(QString::fromUtf8(c.filter));
            ADD_FAILURE() << "filter: " << c.filter << " gave " << out.toStdString();
        } catch (const FilterError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.messagePart)))
                << "filter: " << c.filter << "\nmessage: " << e.message().toStdString();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "filter: " << c.filter << " threw something other than FilterError: " << e.what();
        }
    }
}

// The name is quoted as typed, and it is found on either side of a comparison as well as after a
// valid first condition.
TEST(FilterToSqlErrors, UnknownColumnIsNamed)
{
    expectErrors({
        {"nepostoji = 1", "Field 'nepostoji' not found"},
        {"naziv = 'x' and [Naziv opštine] = 'y'", "Field 'Naziv opštine' not found"},
        {"id = 1 or 'x' = drugi", "Field 'drugi' not found"},
        {"naziv = konto2", "Field 'konto2' not found"},
    });
}

// A caller that handles only DbError therefore gets filter errors too.
TEST(FilterToSqlErrors, FilterErrorIsADbError)
{
    EXPECT_THROW(toSql(QStringLiteral("nepostoji = 1")), db::DbError);
}

// The FilterError handler must come first: it is also a DbError, so with the order turned round a
// replaced error would not be noticed as such.
TEST(FilterToSqlErrors, ResolverRefusalPassesThrough)
{
    try {
        toSql(QStringLiteral("id = 1 and ukupno > 5"));
        FAIL() << "no error";
    } catch (const FilterError&) {
        FAIL() << "the resolver's own error was replaced";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'ukupno' is calculated and cannot be filtered"));
    }
}

// Positions count characters from 1. In "naziv = 'a')" the stray parenthesis is the twelfth
// character. An unclosed quote, bracket or parenthesis is reported where it opens, a bad character
// inside a number at that character, and an operand missing at the end one past the last
// character, as with "not" at position 4.
TEST(FilterToSqlErrors, SyntaxErrorsGiveThePosition)
{
    expectErrors({
        // parentheses
        {"(naziv = 'a'", "position 1: '(' without a matching ')'"},
        {"(id = 1 and (id = 2)", "position 1: '(' without a matching ')'"},
        {"naziv = 'a')", "position 12: ')' without a matching '('"},
        {"()", "position 2: empty parentheses"},
        // missing operands and operators
        {"naziv =", "a field or value is missing after '='"},
        {"= 'a'", "position 1: expected a field or a value, found '='"},
        {"naziv 'a'", "position 7: expected a comparison"},
        {"naziv", "expected a comparison (=, <>, <, >, <=, >=, like) after 'naziv'"},
        {"naziv = 'a' and", "a field or value is missing after 'and'"},
        {"naziv = 'a' or or id = 1", "position 16: expected a field or a value after 'or', found 'or'"},
        {"naziv = 'a' id = 1", "position 13: expected 'and' or 'or' before 'id'"},
        {"naziv == 'a'", "position 8: expected a field or a value after '=', found '='"},
        {"naziv is 'a'", "position 10: expected 'null' after 'is'"},
        {"naziv is not 5", "expected 'null' after 'is not'"},
        {"not", "position 4: a field or value is missing after 'not'"},
        // literals and characters
        {"naziv = 'abc", "position 9: the text that starts here has no closing '"},
        {"naziv = \"abc", "position 9: the text that starts here has no closing \""},
        {"naziv = 'it''s", "position 9: the text that starts here has no closing '"},
        {"[naziv = 'a'", "position 1: the field name that starts here has no closing ]"},
        {"[] = 1", "position 1: empty field name"},
        {"naziv = 'a'; drop table t", "position 12: unexpected character ';'"},
        {"id = 12abc", "position 8: unexpected 'a' in a number"},
        {"iznos = 1.2.3", "unexpected '.' in a number"},
        {"id != 1", "unexpected character '!'"},
        {"id = `x`", "unexpected character '`'"},
        // operators that do not fit their operands
        {"id < null", "null can only be compared with = or <>"},
        {"null = null", "null compared with null"},
        {"naziv like konto", "'like' needs a text pattern on its right"},
        {"'a*' like naziv", "'like' needs a field on its left"},
    });
}

// The column's type decides what a value must be. 31.02. fails because the calendar has no such
// day, and 20240201 because digits alone are no date. '1.234,56' is refused although a decimal
// comma by itself is accepted, so thousands separators are not. A time needs at least hours and
// minutes.
TEST(FilterToSqlErrors, ValuesThatDoNotFitTheirColumn)
{
    expectErrors({
        {"id = 'abc'", "'abc' is not a number, as field 'id' needs"},
        {"iznos = ''", "'' is not a number"},
        {"iznos = '1.234,56'", "'1.234,56' is not a number"},
        {"datum = '31.02.2024'", "'31.02.2024' is not a date"},
        {"datum = '2024-13-01'", "is not a date"},
        {"datum = 20240201", "'20240201' is not a date"},
        {"datum = 'juče'", "'juče' is not a date"},
        {"vreme = '01.02.2024 25:00'", "is not a date"},
        {"sat = '8'", "'8' is not a time"},
    });
}

// A stack overflow cannot be caught and would end the whole test run, so nesting this deep has to
// be refused with an exception. Parentheses and "not" are tried separately because each can nest
// without the other.
TEST(FilterToSqlErrors, DeepNestingIsAnErrorNotACrash)
{
    const QString deep = QString(100000, u'(') + QStringLiteral("id = 1") + QString(100000, u')');
    EXPECT_THROW(toSql(deep), FilterError);
    const QString manyNots = QStringLiteral("not ").repeated(100000) + QStringLiteral("id = 1");
    EXPECT_THROW(toSql(manyNots), FilterError);
    // Ordinary nesting is fine.
    EXPECT_NO_THROW(toSql(QString(20, u'(') + QStringLiteral("id = 1") + QString(20, u')')));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
