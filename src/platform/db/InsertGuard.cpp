/*
 * Finds the table an INSERT or REPLACE writes by scanning only the start of the statement, and
 * counts per thread the scopes that let inserts through. Head is a cursor that moves forward over
 * the text: word() and name() advance it, while peek() puts it back. InsertedTable() therefore has
 * to read verb, modifiers, INTO and name in that order.
 */
#include "platform/db/InsertGuard.h"

#include <cctype>

namespace db {

namespace {

thread_local int guardedInsertsOpen = 0;

bool isSpace(char c)
{
    // The cast matters: a negative char, such as a non-ASCII byte where char is signed, is
    // undefined input for isspace.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
}

/// Reads the statement's words one at a time, passing blanks and comments.
class Head {
public:
    explicit Head(QByteArrayView s) : s_(s) {}

    /// The next word in lower case; empty at a character that starts none.
    QByteArray word()
    {
        skip();
        const qsizetype from = at_;
        while (at_ < s_.size() && isNameChar(s_[at_]))
            ++at_;
        // At a backquote this is empty and the cursor stays on it, which leaves a quoted name
        // whole for name().
        return s_.sliced(from, at_ - from).toByteArray().toLower();
    }
    /// The word ahead, read again by the next word().
    QByteArray peek()
    {
        const qsizetype keep = at_;
        QByteArray w = word();
        at_ = keep;
        return w;
    }
    /// A table name, plain or `quoted`, with its database before a dot.
    QString name()
    {
        skip();
        const qsizetype from = at_;
        // One round per part: for `a`.b the first round passes `a` and the dot, the second passes
        // b and stops. The quotes stay in the result.
        for (;;) {
            if (at_ < s_.size() && s_[at_] == '`') {
                ++at_;
                while (at_ < s_.size() && s_[at_] != '`')
                    ++at_;
                if (at_ < s_.size())
                    ++at_;
            } else {
                while (at_ < s_.size() && isNameChar(s_[at_]))
                    ++at_;
            }
            if (at_ < s_.size() && s_[at_] == '.')
                ++at_;
            else
                break;
        }
        return QString::fromLatin1(s_.sliced(from, at_ - from));
    }

private:
    void skip()
    {
        // Repeats because blanks or another comment may follow a comment. An unclosed comment
        // moves the cursor to the end, never past it, so sliced(at_) stays valid.
        for (;;) {
            while (at_ < s_.size() && (isSpace(s_[at_]) || s_[at_] == '('))
                ++at_;
            if (s_.sliced(at_).startsWith("/*")) {
                const qsizetype end = QByteArrayView(s_).indexOf("*/", at_ + 2);
                at_ = end < 0 ? s_.size() : end + 2;
            } else if (s_.sliced(at_).startsWith("--") || s_.sliced(at_).startsWith("#")) {
                const qsizetype end = QByteArrayView(s_).indexOf('\n', at_);
                at_ = end < 0 ? s_.size() : end + 1;
            } else {
                return;
            }
        }
    }

    QByteArrayView s_;
    qsizetype at_ = 0;
};

} // namespace

QString InsertedTable(QByteArrayView statement)
{
    Head head(statement);
    const QByteArray verb = head.word();
    if (verb != "insert" && verb != "replace")
        return {};
    // Peeks before consuming, so the first word that is no modifier is left: in "insert ignore
    // into t", "ignore" is consumed and "into" ends the loop.
    for (QByteArray next = head.peek();
         next == "low_priority" || next == "delayed" || next == "high_priority" || next == "ignore";
         next = head.peek())
        head.word();
    if (head.peek() == "into")
        head.word();
    return head.name();
}

GuardedInsertsOpen::GuardedInsertsOpen()
{
    // A count rather than a flag, so an inner scope that ends does not close the outer one.
    ++guardedInsertsOpen;
}

GuardedInsertsOpen::~GuardedInsertsOpen()
{
    --guardedInsertsOpen;
}

bool GuardedInsertsOpen::open()
{
    return guardedInsertsOpen > 0;
}

} // namespace db
