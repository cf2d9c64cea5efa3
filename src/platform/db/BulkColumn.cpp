#include "platform/db/BulkColumn.h"

#include "platform/core/Cp1250.h"
#include "platform/db/DbError.h"

#include <algorithm>

namespace db {

namespace {

/// The character a backslash sequence of db::sql::escape() stands for; null
/// for a sequence it never writes.
QChar unescaped(QChar c)
{
    switch (c.unicode()) {
    case u'0':
        return QChar(0);
    case u'n':
        return QChar(u'\n');
    case u'r':
        return QChar(u'\r');
    case u'Z':
        return QChar(0x1a);
    case u'\\':
    case u'\'':
    case u'"':
        return c;
    default:
        return QChar(0xffff);
    }
}

bool isNumber(QStringView s)
{
    qsizetype i = s.startsWith(u'-') ? 1 : 0;
    const qsizetype first = i;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
        ++i;
    if (i == first)
        return false;
    if (i == s.size())
        return true;
    if (s[i] != u'.')
        return false;
    const qsizetype point = ++i;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
        ++i;
    return i > point && i == s.size();
}

} // namespace

bool BulkColumn::add(QStringView literal)
{
    const qsizetype start = values_.size();
    if (literal.compare(u"null", Qt::CaseInsensitive) == 0) {
        nulls_.push_back(1);
    } else if (literal.size() >= 2 && literal.front() == u'\'' && literal.back() == u'\'') {
        if (kind_ == Kind::Number)
            return false;
        const QStringView inner = literal.mid(1, literal.size() - 2);
        // Written through a pointer into room made once: a batch's column
        // is thousands of texts.
        if (values_.capacity() < start + inner.size())
            values_.reserve(std::max(start + inner.size(), 2 * values_.capacity()));
        values_.resize(start + inner.size());
        QChar* d = values_.data() + start;
        for (qsizetype i = 0; i < inner.size(); ++i) {
            QChar c = inner[i];
            if (c == u'\\') {
                c = i + 1 < inner.size() ? unescaped(inner[++i]) : QChar(0xffff);
                if (c.unicode() == 0xffff) {
                    values_.truncate(start);
                    return false;
                }
            } else if (c == u'\'') { // a quote only as an escape of its own
                values_.truncate(start);
                return false;
            }
            *d++ = c;
        }
        values_.truncate(d - values_.constData());
        kind_ = Kind::Text;
        nulls_.push_back(0);
    } else if (isNumber(literal)) {
        if (kind_ == Kind::Text)
            return false;
        values_ += literal;
        kind_ = Kind::Number;
        nulls_.push_back(0);
    } else {
        return false;
    }
    ends_.push_back(values_.size());
    encoded_ = false;
    return true;
}

void BulkColumn::encode() const
{
    if (encoded_)
        return;
    // One conversion for the whole column: code page 1250 has a byte for
    // every character it holds, so the rows' ends stay where they were.
    try {
        bytes_ = core::toCp1250(values_);
    } catch (const core::OutsideCodePage& e) {
        throw DbError(e.message(), 0, QString(), QString());
    }
    encoded_ = true;
}

const char* BulkColumn::data(size_t row) const
{
    encode();
    return bytes_.constData() + (row == 0 ? 0 : ends_[row - 1]);
}

unsigned long BulkColumn::length(size_t row) const
{
    return static_cast<unsigned long>(ends_[row] - (row == 0 ? 0 : ends_[row - 1]));
}

} // namespace db
