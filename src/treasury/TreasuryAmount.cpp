#include "treasury/TreasuryAmount.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace treasury {

qint64 StoredThousandths(double stored)
{
    if (!std::isfinite(stored))
        throw std::invalid_argument("amount is not a number");
    // A double(15,3) value is the double nearest to its three-decimal text;
    // its distance from that text is far below half a thousandth, so the
    // nearest whole number of thousandths is the stored decimal itself.
    return static_cast<qint64>(std::llround(stored * 1000.0));
}

core::Money TreasuryAmount(double stored)
{
    const qint64 thousandths = StoredThousandths(stored);
    const qint64 magnitude = std::llabs(thousandths);
    qint64 cents = magnitude / 10;
    if (magnitude % 10 > 5) // exactly 5 stays: the quotient lies below the half
        ++cents;
    return core::Money::fromCents(thousandths < 0 ? -cents : cents);
}

QString TreasuryAmountText(double stored)
{
    return TreasuryAmount(stored).plainText();
}

QString PayrollAmountTextOfThousandths(qint64 thousandths)
{
    const bool negative = thousandths < 0;
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(thousandths) : static_cast<quint64>(thousandths);
    QString text = QString::number(magnitude / 1000);
    QString fraction = QStringLiteral("%1").arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += QLatin1Char('.') + fraction;
    return (negative && magnitude != 0 ? QStringLiteral("-") : QString()) + text;
}

QString PayrollAmountText(double stored)
{
    return PayrollAmountTextOfThousandths(StoredThousandths(stored));
}

} // namespace treasury
