// No key of a window that a module button or a menu item opens, in both
// editions, is ambiguous.

#include "menu_walk_fixture.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>

#include <algorithm>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

class KeyWalk : public menuwalk::MenuWalk {};

// Every key of every window that a module button or a menu item opens,
// pressed where that window has the focus, reaches one command: of two
// active commands that share a key, Qt runs neither and only warns.
TEST_P(KeyWalk, NoKeyOfAnOpenedWindowIsAmbiguous)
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
    for (const Opener& o : openers()) {
        const QList<QWidget*> opened = reopen(o);
        std::vector<std::pair<qsizetype, QKeySequence>> keys;
        for (qsizetype i = 0; i < opened.size(); ++i)
            for (QAction* a : opened[i]->findChildren<QAction*>())
                if (!a->shortcut().isEmpty() && a->isEnabled()
                    && std::ranges::find(keys, std::pair{i, a->shortcut()}) == keys.end())
                    keys.emplace_back(i, a->shortcut());
        for (const auto& [index, key] : keys) {
            const QList<QWidget*> again = reopen(o);
            if (index >= again.size())
                continue;
            QWidget* target = again[index];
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
            QString what;
            ++pressed;
            opens([focus = QPointer<QWidget>(focus), key] {
                if (focus)
                    QTest::keySequence(focus, key);
            }, QString(), o.name, what, false, target);
            if (found.size() > before)
                found.last() += u" in "_s + o.name + u'/' + target->windowTitle();
        }
    }
    settle();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
    EXPECT_GT(pressed, 10);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, KeyWalk,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
