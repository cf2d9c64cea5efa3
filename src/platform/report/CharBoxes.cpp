/*
 * Prepares text for forms with one box per character: BoxAmount() reduces an amount to its digits,
 * BoxCells() spreads text over cells, and AddCharBoxes() places the boxes, each picking its own
 * cell when evaluated.
 */
#include "platform/report/CharBoxes.h"

#include "platform/core/Rounding.h"
#include "platform/report/ValueFormat.h"

namespace report {

QStringList BoxCells(const QString& text, int count)
{
    QStringList cells;
    if (count <= 0)
        return cells;
    // Right-aligned: "123" in 5 cells gives two empty ones, then 1, 2, 3. Longer text keeps its
    // first `count` characters.
    const QString padded = text.isEmpty() ? QString() : text.rightJustified(count, u' ', false).left(count);
    cells.reserve(count);
    for (int k = 0; k < count; ++k) {
        const QChar c = k < padded.size() ? padded.at(k) : QChar(u' ');
        cells << (c == u' ' ? QString() : QString(c));
    }
    return cells;
}

QString BoxAmount(const QVariant& amount, int decimals)
{
    if (!amount.isValid() || amount.isNull())
        return {};
    bool ok = false;
    const double value = amount.toDouble(&ok);
    if (!ok)
        return {};
    const double rounded = decimals == 0 ? core::RoundToWhole(value) : core::RoundTo2(value);
    QString text = formatValue(rounded, decimals == 0 ? QStringLiteral("#,##0") : QStringLiteral("#,##0.00"));
    // Both separators go, whichever one marks the decimals: 1234.5 with two decimals becomes
    // 123450.
    text.remove(u'.');
    text.remove(u',');
    return text;
}

void AddCharBoxes(Band& band, const QRectF& first, int count, const Expression& text, const QString& name)
{
    for (int k = 0; k < count; ++k) {
        const QRectF box = first.translated(first.width() * k, 0);
        // Captured by value, because the expression runs after this loop has ended.
        band.addExpression(box,
                           [text, count, k](const ReportContext& c) -> QVariant {
                               return BoxCells(text ? text(c).toString() : QString(), count).at(k);
                           })
            .align(0x0004 | 0x0080) // centred both ways
            .boxed()
            .named(name);
    }
}

} // namespace report
