/*
 * Builds the text of a Treasury XML file as a list of lines and turns it into bytes in one go.
 * Each append answers the index of its line, so a header line can be put in empty, keep its place
 * and be replaced by setElement once its total is known. Element values pass through XmlEscaped on
 * their way in, while text given to raw goes in unescaped, so the caller of raw answers for its
 * markup.
 */
#include "treasury/XmlLines.h"

namespace treasury {

QString XmlEscaped(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); continue;
        case '<': out += QLatin1String("&lt;"); continue;
        case '>': out += QLatin1String("&gt;"); continue;
        case '"': out += QLatin1String("&quot;"); continue;
        case '\'': out += QLatin1String("&apos;"); continue;
        case '\t': out += QLatin1String("&#9;"); continue;
        case '\n': out += QLatin1String("&#10;"); continue;
        case '\r': out += QLatin1String("&#13;"); continue;
        default: break;
        }
        if (c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) {
            out += QLatin1Char(' ');
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
            // A character above U+FFFF takes two UTF-16 units and is written as one decimal
            // reference: D83D DE00 gives "&#128512;". The extra step of i skips the low half,
            // which would otherwise be met alone and add a space.
            out += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, value[i + 1]));
            ++i;
            continue;
        }
        if (c.isSurrogate()) { // a lone half of a pair is no character at all
            out += QLatin1Char(' ');
            continue;
        }
        out += c;
    }
    return out;
}

int XmlLines::raw(int indent, const QString& text)
{
    lines_ << QString(indent, QLatin1Char(' ')) + text;
    return static_cast<int>(lines_.size() - 1);
}

QString XmlLines::elementLine(int indent, const QString& name, const QString& value)
{
    return QString(indent, QLatin1Char(' ')) + QLatin1Char('<') + name + QLatin1Char('>') + XmlEscaped(value)
        + QLatin1String("</") + name + QLatin1Char('>');
}

int XmlLines::element(int indent, const QString& name, const QString& value)
{
    lines_ << elementLine(indent, name, value);
    return static_cast<int>(lines_.size() - 1);
}

void XmlLines::blank()
{
    lines_ << QString();
}

void XmlLines::setElement(int index, int indent, const QString& name, const QString& value)
{
    // The index must be one that raw or element answered on this object; nothing checks it here.
    lines_[index] = elementLine(indent, name, value);
}

QByteArray XmlLines::bytes() const
{
    QString text;
    for (const QString& line : lines_)
        text += line + QLatin1String("\r\n");
    // Every Treasury file declares UTF-8: its bytes are UTF-8 (no byte-order mark).
    return text.toUtf8();
}

} // namespace treasury
