#include "platform/db/SqlLiteral.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace db::sql {

namespace {

/// The two characters that stand for `ch` inside a quoted literal, or null
/// for a character that stays as it is (the one escaping rule of both forms).
const char* escapeOf(unsigned int ch)
{
    switch (ch) {
    case 0:
        return "\\0";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\\':
        return "\\\\";
    case '\'':
        return "\\'";
    case '"':
        return "\\\"";
    case 0x1a:
        return "\\Z";
    default:
        return nullptr;
    }
}

} // namespace

namespace {

/// `text` escaped between `open` and `close`, appended to `out` in place
/// (every literal of every statement comes through here).
void appendEscapedBetween(QString& out, QStringView text, QLatin1StringView open, QLatin1StringView close)
{
    const qsizetype start = out.size();
    const qsizetype most = start + open.size() + 2 * text.size() + close.size();
    if (out.capacity() < most)
        out.reserve(std::max(most, 2 * out.capacity()));
    out.resize(most);
    QChar* d = out.data() + start;
    for (const char c : open)
        *d++ = QLatin1Char(c);
    for (const QChar ch : text) {
        if (const char* e = escapeOf(ch.unicode())) {
            *d++ = QLatin1Char(e[0]);
            *d++ = QLatin1Char(e[1]);
        } else {
            *d++ = ch;
        }
    }
    for (const char c : close)
        *d++ = QLatin1Char(c);
    out.truncate(d - out.constData());
}

/// `text` escaped between `open` and `close`, in one allocation.
QString escaped(const QString& text, QLatin1StringView open, QLatin1StringView close)
{
    QString out;
    out.reserve(open.size() + 2 * text.size() + close.size());
    appendEscapedBetween(out, text, open, close);
    return out;
}

} // namespace

QString escape(const QString& text)
{
    return escaped(text, {}, {});
}

void appendEscaped(QByteArray& out, const char* data, qsizetype length)
{
    qsizetype plain = 0; // start of the run of bytes that stay as they are
    for (qsizetype i = 0; i < length; ++i) {
        if (const char* e = escapeOf(static_cast<unsigned char>(data[i]))) {
            out.append(data + plain, i - plain);
            out.append(e, 2);
            plain = i + 1;
        }
    }
    out.append(data + plain, length - plain);
}

QString text(const QString& value)
{
    return escaped(value, QLatin1StringView("'"), QLatin1StringView("'"));
}

void appendText(QString& out, QStringView value)
{
    appendEscapedBetween(out, value, QLatin1StringView("'"), QLatin1StringView("'"));
}

QString textCp1250(const QString& value)
{
    return escaped(value, QLatin1StringView("_cp1250'"), QLatin1StringView("' COLLATE cp1250_croatian_ci"));
}

QString cp1250Column(const QString& columnExpression)
{
    return QLatin1String("CONVERT(BINARY ") + columnExpression
        + QLatin1String(" USING cp1250) COLLATE cp1250_croatian_ci");
}

QString number(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // The shortest text that reads back as the same double: 0.1 stays "0.1"
    // (17 digits would write 0.10000000000000001, which a DECIMAL column or
    // an equality test against a typed amount takes literally). Plain
    // decimals for every amount; the exponent form only for extreme magnitudes.
    const double magnitude = std::fabs(value);
    const char format = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e17) ? 'f' : 'g';
    return QString::number(value, format, QLocale::FloatingPointShortest);
}

QString integer(qint64 value)
{
    return QString::number(value);
}

QString date(const QDate& value)
{
    if (!value.isValid())
        return QStringLiteral("NULL");
    int year = 0, month = 0, day = 0;
    value.getDate(&year, &month, &day);
    if (year < 1 || year > 9999) // not four digits: as QDate writes it
        return u'\'' + value.toString(QStringLiteral("yyyy-MM-dd")) + u'\'';
    // Written digit by digit: rows of generated documents carry several
    // dates each, and the locale's formatter costs far more than the row.
    QString out(12, Qt::Uninitialized);
    QChar* d = out.data();
    const auto digits = [&d](int v, int count) {
        for (int i = count - 1; i >= 0; --i, v /= 10)
            d[i] = QLatin1Char(static_cast<char>('0' + v % 10));
        d += count;
    };
    *d++ = u'\'';
    digits(year, 4);
    *d++ = u'-';
    digits(month, 2);
    *d++ = u'-';
    digits(day, 2);
    *d = u'\'';
    return out;
}

QString dateTime(const QDateTime& value)
{
    if (!value.isValid())
        return QStringLiteral("NULL");
    return u'\'' + value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
}

QString value(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return integer(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return number(v.toDouble());
    case QMetaType::QDate:
        return date(v.toDate());
    case QMetaType::QDateTime:
        return dateTime(v.toDateTime());
    default:
        return text(v.toString());
    }
}

QString likePattern(const QString& filterPattern)
{
    QStringList pieces = filterPattern.split(u'*');
    for (QString& piece : pieces)
        piece = likeLiteral(piece);
    return pieces.join(u'%');
}

QString likeLiteral(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar ch : text) {
        if (ch == u'%' || ch == u'_' || ch == u'\\')
            out += u'\\';
        out += ch;
    }
    return out;
}

bool isIdentifier(const QString& name)
{
    // Anchored at the very end: "$" alone would also accept a trailing newline.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*")));
    return re.match(name).hasMatch();
}

QString identifier(const QString& name)
{
    if (!isIdentifier(name))
        throw std::invalid_argument("not a plain SQL identifier: " + name.toStdString());
    return u'`' + name + u'`';
}

QString tableName(const QString& name)
{
    const QStringList parts = name.split(u'.');
    if (parts.size() > 2)
        throw std::invalid_argument("not a plain table name: " + name.toStdString());
    QStringList quoted;
    for (const QString& p : parts)
        quoted.append(identifier(p));
    return quoted.join(u'.');
}

} // namespace db::sql
