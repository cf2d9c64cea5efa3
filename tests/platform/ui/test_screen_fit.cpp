// Windows keep to the room they have: a window of the main window's area
// stays inside the area however its opener sizes it, and a dialog taller
// than the screen is cut to the screen's available area with its bottom in
// reach.

#include "platform/ui/ScreenFit.h"
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

TEST(ScreenFit, AWindowOfTheAreaStaysInsideItWhateverSizeItIsGiven)
{
    QApplication& app = testutil::widgetApp();
    ui::installScreenFit(app);
    ui::installScreenFit(app); // a second install changes nothing

    QMdiArea area;
    area.resize(800, 600);
    area.show();
    const QRect room = area.viewport()->rect();

    auto* form = new QWidget;
    form->resize(1200, 900);
    QMdiSubWindow* child = area.addSubWindow(form);
    child->move(300, 200);
    child->show();
    EXPECT_TRUE(room.contains(child->geometry())) << child->width() << "x" << child->height();

    struct Case {
        const char* what;
        QRect asked;
    };
    const Case cases[] = {
        {"too tall", QRect(0, 18, 500, 1000)},
        {"too wide", QRect(100, 0, 1400, 300)},
        {"runs past the right and bottom edges", QRect(600, 500, 400, 300)},
        {"fits as asked", QRect(10, 20, 300, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        child->move(c.asked.topLeft());
        child->resize(c.asked.size());
        EXPECT_TRUE(room.contains(child->geometry()))
            << child->x() << "," << child->y() << " " << child->width() << "x" << child->height();
        EXPECT_EQ(child->size(), c.asked.size().boundedTo(room.size()));
    }
    EXPECT_EQ(child->geometry(), QRect(10, 20, 300, 200));

    // A maximised window is the area's; shown normal again it fits.
    child->showMaximized();
    EXPECT_TRUE(child->isMaximized());
    child->showNormal();
    EXPECT_TRUE(room.contains(child->geometry()));
}

TEST(ScreenFit, ADialogTallerThanTheScreenIsCutToItsAvailableArea)
{
    QApplication& app = testutil::widgetApp();
    ui::installScreenFit(app);
    QDialog dialog;
    const QRect screen = dialog.screen()->availableGeometry();
    dialog.resize(screen.width() / 2, screen.height() + 300);
    dialog.move(screen.left() + 40, screen.top() + 200);
    dialog.show();
    EXPECT_TRUE(screen.contains(dialog.frameGeometry()))
        << dialog.frameGeometry().y() << "+" << dialog.frameGeometry().height() << " on " << screen.height();
    EXPECT_EQ(dialog.width(), screen.width() / 2);
    EXPECT_EQ(dialog.x(), screen.left() + 40);
}

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
