// No key of a window that a module button or a menu item opens, in both
// editions, is ambiguous.

#include "menu_walk_fixture.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <tuple>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

// The openers are walked in three slices (every third opener), one test
// each, so that the walk of an edition runs as three CTest entries
// (tests/CMakeLists.txt cuts the file into as many shards).
constexpr int slices = 3;

class KeyWalk : public menuwalk::MenuWalk {
protected:
    /// What the lists behind the windows are doing: each one's state and
    /// current row.
    QList<std::tuple<const db::Dataset*, db::Dataset::State, int>> listsOf(const QList<QPointer<QWidget>>& shown) const
    {
        QList<std::tuple<const db::Dataset*, db::Dataset::State, int>> out;
        QList<db::Dataset*> lists = podaci->datasets();
        for (QWidget* w : shown)
            if (w)
                lists += w->findChildren<db::Dataset*>();
        for (const db::Dataset* d : lists)
            out.append({d, d->state(), d->recNo()});
        return out;
    }

    // Every key of every window that the slice's openers open, pressed where
    // that window has the focus, reaches one command: of two active commands
    // that share a key, Qt runs neither and only warns. Each key is pressed
    // on the window as its opener leaves it: the window is opened again
    // after a key that did anything (opened, asked, wrote, changed what the
    // window shows or what its lists are doing).
    void pressEveryKey(int slice)
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        static QStringList* ambiguous = nullptr;
        static QtMessageHandler previous = nullptr;
        QStringList found;
        ambiguous = &found;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (text.contains(u"Ambiguous shortcut"_s))
                ambiguous->append(text);
            else if (previous)
                previous(type, context, text);
        });
        int pressed = 0;
        for (const Opener& o : openers(slice, slices)) {
            const auto open = [&] {
                QList<QPointer<QWidget>> out;
                for (QWidget* w : reopen(o))
                    out << w;
                return out;
            };
            QList<QPointer<QWidget>> shown = open();
            std::vector<std::pair<qsizetype, QKeySequence>> keys;
            for (qsizetype i = 0; i < shown.size(); ++i)
                for (QAction* a : shown[i]->findChildren<QAction*>())
                    if (!a->shortcut().isEmpty() && a->isEnabled()
                        && std::ranges::find(keys, std::pair{i, a->shortcut()}) == keys.end())
                        keys.emplace_back(i, a->shortcut());
            bool asOpened = true;
            for (const auto& [index, key] : keys) {
                if (!asOpened || std::ranges::any_of(shown, [](const QPointer<QWidget>& w) { return w.isNull(); }))
                    shown = open();
                asOpened = true;
                if (index >= shown.size())
                    continue;
                QWidget* target = shown[index];
                QApplication::setActiveWindow(target->window());
                // The focus where a user's click would put it: the first control that takes it.
                QWidget* focus = target;
                for (QWidget* c : target->findChildren<QWidget*>())
                    if (c->isVisible() && c->isEnabled() && c->focusPolicy() != Qt::NoFocus) {
                        focus = c;
                        break;
                    }
                focus->setFocus(Qt::MouseFocusReason);
                QCoreApplication::processEvents();
                const qsizetype before = found.size();
                const auto listsBefore = listsOf(shown);
                QString what;
                ++pressed;
                const bool did = opens([focus = QPointer<QWidget>(focus), key] {
                    if (focus)
                        QTest::keySequence(focus, key);
                }, QString(), o.name, what, false, target);
                if (found.size() > before)
                    found.last() += u" in "_s + o.name + u'/' + target->windowTitle();
                asOpened = !did && listsOf(shown) == listsBefore;
            }
        }
        settle();
        qInstallMessageHandler(previous);
        EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
        // Each slice presses keys of about a third of the windows.
        EXPECT_GT(pressed, 10);
    }
};

TEST_P(KeyWalk, NoKeyOfAWindowOfTheFirstSliceIsAmbiguous)
{
    pressEveryKey(0);
}

TEST_P(KeyWalk, NoKeyOfAWindowOfTheSecondSliceIsAmbiguous)
{
    pressEveryKey(1);
}

TEST_P(KeyWalk, NoKeyOfAWindowOfTheThirdSliceIsAmbiguous)
{
    static_assert(slices == 3, "one test per slice");
    pressEveryKey(2);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, KeyWalk,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
