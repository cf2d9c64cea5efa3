#include "platform/ui/FirstField.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace ui {

bool focusFirstField(QWidget* area)
{
    if (!area)
        return false;
    // The tab order runs through the whole window: the boxes of `area` are
    // those it holds.
    QWidget* w = area->nextInFocusChain();
    for (int guard = 0; w && w != area && guard < 1000; ++guard, w = w->nextInFocusChain()) {
        if (!area->isAncestorOf(w) || !w->isVisibleTo(area) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        const auto* line = qobject_cast<QLineEdit*>(w);
        if ((line && !line->isReadOnly()) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) {
            w->setFocus();
            return true;
        }
    }
    return false;
}

} // namespace ui
