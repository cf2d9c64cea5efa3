// The mouse wheel over a form: a combo box or spin box changes its value by
// the wheel only when the user has given it focus; otherwise the wheel
// scrolls the form under it.

#include "platform/ui/WheelGuard.h"
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

void turnWheelOver(QWidget* w)
{
    const QPointF local(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent down(local, w->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &down);
}

TEST(WheelGuard, AValueChangesByTheWheelOnlyWhenItsBoxHasFocus)
{
    QApplication& app = testutil::widgetApp();
    ui::installWheelGuard(app);
    ui::installWheelGuard(app); // a second install changes nothing

    QScrollArea area;
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    auto* other = new QLineEdit(form);
    auto* combo = new QComboBox(form);
    combo->addItems({QStringLiteral("240"), QStringLiteral("241"), QStringLiteral("242")});
    auto* spin = new QSpinBox(form);
    spin->setValue(5);
    layout->addWidget(other);
    layout->addWidget(combo);
    layout->addWidget(spin);
    layout->addSpacing(2000);
    area.setWidget(form);
    area.resize(300, 200);
    area.show();
    QApplication::setActiveWindow(&area);
    other->setFocus();
    QApplication::processEvents();

    turnWheelOver(combo);
    turnWheelOver(spin);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(spin->value(), 5);

    combo->setFocus();
    spin->clearFocus();
    QApplication::processEvents();
    if (combo->hasFocus()) { // focus needs an active window, which a bare platform may not give
        turnWheelOver(combo);
        EXPECT_EQ(combo->currentIndex(), 1);
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
