/*
 * Paints the program's icon at six pixel sizes and collects them in one QIcon, which picks the
 * best match when shown.
 */
#include "shell/ProgramIcon.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace shell {

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        // A new QPixmap holds undefined pixels; without this the area outside the rounded corners
        // would show them.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 82, 147));
        const qreal radius = size / 6.0;
        p.drawRoundedRect(QRectF(0, 0, size, size), radius, radius);
        p.setBrush(QColor(214, 40, 40));
        p.drawRect(QRectF(0, size * 0.78, size, size * 0.1));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        // Truncated to whole pixels: size 16 gives 10, size 48 gives 32.
        font.setPixelSize(static_cast<int>(size * 0.68));
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, -size * 0.06, size, size), Qt::AlignCenter, QStringLiteral("B"));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace shell
