#include "platform/ui/ScrollingPage.h"

#include <QEvent>
#include <QScrollBar>
#include <QStackedWidget>

#include <algorithm>

namespace ui {

namespace {

// The height a scrolled page asks for at least: a few of its rows.
constexpr int kLeastHeight = 120;

// The vertical policy a page of a stack had before it was hidden.
constexpr const char* kShownPolicy = "scrollingPageShownPolicy";

/// A stack of pages is as tall as the page it shows: a hidden page asks
/// for no height. Otherwise a short page in a low window scrolled twice,
/// its own scroll area inside the holder's, and the end of the first left
/// its last rows below the second.
void heightOfShownPageOnly(QStackedWidget* stack)
{
    for (int i = 0; i < stack->count(); ++i) {
        QWidget* page = stack->widget(i);
        QSizePolicy policy = page->sizePolicy();
        if (!page->property(kShownPolicy).isValid())
            page->setProperty(kShownPolicy, static_cast<int>(policy.verticalPolicy()));
        policy.setVerticalPolicy(i == stack->currentIndex()
                                     ? static_cast<QSizePolicy::Policy>(page->property(kShownPolicy).toInt())
                                     : QSizePolicy::Ignored);
        page->setSizePolicy(policy);
    }
}

} // namespace

ScrollingPage::ScrollingPage(QWidget* page, QWidget* parent) : QScrollArea(parent)
{
    setObjectName(page->objectName() + QStringLiteral("Scroll"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(page);
    if (auto* stack = qobject_cast<QStackedWidget*>(page)) {
        heightOfShownPageOnly(stack);
        connect(stack, &QStackedWidget::currentChanged, this, [stack] { heightOfShownPageOnly(stack); });
    }
}

bool ScrollingPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        // A page added to a stack meanwhile counts as hidden too.
        if (auto* stack = qobject_cast<QStackedWidget*>(widget()))
            heightOfShownPageOnly(stack);
        updateGeometry();
    }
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
