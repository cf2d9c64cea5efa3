#pragma once

#include <QList>
#include <QString>

class QLabel;
class QWidget;

namespace ui {

/// One command of a window as its hint line names it: the key or the
/// gesture ("Ins", "dvoklik") and what it does ("novi zahtev").
struct KeyHint {
    QString keys;
    QString what;
};

/// The text of a hint line: "Ins: novi zahtev · dvoklik: izmena · …", each
/// hint kept whole by no-break spaces.
QString keyHintText(const QList<KeyHint>& hints);

/// A line under a window's grid that names the keys and clicks of the
/// window's commands, for the commands that have no button (object name
/// "KeyHints"). The window adds it to its layout; setKeyHints changes it
/// when the window is set up for another use.
QLabel* keyHintLine(QWidget* parent, const QList<KeyHint>& hints = {});
void setKeyHints(QLabel* line, const QList<KeyHint>& hints);

} // namespace ui
