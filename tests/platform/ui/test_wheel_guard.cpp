// The mouse wheel over a form: a combo box, spin box or date box changes its
// value by the wheel only when the user has given it focus; otherwise the
// wheel scrolls the form under it. The wheel is delivered as the window
// system delivers it (a spontaneous event), which also gives focus to a box
// that takes it from the wheel.

#include "platform/ui/WheelGuard.h"
#include "testutil/WheelTurn.h"
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using testutil::turnWheelOver;

TEST(WheelGuard, AValueChangesByTheWheelOnlyWhenItsBoxHasFocusAndTheFormScrollsInstead)
{
    QApplication& app = testutil::widgetApp();
    ui::installWheelGuard(app);
    ui::installWheelGuard(app); // a second install changes nothing

    // A form in a scroll area, inside an outer one that is at its end.
    QScrollArea outer;
    auto* area = new QScrollArea;
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    auto* other = new QLineEdit(form);
    auto* combo = new QComboBox(form);
    combo->addItems({QStringLiteral("240"), QStringLiteral("241"), QStringLiteral("242")});
    auto* spin = new QSpinBox(form);
    spin->setValue(5);
    auto* date = new QDateEdit(QDate(2026, 3, 10), form);
    layout->addWidget(other);
    layout->addWidget(combo);
    layout->addWidget(spin);
    layout->addWidget(date);
    layout->addSpacing(2000);
    area->setWidget(form);
    area->setMinimumSize(300, 200);
    outer.setWidget(area);
    outer.setWidgetResizable(true);
    outer.resize(320, 220);
    outer.show();
    QApplication::setActiveWindow(&outer);
    other->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(other->hasFocus());

    // Over a box the user did not choose: the value stays, the box does
    // not take the keyboard, and the form scrolls.
    for (QWidget* box : std::initializer_list<QWidget*>{combo, spin, date}) {
        const int before = area->verticalScrollBar()->value();
        turnWheelOver(box);
        EXPECT_FALSE(box->hasFocus()) << box->metaObject()->className();
        EXPECT_GT(area->verticalScrollBar()->value(), before) << box->metaObject()->className();
    }
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(spin->value(), 5);
    EXPECT_EQ(date->date(), QDate(2026, 3, 10));
    EXPECT_TRUE(other->hasFocus());

    // The box the user clicked or tabbed to takes the wheel.
    combo->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(combo->hasFocus());
    turnWheelOver(combo);
    EXPECT_EQ(combo->currentIndex(), 1);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
