#include "platform/db/StatementReader.h"

#include <QIODevice>
#include <QRegularExpression>

namespace db {

namespace {

constexpr qint64 kBlock = 1 << 20;

bool isBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

/// Whether `text` (a statement read up to a ";", comments dropped) is a
/// trigger whose statement has not reached its end: the ";" ends a
/// statement inside it, not the trigger. The trigger's statement is an IF
/// or a BEGIN … END block. An IF inside the IF (a statement right after
/// THEN, "then if ", never the function "if(") needs its own END IF first;
/// a block ends at the END that closes its BEGIN (an END IF, END WHILE,
/// END LOOP or END REPEAT closes none; a CASE closes with an END of its own).
bool insideTriggerBody(const QByteArray& text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(static_cast<unsigned char>(text.at(i))))
        ++i;
    if (text.size() - i < 6 || qstrnicmp(text.constData() + i, "create", 6) != 0)
        return false;
    static const QRegularExpression trigger(QStringLiteral("^\\s*create\\s+(definer\\s*=\\s*\\S+\\s+)?trigger\\b.*?"
                                                           "\\bfor\\s+each\\s+row\\s+(if|begin)\\b"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression innerIf(QStringLiteral("\\bthen\\s+if\\s"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression endIf(QStringLiteral("\\bend\\s+if\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression opens(QStringLiteral("\\b(begin|case)\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression closes(QStringLiteral("\\bend\\b(?!\\s+(if|while|loop|repeat)\\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString statement = QString::fromLatin1(text);
    const QRegularExpressionMatch m = trigger.match(statement);
    if (!m.hasMatch())
        return false;
    const auto count = [&statement](const QRegularExpression& re) {
        qsizetype n = 0;
        for (auto it = re.globalMatch(statement); it.hasNext(); it.next())
            ++n;
        return n;
    };
    if (m.captured(2).compare(QStringLiteral("begin"), Qt::CaseInsensitive) == 0)
        return count(closes) < count(opens);
    return count(endIf) < 1 + count(innerIf);
}

} // namespace

StatementReader::StatementReader(QIODevice& in)
    : in_(in)
{
}

void StatementReader::keepSpan()
{
    if (spanStart_ >= 0 && pos_ > spanStart_)
        current_.append(buf_.constData() + spanStart_, pos_ - spanStart_);
    if (spanStart_ >= 0)
        spanStart_ = pos_;
}

bool StatementReader::fill()
{
    if (atEnd_)
        return false;
    keepSpan();
    base_ += pos_;
    buf_.remove(0, pos_);
    pos_ = 0;
    if (spanStart_ >= 0)
        spanStart_ = 0;
    const QByteArray block = in_.read(kBlock);
    if (block.isEmpty()) {
        atEnd_ = true;
        return false;
    }
    buf_.append(block);
    return true;
}

int StatementReader::peek(qsizetype ahead)
{
    while (pos_ + ahead >= buf_.size()) {
        if (!fill())
            return -1;
    }
    return static_cast<unsigned char>(buf_.at(pos_ + ahead));
}

bool StatementReader::next(QByteArray& statement)
{
    enum class In { Code, Quote, LineComment, BlockComment };
    In in = In::Code;
    char quote = 0;
    bool started = false;
    current_.clear();
    spanStart_ = pos_;
    terminated_ = false;
    if (tooLong_)
        return false;
    const qint64 from = base_ + pos_;

    for (;;) {
        const int c = peek(0);
        if (c < 0)
            break;
        if (longest_ > 0 && base_ + pos_ - from > longest_) {
            keepSpan();
            statement = std::move(current_).trimmed();
            current_.clear();
            tooLong_ = true;
            return true;
        }
        if (c == '\n')
            ++line_;
        switch (in) {
        case In::Code:
            if ((c == '-' && peek(1) == '-' && (peek(2) < 0 || isBlank(peek(2)))) || c == '#') {
                keepSpan();
                spanStart_ = -1;
                in = In::LineComment;
                pos_ += c == '#' ? 1 : 2;
                break;
            }
            if (c == '/' && peek(1) == '*' && peek(2) != '!') {
                keepSpan();
                spanStart_ = -1;
                in = In::BlockComment;
                pos_ += 2;
                break;
            }
            if (!started && !isBlank(c)) {
                started = true;
                startLine_ = line_;
            }
            if (c == ';') {
                keepSpan();
                if (insideTriggerBody(current_)) {
                    ++pos_; // the ";" stays in the trigger's statement
                    spanStart_ = pos_;
                    current_.append(';');
                    break;
                }
                ++pos_;
                spanStart_ = pos_;
                statement = current_.trimmed();
                current_.clear();
                if (!statement.isEmpty()) {
                    terminated_ = true;
                    return true;
                }
                started = false;
            } else {
                if (c == '\'' || c == '"' || c == '`') {
                    in = In::Quote;
                    quote = static_cast<char>(c);
                }
                ++pos_;
            }
            break;
        case In::Quote:
            if (c == '\\' && quote != '`') {
                if (peek(1) == '\n')
                    ++line_;
                pos_ += peek(1) < 0 ? 1 : 2;
            } else if (c == quote && peek(1) == quote) {
                pos_ += 2; // a doubled quote inside the literal
            } else {
                if (c == quote)
                    in = In::Code;
                ++pos_;
            }
            break;
        case In::LineComment:
            if (c == '\n') {
                in = In::Code;
                spanStart_ = pos_; // the line break stays
            }
            ++pos_;
            break;
        case In::BlockComment:
            if (c == '*' && peek(1) == '/') {
                pos_ += 2;
                in = In::Code;
                current_.append(' ');
                spanStart_ = pos_;
            } else {
                ++pos_;
            }
            break;
        }
    }
    // The end of the script: what is left is a statement without its ";".
    keepSpan();
    spanStart_ = pos_;
    statement = current_.trimmed();
    current_.clear();
    return !statement.isEmpty();
}

} // namespace db
