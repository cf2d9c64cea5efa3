// Every button of every window that a module button or a menu item opens,
// in both editions, does something when pressed.

#include "menu_walk_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

// The openers are walked in two slices (every other opener), one test
// each, so that the walk of an edition runs as two CTest entries
// (tests/CMakeLists.txt cuts the file into as many shards).
constexpr int slices = 2;

class WindowWalk : public menuwalk::MenuWalk {
protected:
    void pressEveryButton(int slice);
};

// Every button of every window that a module button or a menu item opens
// does something when pressed, the window opened afresh for each: a window
// (opened, closed or showing something else), a question, a menu switch, a
// written file, or a refusal the test names; a report window's buttons of
// reports not built yet are not offered.
void WindowWalk::pressEveryButton(int slice)
{
    QStringList silent;
    int pressed = 0, windows = 0;
    for (const Opener& o : openers(slice, slices)) {
        const QList<QWidget*> opened = reopen(o);
        windows += static_cast<int>(opened.size());
        // The controls by window and place; each is pressed in a window of its own.
        std::vector<std::pair<qsizetype, QString>> controls;
        for (qsizetype i = 0; i < opened.size(); ++i)
            for (QWidget* c : pressables(opened[i]))
                controls.emplace_back(i, pathOf(opened[i], c));
        for (const auto& [index, path] : controls) {
            const QList<QWidget*> again = reopen(o);
            if (index >= again.size())
                continue;
            QWidget* target = again[index];
            QWidget* control = find(target, path);
            if (!control || !control->isVisibleTo(target) || !control->isEnabled())
                continue;
            const QString name = o.name + u'/' + target->windowTitle() + u'/' + control->objectName();
            const auto* label = qobject_cast<QLabel*>(control);
            const auto* button = qobject_cast<QAbstractButton*>(control);
            const QString text = button ? button->text() : label ? label->text() : QString();
            QString what;
            ++pressed;
            const QPointer<QWidget> c(control);
            const bool did = opens([c] {
                if (c)
                    press(c);
            }, QString(), name, what, false, target);
            // Re-reading a list that nobody changed shows the same rows.
            if (!did && text == u"Osveži"_s && what.isEmpty())
                continue;
            // The payment order's configuration is saved without a word: its one row is written.
            if (!did && name.endsWith(u"/Nalog za placanje (konfiguracija)/Button1"_s) && what.isEmpty()
                && yearText(u"select count(*) from devzar_nalzapl_konf"_s) == u"1"_s)
                continue;
            if (!did)
                silent << name + QStringLiteral(" \"") + text + QStringLiteral("\" (") + what + u')';
        }
    }
    settle();
    EXPECT_TRUE(silent.isEmpty()) << silent.size() << " do nothing when pressed:\n  "
                                  << silent.join(QStringLiteral("\n  ")).toStdString();
    // The slice's share of the more than 50 windows and 200 buttons of an edition.
    EXPECT_GT(windows, 50 / slices);
    EXPECT_GT(pressed, 200 / slices);
}

TEST_P(WindowWalk, EveryButtonOfEveryWindowOfTheFirstSliceDoesSomething)
{
    pressEveryButton(0);
}

TEST_P(WindowWalk, EveryButtonOfEveryWindowOfTheSecondSliceDoesSomething)
{
    static_assert(slices == 2, "one test per slice");
    pressEveryButton(1);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, WindowWalk,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
