#include "platform/ui/ScrollingPage.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace ui {

namespace {

// The height a scrolled page asks for at least: a few of its rows.
constexpr int kLeastHeight = 120;

} // namespace

ScrollingPage::ScrollingPage(QWidget* page, QWidget* parent) : QScrollArea(parent)
{
    setObjectName(page->objectName() + QStringLiteral("Scroll"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(page);
}

bool ScrollingPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

int ScrollingPage::across() const
{
    return 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

QSize ScrollingPage::minimumSizeHint() const
{
    const QSize page = widget() ? widget()->minimumSizeHint().expandedTo(widget()->minimumSize()) : QSize();
    return {page.width() + across(), std::min(page.height(), kLeastHeight) + 2 * frameWidth()};
}

QSize ScrollingPage::sizeHint() const
{
    const QSize page = widget() ? widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) : QSize();
    return {page.width() + across(), page.height() + 2 * frameWidth()};
}

} // namespace ui
