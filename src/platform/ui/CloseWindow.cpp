#include "platform/ui/CloseWindow.h"

#include <QMdiSubWindow>

namespace ui {

void closeWindowOf(QWidget* form)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        frame->close();
    else
        form->close();
}

} // namespace ui
