/*
 * Builds and updates the label that lists a window's key hints; keyHintLine() fills it through
 * setKeyHints(), so creation and later changes follow the same rules.
 */
#include "platform/ui/KeyHints.h"

#include <QLabel>

namespace ui {

QString keyHintText(const QList<KeyHint>& hints)
{
    QStringList parts;
    // A hint is not broken across lines; the line wraps between hints.
    for (const KeyHint& h : hints)
        parts << QString(h.keys + QStringLiteral(": ") + h.what).replace(QLatin1Char(' '), QChar(0x00A0));
    // Joined after the replacement, so the separator's own spaces stay breakable, while "Ins: novi
    // zahtev" keeps its two spaces unbroken.
    return parts.join(QStringLiteral("  ·  "));
}

QLabel* keyHintLine(QWidget* parent, const QList<KeyHint>& hints)
{
    auto* line = new QLabel(parent);
    line->setObjectName(QStringLiteral("KeyHints"));
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("QLabel { color: #303060; padding: 2px 4px; }"));
    setKeyHints(line, hints);
    return line;
}

void setKeyHints(QLabel* line, const QList<KeyHint>& hints)
{
    if (!line)
        return;
    line->setText(keyHintText(hints));
    // Without hints the line is hidden and takes no room in the layout.
    line->setVisible(!hints.isEmpty());
}

} // namespace ui
