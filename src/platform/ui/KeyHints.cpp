#include "platform/ui/KeyHints.h"

#include <QLabel>

namespace ui {

QString keyHintText(const QList<KeyHint>& hints)
{
    QStringList parts;
    for (const KeyHint& h : hints)
        parts << h.keys + QStringLiteral(": ") + h.what;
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
    line->setVisible(!hints.isEmpty());
}

} // namespace ui
