#include "platform/ui/WheelGuard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QApplication>
#include <QWheelEvent>

namespace ui {

namespace {

// The value box a wheel event would change: the receiver itself or the box
// it is part of (a spin box's line edit, an editable combo's line edit).
QWidget* valueBox(QObject* receiver)
{
    for (QObject* o = receiver; o; o = o->parent()) {
        if (qobject_cast<QComboBox*>(o) || qobject_cast<QAbstractSpinBox*>(o))
            return static_cast<QWidget*>(o);
        if (!o->isWidgetType() || static_cast<QWidget*>(o)->isWindow())
            break;
    }
    return nullptr;
}

class WheelGuard final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        QWidget* box = valueBox(watched);
        if (!box || box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()))
            return false;
        // The form under the box scrolls instead; the box keeps its value.
        if (QWidget* parent = box->parentWidget(); parent && !box->isWindow()) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            QWheelEvent forwarded(parent->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                                  wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                                  wheel->phase(), wheel->inverted(), wheel->source());
            QApplication::sendEvent(parent, &forwarded);
        }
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
