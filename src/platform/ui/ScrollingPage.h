#pragma once

#include <QScrollArea>

namespace ui {

/// Holds a form's page (its fields and groups) so that a window lower than
/// the page scrolls it up and down instead of squeezing its fields: the
/// holder asks for the page's whole width, with room for the scroll bar, and
/// for little height; its first size is the page's own. Nothing scrolls
/// across. The page keeps its object name and its place among the window's
/// children (found by findChild as before). A page that is a stack of
/// pages (QStackedWidget) is as tall as the page it shows, so that a page
/// that scrolls by itself is not scrolled a second time by the holder.
///
/// @code
///   layout->addWidget(new ui::ScrollingPage(fields, this), 1);
/// @endcode
class ScrollingPage : public QScrollArea {
public:
    explicit ScrollingPage(QWidget* page, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    /// A page whose fields change asks its window for room again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int across() const; ///< what the frame and the scroll bar add to the page's width
};

} // namespace ui
