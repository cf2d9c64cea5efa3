#pragma once

// The mouse wheel as the window system delivers it: a spontaneous event,
// which also gives the keyboard to a box that takes it from the wheel.

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

namespace testutil {

/// One notch of the wheel, down, over the middle of `w`.
inline void turnWheelOver(QWidget* w)
{
    const QPointF local(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent down(local, w->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&down);
    QApplication::instance()->notify(w, &down);
}

} // namespace testutil
