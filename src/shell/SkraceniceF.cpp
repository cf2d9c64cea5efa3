/*
 * Paints a fixed list of keyboard shortcuts on a white dialog that has no child widgets.
 * ShowSkracenice() hands the prompter a callback that builds, centres and runs the dialog; Qt then
 * calls paintEvent(), which walks through texts() and draws each entry at its stored position. The
 * content is constant, so a repaint needs no saved state.
 */
#include "shell/SkraceniceF.h"

#include "platform/ui/CenterOnScreen.h"
#include "platform/prompt/Prompter.h"

#include <QFontMetrics>
#include <QPainter>

namespace shell {

TSkraceniceF::TSkraceniceF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SkraceniceF"));
    setWindowTitle(QStringLiteral("Skracenice"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // The positions in texts() are pixels chosen within this size; the lowest text starts at y 125
    // of 150.
    resize(400, 150);
}

const std::vector<TSkraceniceF::Text>& TSkraceniceF::texts()
{
    // The title must stay first: paintEvent() draws the marker line when it meets the first text
    // that is not bold.
    static const std::vector<Text> list{
        {{10, 10}, QStringLiteral("Skracenice"), true},
        {{60, 45}, QStringLiteral("Ins <Insert>- insertovanje glave dokumenta")},
        {{60, 60}, QStringLiteral("Ctrl + Ins - insertovanje stavke dokumenta")},
        {{60, 75}, QStringLiteral("Ctrl + P - prepis poslednje stavke dokumenta")},
        {{60, 95}, QStringLiteral("F10 - stampa")},
        {{60, 110}, QStringLiteral("F12 - refresh")},
        {{60, 125}, QStringLiteral("Ctrl + O - sortiranje")},
    };
    return list;
}

void TSkraceniceF::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QFont regular = font();
    QFont bold = regular;
    bold.setBold(true);
    // The title first, then the red marker line, then the shortcuts.
    bool lineDrawn = false;
    for (const Text& t : texts()) {
        if (!t.bold && !lineDrawn) {
            painter.setPen(QPen(Qt::red, 1));
            // The marker ends at x 55, just left of the shortcuts, which start at x 60.
            painter.drawLine(35, 50, 55, 50);
            lineDrawn = true;
        }
        // Set before the metrics below are taken, because bold and regular may differ in ascent.
        // drawText() expects the baseline: a text at y 45 with an ascent of 12 is drawn at y 57.
        painter.setFont(t.bold ? bold : regular);
        painter.setPen(Qt::black);
        // The position names the top-left corner of the text, as on the
        // platform's canvas.
        painter.drawText(t.at + QPoint(0, QFontMetrics(painter.font()).ascent()), t.text);
    }
}

void ShowSkracenice(QWidget* parent)
{
    ui::prompter().modalForm(QStringLiteral("TSkraceniceF"), [parent] {
        TSkraceniceF card(parent);
        ui::centerOnScreen(&card);
        return card.exec();
    });
}

} // namespace shell
