// The ways out of every window a module button or a menu item opens, in
// both editions: Escape and the window's own "Povratak" or "Izlaz" close
// its frame with it, or leave both; no way out leaves an empty frame.

#include "menu_walk_fixture.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

class WindowWaysOut : public menuwalk::MenuWalk {
protected:
    /// The frames of the main window's area that show no form: the form
    /// closed (hidden) or gone while its frame stayed.
    QStringList emptyFrames() const
    {
        QStringList out;
        for (QMdiSubWindow* frame : window->mdiArea()->subWindowList())
            if (!frame->isHidden() && (!frame->widget() || frame->widget()->isHidden()))
                out << frame->windowTitle();
        return out;
    }

    /// The controls of `form` captioned as a way out: buttons "Povratak" and
    /// "Izlaz", and text links that say "Izlaz".
    static QStringList waysOut(QWidget* form)
    {
        QStringList paths;
        for (QWidget* c : pressables(form)) {
            const auto* b = qobject_cast<QAbstractButton*>(c);
            const auto* l = qobject_cast<QLabel*>(c);
            const QString text = (b ? b->text() : l ? l->text() : QString()).remove(u'&');
            if (text.contains(u"Povratak"_s) || text.contains(u"Izlaz"_s))
                paths << pathOf(form, c);
        }
        return paths;
    }
};

TEST_P(WindowWaysOut, NoWayOutOfAWindowLeavesAnEmptyFrame)
{
    QStringList empty;
    int ways = 0;
    for (const Opener& o : openers()) {
        const QList<QWidget*> opened = reopen(o);
        for (qsizetype i = 0; i < opened.size(); ++i) {
            if (!qobject_cast<QMdiSubWindow*>(opened[i]->parentWidget()))
                continue; // a window of its own has no frame to leave
            // Escape, then each of the window's own ways out, in the window
            // opened afresh.
            QStringList tries{QString()};
            tries += waysOut(opened[i]);
            for (const QString& path : tries) {
                const QList<QWidget*> again = reopen(o);
                if (i >= again.size())
                    continue;
                QWidget* form = again[i];
                const QString title = form->windowTitle();
                QString way = u"Escape"_s;
                {
                    menuwalk::CautiousPrompter quiet;
                    if (path.isEmpty()) {
                        QTest::keyClick(form, Qt::Key_Escape);
                    } else if (QWidget* control = find(form, path)) {
                        way = path;
                        press(control);
                    }
                    QCoreApplication::processEvents();
                }
                ++ways;
                for (const QString& frame : emptyFrames())
                    empty << o.name + u'/' + title + u'/' + way + u" leaves \""_s + frame + u'"';
            }
        }
    }
    settle();
    EXPECT_TRUE(empty.isEmpty()) << empty.size() << " ways out leave an empty frame:\n  "
                                 << empty.join(u"\n  "_s).toStdString();
    EXPECT_GT(ways, 50);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, WindowWaysOut,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
