#include "platform/ui/ScreenFit.h"

#include "platform/ui/RecordGrid.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTableView>

#include <algorithm>

namespace ui {

namespace {

// The position that keeps `rect` inside `room` where it fits (its top left
// corner wins where it does not).
QPoint inside(const QRect& rect, const QRect& room)
{
    const int x = std::max(room.left(), std::min(rect.left(), room.right() + 1 - rect.width()));
    const int y = std::max(room.top(), std::min(rect.top(), room.bottom() + 1 - rect.height()));
    return {x, y};
}

class ScreenFit final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // A window's fields that change after it is shown (a list set up
        // for its view) ask for their size again with a layout request.
        if ((type != QEvent::Show && type != QEvent::Resize && type != QEvent::LayoutRequest)
            || !watched->isWidgetType() || fitting_)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (type == QEvent::Show)
            if (auto* grid = qobject_cast<QTableView*>(widget))
                keepColumnTitlesWhole(grid);
        fitting_ = true;
        if (auto* child = qobject_cast<QMdiSubWindow*>(widget))
            keepInsideArea(child);
        else if (type == QEvent::Show && widget->isWindow()
                 && (widget->windowType() == Qt::Dialog || widget->windowType() == Qt::Window))
            keepOnScreen(widget);
        fitting_ = false;
        return false;
    }

private:
    bool fitting_ = false;
};

} // namespace

void keepInsideArea(QMdiSubWindow* child)
{
    QMdiArea* area = child ? child->mdiArea() : nullptr;
    if (!area || child->isMaximized() || child->isMinimized() || child->isHidden())
        return;
    const QRect room = area->viewport()->rect();
    if (room.width() < 100 || room.height() < 100) // an area not laid out yet
        return;
    // A window opened smaller than its fields need grows to what they need,
    // as far as the room allows (a form then squeezes nothing it could show).
    const QSize size = child->size().expandedTo(child->minimumSizeHint()).boundedTo(room.size());
    if (size != child->size())
        child->resize(size.expandedTo(child->minimumSize()));
    const QPoint at = inside(child->geometry(), room);
    if (at != child->pos())
        child->move(at);
}

void keepOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen || window->isMaximized() || window->isFullScreen())
        return;
    const QRect room = screen->availableGeometry();
    // The frame (title bar and borders) takes its share of the room.
    const QSize frame = window->frameGeometry().size() - window->size();
    const QSize size = window->size().boundedTo(room.size() - frame);
    if (size != window->size())
        window->resize(size.expandedTo(window->minimumSize()));
    const QPoint at = inside(window->frameGeometry(), room);
    if (at != window->frameGeometry().topLeft())
        window->move(at);
}

void installScreenFit(QCoreApplication& app)
{
    const QString name = QStringLiteral("ScreenFit");
    if (app.findChild<ScreenFit*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* fit = new ScreenFit(&app);
    fit->setObjectName(name);
    app.installEventFilter(fit);
}

} // namespace ui
