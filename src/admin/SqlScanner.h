#pragma once

#include "platform/core/Cp1250.h"
#include "platform/db/SqlLiteral.h"

#include <QByteArray>
#include <QString>

#include <cctype>

namespace admin {

/// A reader over the bytes of one statement: words, names, literals. The
/// restore reads a backup's statements with it, and the chart and statement
/// scripts are read by it as well, so that what is checked is what the
/// server is sent, byte for byte (quotes with backslash escapes and doubled
/// quotes, names in backticks), as the program's sessions read it (no
/// ANSI_QUOTES, no NO_BACKSLASH_ESCAPES).
class SqlScanner {
public:
    explicit SqlScanner(const QByteArray& text)
        : s_(text)
    {
    }

    bool atEnd()
    {
        skipBlanks();
        return i_ >= s_.size();
    }
    qsizetype position() const { return i_; }
    char peek()
    {
        skipBlanks();
        return i_ < s_.size() ? s_.at(i_) : '\0';
    }
    /// Takes `c` when it comes next.
    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++i_;
        return true;
    }
    /// Takes the keyword when it comes next (any case, as a whole word).
    bool keyword(const char* word)
    {
        skipBlanks();
        const qsizetype n = qstrlen(word);
        if (i_ + n > s_.size() || qstrnicmp(s_.constData() + i_, word, n) != 0)
            return false;
        if (i_ + n < s_.size() && isWordChar(s_.at(i_ + n)))
            return false;
        i_ += n;
        return true;
    }
    /// A plain name or one in backticks; empty when none comes next.
    QString name()
    {
        skipBlanks();
        if (i_ < s_.size() && s_.at(i_) == '`') {
            const qsizetype end = s_.indexOf('`', i_ + 1);
            if (end < 0)
                return {};
            const QString n = core::fromCp1250(s_.mid(i_ + 1, end - i_ - 1));
            if (!db::sql::isIdentifier(n))
                return {};
            i_ = end + 1;
            return n;
        }
        const qsizetype from = i_;
        while (i_ < s_.size() && isWordChar(s_.at(i_)))
            ++i_;
        const QString n = QString::fromLatin1(s_.mid(from, i_ - from));
        if (!db::sql::isIdentifier(n)) {
            i_ = from;
            return {};
        }
        return n;
    }
    /// A literal as the writer writes values: NULL, a number, a quoted text
    /// (with backslash escapes and doubled quotes), or hex bytes.
    bool literal()
    {
        skipBlanks();
        if (keyword("NULL"))
            return true;
        if (i_ >= s_.size())
            return false;
        const char c = s_.at(i_);
        if (c == '\'')
            return quoted();
        if (c == '0' && i_ + 1 < s_.size() && (s_.at(i_ + 1) == 'x' || s_.at(i_ + 1) == 'X')) {
            qsizetype j = i_ + 2;
            while (j < s_.size() && isxdigit(static_cast<unsigned char>(s_.at(j))))
                ++j;
            if (j == i_ + 2 || (j < s_.size() && isWordChar(s_.at(j))))
                return false;
            i_ = j;
            return true;
        }
        return number();
    }
    /// Skips a quoted text, a name in backticks or one bare character,
    /// giving a bare word whole in `*word` (empty for anything else).
    void skipToken(QByteArray* word)
    {
        word->clear();
        skipBlanks();
        if (i_ >= s_.size())
            return;
        const char c = s_.at(i_);
        if (c == '\'' || c == '"') {
            quoted();
            return;
        }
        if (c == '`') {
            const qsizetype end = s_.indexOf('`', i_ + 1);
            i_ = end < 0 ? s_.size() : end + 1;
            return;
        }
        if (isWordChar(c)) {
            const qsizetype from = i_;
            while (i_ < s_.size() && isWordChar(s_.at(i_)))
                ++i_;
            *word = s_.mid(from, i_ - from).toUpper();
            return;
        }
        ++i_;
    }
    /// The next bare word, upper-cased, without taking it; empty when
    /// anything else comes next.
    QByteArray peekWord()
    {
        skipBlanks();
        qsizetype j = i_;
        while (j < s_.size() && isWordChar(s_.at(j)))
            ++j;
        return s_.mid(i_, j - i_).toUpper();
    }
    /// Takes a quoted text ('…') when it comes next.
    bool text()
    {
        return peek() == '\'' && quoted();
    }
    /// Takes an unsigned whole number when it comes next.
    bool count()
    {
        skipBlanks();
        qsizetype j = i_;
        while (j < s_.size() && isdigit(static_cast<unsigned char>(s_.at(j))))
            ++j;
        if (j == i_ || (j < s_.size() && isWordChar(s_.at(j))))
            return false;
        i_ = j;
        return true;
    }
    /// Takes a bit literal (b'0101') when it comes next.
    bool bits()
    {
        skipBlanks();
        if (i_ + 2 >= s_.size() || (s_.at(i_) != 'b' && s_.at(i_) != 'B') || s_.at(i_ + 1) != '\'')
            return false;
        qsizetype j = i_ + 2;
        while (j < s_.size() && (s_.at(j) == '0' || s_.at(j) == '1'))
            ++j;
        if (j >= s_.size() || s_.at(j) != '\'')
            return false;
        i_ = j + 1;
        return true;
    }
    /// Takes a parenthesised part whole (quotes and names in it included)
    /// and gives its bytes between the parentheses in `*inside`.
    bool parenthesised(QByteArray* inside)
    {
        if (!take('('))
            return false;
        const qsizetype from = i_;
        int depth = 1;
        QByteArray word;
        while (!atEnd()) {
            const char c = peek();
            if (c == '(' || c == ')') {
                ++i_;
                depth += c == '(' ? 1 : -1;
                if (depth == 0) {
                    *inside = s_.mid(from, i_ - 1 - from);
                    return true;
                }
                continue;
            }
            skipToken(&word);
        }
        return false;
    }
    /// Whether a comment begins at the current place (the reader keeps the
    /// server's executable /*! … */ comments in a statement).
    bool atComment()
    {
        skipBlanks();
        return s_.mid(i_, 2) == "/*" || s_.mid(i_, 2) == "--" || peek() == '#';
    }

    /// One token of a statement.
    struct Token {
        enum class Kind {
            End,    ///< nothing more
            Word,   ///< a bare word (its bytes as written)
            Name,   ///< a name in backticks (its bytes between them)
            Text,   ///< a quoted text, '…' or "…" (its bytes with the quotes)
            Number, ///< a number as the writer writes one
            Mark,   ///< any other single character
            Broken, ///< a quote or a backtick that is not closed
        };
        Kind kind = Kind::End;
        QByteArray text;
    };
    /// Takes the next token.
    Token token()
    {
        skipBlanks();
        Token t;
        if (i_ >= s_.size())
            return t;
        const qsizetype from = i_;
        const char c = s_.at(i_);
        if (c == '\'' || c == '"') {
            t.kind = quoted() ? Token::Kind::Text : Token::Kind::Broken;
            if (t.kind == Token::Kind::Broken)
                i_ = s_.size();
        } else if (c == '`') {
            const qsizetype end = s_.indexOf('`', i_ + 1);
            if (end < 0) {
                t.kind = Token::Kind::Broken;
                i_ = s_.size();
                return t;
            }
            t.kind = Token::Kind::Name;
            t.text = s_.mid(i_ + 1, end - i_ - 1);
            i_ = end + 1;
            return t;
        } else if (isdigit(static_cast<unsigned char>(c)) && number()) {
            t.kind = Token::Kind::Number;
        } else if (isWordChar(c)) {
            while (i_ < s_.size() && isWordChar(s_.at(i_)))
                ++i_;
            t.kind = Token::Kind::Word;
        } else {
            ++i_;
            t.kind = Token::Kind::Mark;
        }
        t.text = s_.mid(from, i_ - from);
        return t;
    }

private:
    static bool isWordChar(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    }
    void skipBlanks()
    {
        while (i_ < s_.size() && (s_.at(i_) == ' ' || s_.at(i_) == '\t' || s_.at(i_) == '\r' || s_.at(i_) == '\n'))
            ++i_;
    }
    bool quoted()
    {
        const char q = s_.at(i_);
        qsizetype j = i_ + 1;
        while (j < s_.size()) {
            const char c = s_.at(j);
            if (c == '\\') {
                j += 2;
                continue;
            }
            if (c == q) {
                if (j + 1 < s_.size() && s_.at(j + 1) == q) {
                    j += 2;
                    continue;
                }
                i_ = j + 1;
                return true;
            }
            ++j;
        }
        return false;
    }
    bool number()
    {
        qsizetype j = i_;
        if (j < s_.size() && (s_.at(j) == '-' || s_.at(j) == '+'))
            ++j;
        const qsizetype digits = j;
        while (j < s_.size() && isdigit(static_cast<unsigned char>(s_.at(j))))
            ++j;
        if (j < s_.size() && s_.at(j) == '.') {
            ++j;
            while (j < s_.size() && isdigit(static_cast<unsigned char>(s_.at(j))))
                ++j;
        }
        if (j == digits)
            return false;
        if (j < s_.size() && (s_.at(j) == 'e' || s_.at(j) == 'E')) {
            ++j;
            if (j < s_.size() && (s_.at(j) == '-' || s_.at(j) == '+'))
                ++j;
            const qsizetype exponent = j;
            while (j < s_.size() && isdigit(static_cast<unsigned char>(s_.at(j))))
                ++j;
            if (j == exponent)
                return false;
        }
        if (j < s_.size() && isWordChar(s_.at(j)))
            return false;
        i_ = j;
        return true;
    }

    const QByteArray& s_;
    qsizetype i_ = 0;
};


} // namespace admin
