#include "platform/ui/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>

namespace ui {

namespace {

bool isValueBox(const QObject* o)
{
    return qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o);
}

// The value box a wheel event would change: the receiver itself or the box
// it is part of (a spin box's line edit, an editable combo's line edit).
QWidget* valueBox(QObject* receiver)
{
    for (QObject* o = receiver; o; o = o->parent()) {
        if (isValueBox(o))
            return static_cast<QWidget*>(o);
        if (!o->isWidgetType() || static_cast<QWidget*>(o)->isWindow())
            break;
    }
    return nullptr;
}

// The wheel turned over a box the user did not choose scrolls what holds it:
// each scroll area around the box in turn, from the innermost, until one of
// them moves (an area already at its end passes it to the one around it).
void scrollAround(QWidget* box, const QWheelEvent& wheel)
{
    for (QWidget* w = box->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(w);
        if (!area || !area->viewport()->isAncestorOf(box))
            continue;
        QWidget* viewport = area->viewport();
        QWheelEvent forwarded(viewport->mapFromGlobal(wheel.globalPosition()), wheel.globalPosition(),
                              wheel.pixelDelta(), wheel.angleDelta(), wheel.buttons(), wheel.modifiers(),
                              wheel.phase(), wheel.inverted(), wheel.source());
        forwarded.setAccepted(false);
        QApplication::sendEvent(viewport, &forwarded);
        if (forwarded.isAccepted())
            return;
    }
}

class WheelGuard final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish && isValueBox(watched)) {
            // A box with wheel focus takes the keyboard from a wheel turned
            // over it before any filter sees the wheel, and then changes its
            // value: it is reached by a click or the tab key only.
            auto* box = static_cast<QWidget*>(watched);
            if ((box->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                box->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (event->type() != QEvent::Wheel)
            return false;
        QWidget* box = valueBox(watched);
        if (!box || box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()))
            return false;
        // The form under the box scrolls instead; the box keeps its value.
        scrollAround(box, *static_cast<QWheelEvent*>(event));
        return true;
    }
};

} // namespace

void installWheelGuard(QCoreApplication& app)
{
    const QString name = QStringLiteral("WheelGuard");
    if (app.findChild<WheelGuard*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* guard = new WheelGuard(&app);
    guard->setObjectName(name);
    app.installEventFilter(guard);
}

} // namespace ui
