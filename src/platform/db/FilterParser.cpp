/*
 * Translates a filter text typed by a user or built in code into a SQL condition, or throws a
 * FilterError that quotes the filter. The text is first split completely into tokens; a recursive
 * descent parser then walks them once and writes the SQL as it goes, without building a tree.
 * Field names go through the caller's resolver, and the resolved column's type decides how the
 * literal beside it is written. While parsing, conditions that follow from the required
 * comparisons are collected as guards, which are complete only when parsing has ended. One entry
 * point returns the exact condition alone, the other puts the guards in front of it.
 */
#include "platform/db/FilterParser.h"

#include "platform/db/SqlLiteral.h"
#include "platform/db/SortKeys.h"
#include "platform/db/StoredText.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>
#include <QTime>

#include <vector>

namespace db {

namespace {

// Nesting deeper than this is no filter anyone writes; the limit keeps a
// hostile text from exhausting the stack.
constexpr int kMaxDepth = 100;

// The comparison operators share the kind Compare and are told apart by Token::text, which goes
// into the SQL unchanged. Keywords have kinds of their own, so the parser never looks at their
// spelling.
enum class Tok { End, Name, String, Number, LParen, RParen, Compare, And, Or, Not, Like, Is, Null };

// For a String the text is already without its outer quotes and with doubled quotes reduced to
// one, while pos still points at the opening quote.
struct Token {
    Tok kind = Tok::End;
    QString text;   // the name, the literal's value, the number as written, the operator
    qsizetype pos;  // 0-based offset in the filter
};

// Takes a 0-based offset and reports it 1-based. The last two texts are filled in by one arg()
// call, so a "%3" typed by the user inside `what` is not taken for a placeholder.
[[noreturn]] void syntaxError(const QString& filter, qsizetype pos, const QString& what)
{
    throw FilterError(QStringLiteral("Filter syntax error at position %1: %2 (filter: %3)")
                          .arg(pos + 1)
                          .arg(what, filter));
}

// For a filter that is well formed but names an unknown field or gives a value the field's type
// cannot take; the message names the culprit instead of a position.
[[noreturn]] void valueError(const QString& filter, const QString& what)
{
    throw FilterError(QStringLiteral("%1 (filter: %2)").arg(what, filter));
}

// Letters of any script count, so "Šifra" needs no brackets. A digit cannot begin a name, which
// keeps names and numbers apart from their first character.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// QChar::isDigit() would also accept the digits of other scripts; numbers here are made of 0 to 9
// only.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Each pass of the loop skips one space or reads one token, and the first character decides which
// kind. The list ends with an End token, on which the parser relies for looking ahead.
std::vector<Token> tokenize(const QString& f)
{
    std::vector<Token> out;
    const qsizetype n = f.size();
    qsizetype i = 0;
    // Past the end this gives a null character, which equals none of the characters tested below,
    // so looking one or two places ahead needs no length check.
    auto at = [&](qsizetype k) { return k < n ? f[k] : QChar(); };

    while (i < n) {
        const QChar c = f[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        const qsizetype start = i;

        // Either quote may open a text and only the same one closes it: "d'Or" in double quotes
        // needs no doubling, in single quotes it is written 'd''Or'. Two quotes with nothing
        // between them give an empty text.
        if (c == u'\'' || c == u'"') {
            QString value;
            ++i;
            for (;;) {
                if (i >= n)
                    syntaxError(f, start, QStringLiteral("the text that starts here has no closing %1").arg(c));
                if (f[i] == c) {
                    if (at(i + 1) == c) { // doubled quote: one quote of the text
                        value += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += f[i++];
            }
            out.push_back({Tok::String, value, start});
            continue;
        }

        // Brackets allow names with spaces or names equal to a keyword: [and] is a Name here,
        // never an operator. The first ] closes the name, so a name cannot contain one.
        if (c == u'[') {
            const qsizetype close = f.indexOf(u']', i + 1);
            if (close < 0)
                syntaxError(f, start, QStringLiteral("the field name that starts here has no closing ]"));
            const QString name = f.mid(i + 1, close - i - 1).trimmed();
            if (name.isEmpty())
                syntaxError(f, start, QStringLiteral("empty field name []"));
            out.push_back({Tok::Name, name, start});
            i = close + 1;
            continue;
        }

        // The filter language has no arithmetic, so a sign can only belong to a number and must
        // touch it: "a=-5" gives the number -5, while "- 5" ends as an unexpected character.
        const bool signedNumber = (c == u'-' || c == u'+')
            && (isAsciiDigit(at(i + 1)) || (at(i + 1) == u'.' && isAsciiDigit(at(i + 2))));
        if (isAsciiDigit(c) || signedNumber || (c == u'.' && isAsciiDigit(at(i + 1)))) {
            if (signedNumber)
                ++i;
            while (isAsciiDigit(at(i)))
                ++i;
            // The point is taken only when a digit follows. In "3." or "1.2.3" a point is
            // therefore left over, and the check below refuses it, as it does the letter in "12a".
            // A decimal comma is understood only inside quotes.
            if (at(i) == u'.' && isAsciiDigit(at(i + 1))) {
                ++i;
                while (isAsciiDigit(at(i)))
                    ++i;
            }
            if (i < n && (isNameChar(f[i]) || f[i] == u'.'))
                syntaxError(f, i, QStringLiteral("unexpected '%1' in a number").arg(f[i]));
            out.push_back({Tok::Number, f.mid(start, i - start), start});
            continue;
        }

        if (isNameStart(c)) {
            while (i < n && isNameChar(f[i]))
                ++i;
            // Keywords are recognised in any letter case, but the token keeps the spelling of the
            // filter so that error messages show what was written.
            const QString word = f.mid(start, i - start);
            const QString lower = word.toLower();
            Tok kind = Tok::Name;
            if (lower == u"and")
                kind = Tok::And;
            else if (lower == u"or")
                kind = Tok::Or;
            else if (lower == u"not")
                kind = Tok::Not;
            else if (lower == u"like")
                kind = Tok::Like;
            else if (lower == u"is")
                kind = Tok::Is;
            else if (lower == u"null")
                kind = Tok::Null;
            out.push_back({kind, word, start});
            continue;
        }

        switch (c.unicode()) {
        case '(':
            out.push_back({Tok::LParen, QStringLiteral("("), start});
            ++i;
            continue;
        case ')':
            out.push_back({Tok::RParen, QStringLiteral(")"), start});
            ++i;
            continue;
        case '=':
            out.push_back({Tok::Compare, QStringLiteral("="), start});
            ++i;
            continue;
        // The two-character operators are tried first; otherwise "<=" would be read as "<"
        // followed by a stray "=".
        case '<':
            if (at(i + 1) == u'>' || at(i + 1) == u'=') {
                out.push_back({Tok::Compare, f.mid(i, 2), start});
                i += 2;
            } else {
                out.push_back({Tok::Compare, QStringLiteral("<"), start});
                ++i;
            }
            continue;
        case '>':
            if (at(i + 1) == u'=') {
                out.push_back({Tok::Compare, QStringLiteral(">="), start});
                i += 2;
            } else {
                out.push_back({Tok::Compare, QStringLiteral(">"), start});
                ++i;
            }
            continue;
        default:
            syntaxError(f, start, QStringLiteral("unexpected character '%1'").arg(c));
        }
    }
    // Its position is just past the last character, which is where an error about a missing value
    // or operator should point.
    out.push_back({Tok::End, QString(), n});
    return out;
}

// One side of a comparison.
struct Operand {
    // Numbers and texts are kept as written because their SQL form depends on the column they
    // meet: 007 beside a text field stays "007", beside an integer field it becomes 7.
    enum Kind { Column, String, Number, Null } kind;
    QString text;          // the column's name, the literal's value, the number as written
    FilterColumn column{}; // for Column
    qsizetype pos = 0;
};

// Whole numbers that fit 64 bits stay exact. Decimals and larger numbers, such as
// 9223372036854775808, go through double and have its precision.
QString numberSql(const QString& written)
{
    bool ok = false;
    const qint64 whole = written.toLongLong(&ok);
    if (ok)
        return sql::integer(whole);
    return sql::number(written.toDouble());
}

// A number typed as text ("12", "-3.5", "3,5"), as a number literal; empty when it is none.
QString numberFromText(const QString& text)
{
    // Wider than the tokenizer's numbers: "3," and ",5" are accepted too. Only one separator is
    // allowed and it is the decimal one, so "1.000,00" is no number and "1.000" is one.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return {};
    t.replace(u',', u'.');
    return numberSql(t);
}

// A date ("dd.mm.yyyy", "dd.mm.yyyy.", "yyyy-mm-dd", "yyyy.mm.dd"), optionally
// followed by a time "hh:mm[:ss]", as a date or date-time literal; empty when it is none.
QString dateFromText(const QString& text)
{
    // Groups 1 to 3 hold a date with the day first, groups 4, 6 and 7 one with the year first, and
    // groups 8 to 10 the time. The back-reference to group 5 demands the same separator twice:
    // "2024-01.05" does not match.
    static const QRegularExpression re(QStringLiteral(
        "^(?:(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})\\.?|(\\d{4})([-.])(\\d{1,2})\\5(\\d{1,2})\\.?)"
        "(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const bool dayFirst = m.capturedLength(1) > 0;
    const QDate date = dayFirst ? QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt())
                                : QDate(m.captured(4).toInt(), m.captured(6).toInt(), m.captured(7).toInt());
    // The pattern checks only the shape; a day such as 31.02.2024 is caught here and reported by
    // the caller as no date.
    if (!date.isValid())
        return {};
    // The written text decides the kind of literal, not the column: without a time it is a date
    // literal even for a DateTime field.
    if (m.capturedLength(8) == 0)
        return sql::date(date);
    // Missing seconds are an empty capture, which converts to 0, so "8:30" means 8:30:00.
    const QTime time(m.captured(8).toInt(), m.captured(9).toInt(), m.captured(10).toInt());
    if (!time.isValid())
        return {};
    return sql::dateTime(QDateTime(date, time));
}

// A time "hh:mm[:ss]" as a text literal in one fixed form, or empty when it is none: "7:05"
// becomes 07:05:00, and "24:00" is refused because QTime ends at 23:59:59.
QString timeFromText(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const QTime time(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!time.isValid())
        return {};
    return sql::text(time.toString(QStringLiteral("HH:mm:ss")));
}

// One method for each level of precedence, from the loosest: parseOr, parseAnd, parseNot,
// parsePrimary. Each leaves index_ on the first token it could not use. An object serves one
// parse(), since neither the position nor the guards are reset.
class Parser {
public:
    // Tokenizing happens here, so an unclosed quote or a stray character throws before parse() is
    // called.
    Parser(const QString& filter, const FilterColumnResolver& resolve)
        : filter_(filter)
        , resolve_(resolve)
        , tokens_(tokenize(filter))
    {
    }

    // parseOr() simply stops at a token that does not continue the condition, so the whole text
    // was understood only if End is reached. In "a=1 b=2" it stops at b, and the message asks for
    // 'and' or 'or' there.
    QString parse()
    {
        QString sqlText = parseOr(0).sql;
        if (peek().kind != Tok::End) {
            if (peek().kind == Tok::RParen)
                syntaxError(filter_, peek().pos, QStringLiteral("')' without a matching '('"));
            syntaxError(filter_, peek().pos,
                        QStringLiteral("expected 'and' or 'or' before '%1'").arg(peek().text));
        }
        return sqlText;
    }

    /// Conditions on the stored columns that every row of the filter meets,
    /// from the comparisons that all of it requires (those joined by AND at
    /// its top, not under OR or NOT); valid after parse().
    const QStringList& guards() const { return guards_; }

private:
    // The flags tell the enclosing level whether it must add parentheses. With neither set, the
    // text is a single comparison or a NOT term.
    struct Expr {
        QString sql;
        bool grouped = false;     // in parentheses as a whole
        bool conjunction = false; // terms joined by AND at its top level
    };

    // No bounds check is needed: End is the last token and no method takes it. The references stay
    // valid while parsing because tokens_ does not change after construction.
    const Token& peek() const { return tokens_[index_]; }
    const Token& take() { return tokens_[index_++]; }

    // Alternatives are written in parentheses, and so are the AND groups
    // among them: the condition reads as it was parsed, and a caller can
    // join it with AND to another condition as it is.
    Expr parseOr(int depth)
    {
        // Noted before the first alternative is read, because only the token after it shows
        // whether an OR follows. In "a='x' and (b='y' or c='z')" on text fields the inner call
        // starts with the guard of a, gains those of b and c, and cuts back to that of a.
        const qsizetype required = guards_.size();
        Expr first = parseAnd(depth);
        if (peek().kind != Tok::Or)
            return first;
        // One of the alternatives is enough: none of their comparisons is required.
        const auto forget = qScopeGuard([&] { guards_.resize(required); });
        QStringList terms{first.conjunction ? u'(' + first.sql + u')' : first.sql};
        while (peek().kind == Tok::Or) {
            take();
            const Expr next = parseAnd(depth);
            terms.append(next.conjunction ? u'(' + next.sql + u')' : next.sql);
        }
        return {u'(' + terms.join(QLatin1String(" OR ")) + u')', true, false};
    }

    // A single term passes through with its flags unchanged. OR groups arrive already in
    // parentheses, so the terms can be joined directly, and the guards of all of them stay, since
    // every term is required.
    Expr parseAnd(int depth)
    {
        Expr left = parseNot(depth);
        while (peek().kind == Tok::And) {
            take();
            const Expr right = parseNot(depth);
            left = {left.sql + QLatin1String(" AND ") + right.sql, false, true};
        }
        return left;
    }

    // NOT binds tighter than AND: "not a=1 and b=2" negates only a=1.
    Expr parseNot(int depth)
    {
        if (peek().kind == Tok::Not) {
            const Token& t = take();
            // A chain of "not not not" recurses just as parentheses do, so both count against the
            // same limit: 100 levels pass and the next one is refused.
            if (depth >= kMaxDepth)
                syntaxError(filter_, t.pos, QStringLiteral("the filter is nested too deeply"));
            const qsizetype required = guards_.size();
            const Expr inner = parseNot(depth + 1);
            // The rows wanted here are those that fail the inner condition, so its guards would
            // exclude exactly the rows being looked for.
            guards_.resize(required);
            // SQL's NOT binds more loosely than comparisons; the parentheses keep it on this term.
            return {QLatin1String("NOT ") + (inner.grouped ? inner.sql : u'(' + inner.sql + u')')};
        }
        return parsePrimary(depth);
    }

    // Parentheses that enclose the whole inner text are not doubled: "((a=1))" comes out as
    // "(a=1)". An unclosed one is reported where it opens, not at the end of the filter.
    Expr parsePrimary(int depth)
    {
        if (peek().kind == Tok::LParen) {
            const Token& open = take();
            if (depth >= kMaxDepth)
                syntaxError(filter_, open.pos, QStringLiteral("the filter is nested too deeply"));
            if (peek().kind == Tok::RParen)
                syntaxError(filter_, peek().pos, QStringLiteral("empty parentheses"));
            const Expr inner = parseOr(depth + 1);
            if (peek().kind != Tok::RParen)
                syntaxError(filter_, open.pos, QStringLiteral("'(' without a matching ')'"));
            take();
            return inner.grouped ? inner : Expr{u'(' + inner.sql + u')', true};
        }
        return {parseComparison()};
    }

    // `after` is the text before the operand and serves only the error messages; it is empty at
    // the start of the filter. An unknown name is a value error, because the syntax around it is
    // right.
    Operand parseOperand(const QString& after)
    {
        const Token& t = peek();
        switch (t.kind) {
        case Tok::Name: {
            take();
            const std::optional<FilterColumn> column = resolve_(t.text);
            if (!column)
                valueError(filter_, QStringLiteral("Field '%1' not found").arg(t.text));
            return {Operand::Column, t.text, *column, t.pos};
        }
        case Tok::String:
            take();
            return {Operand::String, t.text, {}, t.pos};
        case Tok::Number:
            take();
            return {Operand::Number, t.text, {}, t.pos};
        case Tok::Null:
            take();
            return {Operand::Null, t.text, {}, t.pos};
        case Tok::End:
            syntaxError(filter_, t.pos, QStringLiteral("a field or value is missing after '%1'").arg(after));
        default:
            if (after.isEmpty())
                syntaxError(filter_, t.pos, QStringLiteral("expected a field or a value, found '%1'").arg(t.text));
            syntaxError(filter_, t.pos,
                        QStringLiteral("expected a field or a value after '%1', found '%2'").arg(after, t.text));
        }
    }

    QString parseComparison()
    {
        const qsizetype startPos = peek().pos;
        const Operand left = parseOperand(index_ > 0 ? tokens_[index_ - 1].text : QString());
        const Token& op = peek();

        // "is" accepts only "null" or "not null" after it; it is no other way to write =.
        if (op.kind == Tok::Is) {
            take();
            const bool negated = peek().kind == Tok::Not;
            if (negated)
                take();
            if (peek().kind != Tok::Null)
                syntaxError(filter_, peek().pos,
                            negated ? QStringLiteral("expected 'null' after 'is not'")
                                    : QStringLiteral("expected 'null' after 'is'"));
            take();
            return nullTest(left, negated, startPos);
        }

        bool like = false;
        bool notLike = false;
        QString sqlOp;
        // The next token exists, since Not is never the last one. Taking Not here leaves Like as
        // the current token, so both forms of like go on alike below.
        if (op.kind == Tok::Not && tokens_[index_ + 1].kind == Tok::Like) {
            take();
            like = notLike = true;
        } else if (op.kind == Tok::Like) {
            like = true;
        } else if (op.kind == Tok::Compare) {
            sqlOp = op.text;
        } else if (op.kind == Tok::End) {
            syntaxError(filter_, op.pos,
                        QStringLiteral("expected a comparison (=, <>, <, >, <=, >=, like) after '%1'").arg(left.text));
        } else {
            syntaxError(filter_, op.pos,
                        QStringLiteral("expected a comparison (=, <>, <, >, <=, >=, like) after '%1', found '%2'")
                            .arg(left.text, op.text));
        }
        const QString opWritten = take().text;
        const Operand right = parseOperand(opWritten);

        // Tested before the null cases, so "a like null" is refused with the message about a text
        // pattern.
        if (like)
            return likeTest(left, right, notLike, startPos);
        // In SQL a comparison with NULL by = or <> is never true, so "a = null" is written as IS
        // NULL and "null <> a" as a IS NOT NULL. An order such as "a < null" has no such meaning
        // and is refused.
        if (left.kind == Operand::Null || right.kind == Operand::Null) {
            if (left.kind == Operand::Null && right.kind == Operand::Null)
                syntaxError(filter_, startPos, QStringLiteral("null compared with null"));
            if (sqlOp != u"=" && sqlOp != u"<>")
                syntaxError(filter_, startPos, QStringLiteral("null can only be compared with = or <>"));
            return nullTest(left.kind == Operand::Null ? right : left, sqlOp == u"<>", startPos);
        }
        return compare(left, sqlOp, right);
    }

    // The check catches "null is null"; for = and <> the caller has already refused two nulls.
    QString nullTest(const Operand& operand, bool negated, qsizetype pos)
    {
        if (operand.kind == Operand::Null)
            syntaxError(filter_, pos, QStringLiteral("null compared with null"));
        return plain(operand) + (negated ? QLatin1String(" IS NOT NULL") : QLatin1String(" IS NULL"));
    }

    QString likeTest(const Operand& left, const Operand& right, bool negated, qsizetype pos)
    {
        if (left.kind != Operand::Column)
            syntaxError(filter_, pos, QStringLiteral("'like' needs a field on its left"));
        if (right.kind != Operand::String && right.kind != Operand::Number)
            syntaxError(filter_, right.pos, QStringLiteral("'like' needs a text pattern on its right"));
        const QString pattern = sql::likePattern(right.text);
        const QString op = negated ? QLatin1String(" NOT LIKE ") : QLatin1String(" LIKE ");
        if (left.column.type == FieldType::Text) {
            // A match must begin with the text before the first star: 'Beo*d' requires the
            // beginning "Beo", while '*d' fixes none. NOT LIKE seeks rows without that beginning,
            // so it adds no guard.
            if (!negated)
                requireStartsWith(left.column, right.text.section(u'*', 0, 0));
            return sql::cp1250Column(left.column.sqlExpression) + op + sql::textCp1250(pattern);
        }
        return left.column.sqlExpression + op + sql::text(pattern);
    }

    // Nulls have been dealt with before this point. There are three cases: two columns, a column
    // with a literal on either side, and two literals.
    QString compare(const Operand& left, const QString& op, const Operand& right)
    {
        const QString sep = u' ' + op + u' ';
        const bool leftColumn = left.kind == Operand::Column;
        const bool rightColumn = right.kind == Operand::Column;
        if (leftColumn && rightColumn) {
            if (left.column.type == FieldType::Text && right.column.type == FieldType::Text)
                return sql::cp1250Column(left.column.sqlExpression) + sep
                    + sql::cp1250Column(right.column.sqlExpression);
            return left.column.sqlExpression + sep + right.column.sqlExpression;
        }
        if (leftColumn || rightColumn) {
            const Operand& column = leftColumn ? left : right;
            const Operand& value = leftColumn ? right : left;
            // Only = and <> can give a partial comparison, and they mean the same both ways round,
            // so "'Beo*' = naziv" may be written with the column first.
            if (const QString partial = partialCompare(column, op, value); !partial.isEmpty()) {
                // The guard uses the text before the first star even if more stars follow: for
                // 'A*B*' it is "A", looser than the condition but true of every match. With <> no
                // beginning is required.
                if (op == u"=")
                    requireStartsWith(column.column, value.text.section(u'*', 0, 0));
                return partial;
            }
            // Only equality pins the stored text down; <, > and <> add no guard. A column with an
            // equality key is guarded through that key instead of its stored spellings.
            if (op == u"=" && column.column.type == FieldType::Text && value.kind != Operand::Null)
                require(column.column.equalityKey.isEmpty()
                            ? sql::storedEquals(column.column.sqlExpression, value.text)
                            : sql::equalityKeyEquals(column.column.equalityKey, value.text));
            // The sides stay in the order written because the operator is not mirrored: "5 < a"
            // must not become "a < 5".
            if (leftColumn)
                return columnSql(column.column) + sep + literalFor(column, value);
            return literalFor(column, value) + sep + columnSql(column.column);
        }
        // Two literals, as in "1 = 1": no column gives a type, so each is written by its own kind.
        return plain(left) + sep + plain(right);
    }

    // "naziv = 'Beo*'": = and <> with a text that ends in '*' compare only
    // the beginning of a text field.
    // A '*' elsewhere in the text, or a lone '*', is an ordinary character.
    static QString partialCompare(const Operand& column, const QString& op, const Operand& value)
    {
        if (column.column.type != FieldType::Text || value.kind != Operand::String || value.text.size() < 2
            || !value.text.endsWith(u'*') || (op != u"=" && op != u"<>"))
            return {};
        // Every piece between stars has its % and _ escaped; the stars stay literal.
        const QStringList pieces = value.text.chopped(1).split(u'*');
        // likePattern() would treat a star as a wildcard, so the stars are taken out first.
        // '10*5*' gives the pieces "10" and "5", rejoined as 10*5 and closed with %, and finds
        // texts that begin with "10*5".
        QStringList escaped;
        for (const QString& piece : pieces)
            escaped.append(sql::likePattern(piece));
        return sql::cp1250Column(column.column.sqlExpression)
            + (op == u"=" ? QLatin1String(" LIKE ") : QLatin1String(" NOT LIKE "))
            + sql::textCp1250(escaped.join(u'*') + u'%');
    }

    // A column as it is compared with a literal.
    static QString columnSql(const FilterColumn& column)
    {
        // Must agree with literalFor(), which gives the literal beside a text column the matching
        // cp1250 form; changing one side alone would compare unlike values.
        return column.type == FieldType::Text ? sql::cp1250Column(column.sqlExpression) : column.sqlExpression;
    }

    // An operand on its own: the column's expression, or the literal by its own kind.
    static QString plain(const Operand& o)
    {
        switch (o.kind) {
        case Operand::Column:
            return o.column.sqlExpression;
        case Operand::String:
            return sql::text(o.text);
        case Operand::Number:
            return numberSql(o.text);
        case Operand::Null:
            break;
        }
        return QStringLiteral("NULL");
    }

    // The literal `value` as it is compared with `column`.
    QString literalFor(const Operand& column, const Operand& value) const
    {
        // The column's type decides, not the way the value was written: a number beside a text
        // field becomes text, and a quoted '3,5' beside a Float field becomes a number.
        const FieldType type = column.column.type;
        switch (type) {
        case FieldType::Text:
            return sql::textCp1250(value.text);
        case FieldType::Blob:
            return sql::text(value.text);
        case FieldType::Integer:
        case FieldType::Float: {
            if (value.kind == Operand::Number)
                return numberSql(value.text);
            const QString n = numberFromText(value.text);
            if (n.isEmpty())
                valueError(filter_, QStringLiteral("'%1' is not a number, as field '%2' needs")
                                        .arg(value.text, column.text));
            return n;
        }
        case FieldType::Date:
        case FieldType::DateTime: {
            // Only a quoted text can be a date; a bare number such as 2024 beside a date field is
            // refused with the same message as a malformed date.
            const QString d = value.kind == Operand::String ? dateFromText(value.text) : QString();
            if (d.isEmpty())
                valueError(filter_, QStringLiteral("'%1' is not a date (dd.mm.yyyy), as field '%2' needs")
                                        .arg(value.text, column.text));
            return d;
        }
        case FieldType::Time: {
            const QString t = value.kind == Operand::String ? timeFromText(value.text) : QString();
            if (t.isEmpty())
                valueError(filter_, QStringLiteral("'%1' is not a time (hh:mm:ss), as field '%2' needs")
                                        .arg(value.text, column.text));
            return t;
        }
        }
        // The switch has no default label, so a compiler can warn when FieldType gains a value;
        // such a value would be written as text here.
        return sql::text(value.text);
    }

    // An empty guard means there is nothing to add. Dropping it cannot change the result, since
    // guards only accompany the exact condition.
    void require(const QString& guard)
    {
        if (!guard.isEmpty())
            guards_.append(guard);
    }

    /// The guards of a search on the beginning of a text: its spellings as
    /// stored, and the range of its sort key where the column has one.
    void requireStartsWith(const FilterColumn& column, const QString& prefix)
    {
        require(sql::storedStartsWith(column.sqlExpression, prefix));
        require(sql::sortKeyStartsWith(column.sortKey, prefix));
    }

    // Both references point to the caller's arguments, so a Parser must not outlive the call it
    // was made for.
    const QString& filter_;
    const FilterColumnResolver& resolve_;
    // Grows at the end as comparisons are read. parseOr() and parseNot() note its size and cut it
    // back, which works only while nothing is inserted earlier or reordered.
    QStringList guards_;
    std::vector<Token> tokens_;
    // Moves only forward: a choice is made by looking at the current token or the one after it,
    // never by going back.
    std::size_t index_ = 0;
};

} // namespace

// A blank filter gives an empty string, not a condition that is true, so a caller must leave out
// its WHERE or AND in that case. Bad input throws FilterError.
QString filterToSql(const QString& filter, const FilterColumnResolver& resolve)
{
    if (filter.trimmed().isEmpty())
        return {};
    return Parser(filter, resolve).parse();
}

// The guards follow from the filter, so adding them keeps the same rows while giving the database
// simpler conditions on stored columns to search by.
QString filterToIndexedSql(const QString& filter, const FilterColumnResolver& resolve)
{
    if (filter.trimmed().isEmpty())
        return {};
    Parser parser(filter, resolve);
    const QString exact = parser.parse();
    // Normal for filters without a required text search, such as "a = 1" on an integer field or
    // alternatives joined by OR; the result then equals that of filterToSql().
    if (parser.guards().isEmpty())
        return exact;
    // With two guards the form is: guard AND guard AND (exact). The exact condition must stay,
    // because a guard may let through rows that the filter refuses.
    return parser.guards().join(QLatin1String(" AND ")) + QLatin1String(" AND (") + exact + u')';
}

// The inverse of reading a quoted text in tokenize(): O'Neil becomes 'O''Neil' and is read back as
// O'Neil. Double quotes need no change, since they are ordinary characters between single ones.
QString filterText(const QString& value)
{
    QString v = value;
    v.replace(u'\'', QStringLiteral("''"));
    return u'\'' + v + u'\'';
}

} // namespace db
