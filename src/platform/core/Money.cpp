/*
 * Converts money between doubles, text and a signed 64-bit count of cents. Doubles are rounded to
 * cents on the way in, and both text forms share one integer formatter, so no floating-point error
 * reaches the printed digits. Parsing likewise builds the cents from digit strings without passing
 * through a double, and rejects malformed input by throwing.
 */
#include "platform/core/Money.h"

#include "platform/core/Rounding.h"

#include <cmath>
#include <stdexcept>

namespace core {

Money Money::fromAmount(double amount)
{
    if (!std::isfinite(amount))
        throw std::invalid_argument("amount is not a number");
    // RoundTo2 gives the double nearest to a whole number of cents; scaling
    // it back by 100 and rounding to the nearest integer recovers that number.
    return Money(static_cast<std::int64_t>(std::llround(RoundTo2(amount) * 100.0)));
}

double Money::toDouble() const
{
    return static_cast<double>(cents_) / 100.0;
}

namespace {

QString digitsOf(std::int64_t cents, QChar decimal, QChar group)
{
    // Written from the right into a buffer that holds any 64-bit amount:
    // every amount of every statement comes through here.
    const bool negative = cents < 0;
    // Negating in unsigned arithmetic stays defined even for the smallest 64-bit value, whose
    // magnitude does not fit a signed integer.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    QChar buffer[40];
    qsizetype at = 40;
    const auto digit = [&] {
        buffer[--at] = QLatin1Char(static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    };
    digit();
    digit();
    buffer[--at] = decimal;
    // The first pass always runs, so amounts below one still get a leading zero: -1 cent gives
    // "-0,01". The separator is placed only when another digit follows, so 120000 cents gives
    // "1.200,00" with no stray point in front.
    for (int written = 0; written == 0 || magnitude > 0; ++written) {
        if (written > 0 && written % 3 == 0 && !group.isNull())
            buffer[--at] = group;
        digit();
    }
    if (negative)
        buffer[--at] = u'-';
    return QString(buffer + at, 40 - at);
}

} // namespace

QString Money::text() const
{
    return digitsOf(cents_, u',', u'.');
}

QString Money::plainText() const
{
    return digitsOf(cents_, u'.', QChar());
}

Money Money::parse(const QString& input)
{
    QString t = input.trimmed();
    if (t.isEmpty())
        return Money();
    bool negative = false;
    if (t.startsWith(u'-')) {
        negative = true;
        t.remove(0, 1);
    }
    QString whole = t;
    QString fraction;
    const qsizetype comma = t.lastIndexOf(u',');
    if (comma >= 0) {
        whole = t.left(comma);
        fraction = t.mid(comma + 1);
        whole.remove(u'.');
    } else {
        const qsizetype point = t.lastIndexOf(u'.');
        // A single point with at most two digits after it is decimal, so "1200.5" is 1200.50,
        // while "1.200" has three and becomes 1200. A trailing point, as in "12.", leaves an empty
        // fraction that is padded to "00".
        if (point >= 0 && t.size() - point - 1 <= 2 && t.count(u'.') == 1) {
            whole = t.left(point);
            fraction = t.mid(point + 1);
        } else {
            whole.remove(u'.');
        }
    }
    auto allDigits = [](const QString& s) {
        for (QChar c : s)
            if (!c.isDigit() || c.unicode() > 127)
                return false;
        return true;
    };
    // Fifteen whole digits keep the multiplication by 100 well inside 64 bits. The ASCII check is
    // needed because isDigit() also accepts digits of other scripts, and a bare "-" or "," fails
    // as empty.
    if ((whole.isEmpty() && fraction.isEmpty()) || !allDigits(whole) || !allDigits(fraction) || fraction.size() > 2
        || whole.size() > 15)
        throw std::invalid_argument("not an amount: " + input.toStdString());
    while (fraction.size() < 2)
        fraction += u'0';
    const std::int64_t cents = (whole.isEmpty() ? 0 : whole.toLongLong()) * 100 + fraction.toLongLong();
    return Money(negative ? -cents : cents);
}

} // namespace core
