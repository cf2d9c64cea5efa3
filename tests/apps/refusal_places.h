#pragma once

// Following a refusal to where it sends the user: the ways through the
// menus it names ("Naknade troškova" → … → "Popis kategorija naknada
// troskova"), taken as a user takes them from the main window (the module
// button, the kind its dialog asks for, the menus), and the labels it names
// looked for in the window that opens.

#include "program_run_fixture.h"

#include "platform/prompt/ScriptedPrompter.h"
#include "shell/FilterDialogs.h"
#include "shell/GlavnaF.h"
#include "testutil/QtPrinters.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

namespace refusaltest {

using namespace Qt::StringLiterals;

/// A place a refusal names: the way through the menus and the labels of the
/// window it opens that the refusal names after it.
struct NamedPlace {
    QStringList path;
    QStringList labels;
};

/// The places `refusal` names. A line holding a way ("A" → "B" → …) begins
/// a place; the other quoted words of that line and of the lines after it,
/// up to the next way, are labels of its window. Quoted words before the
/// first way are labels of the window the refusal was shown in (a place
/// with an empty path).
inline std::vector<NamedPlace> placesIn(const QString& refusal)
{
    // Words are quoted "so" or „so”.
    static const QRegularExpression way(u"[\"„][^\"„”]+[\"”](?:\\s*→\\s*[\"„][^\"„”]+[\"”])+"_s);
    static const QRegularExpression word(u"[\"„]([^\"„”]+)[\"”]"_s);
    std::vector<NamedPlace> places;
    for (const QString& line : refusal.split(u'\n')) {
        QString rest = line;
        if (const QRegularExpressionMatch m = way.match(line); m.hasMatch()) {
            NamedPlace p;
            for (auto it = word.globalMatch(m.captured(0)); it.hasNext();)
                p.path << it.next().captured(1);
            places.push_back(p);
            rest = line.left(m.capturedStart(0)) + line.mid(m.capturedEnd(0));
        }
        for (auto it = word.globalMatch(rest); it.hasNext();) {
            if (places.empty())
                places.push_back({});
            places.back().labels << it.next().captured(1);
        }
    }
    return places;
}

/// A label as the window writes it, for comparing: without the colon, the
/// accelerator mark and the spaces around.
inline QString bareLabel(QString text)
{
    text.remove(u'&');
    text = text.trimmed();
    while (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

/// Whether `w` is shown in `window`: neither it nor a widget it sits in is
/// hidden, except a page that its stack or tabs show on request.
inline bool shownIn(QWidget* w, QWidget& window)
{
    for (QWidget* at = w; at && at != &window; at = at->parentWidget())
        if (at->isHidden() && !qobject_cast<QStackedWidget*>(at->parentWidget()))
            return false;
    return true;
}

/// Every label, button, box, group, tab and column caption `window` shows
/// (on any of its pages).
inline QStringList labelsOf(QWidget& window)
{
    QStringList shown;
    for (QLabel* l : window.findChildren<QLabel*>())
        if (shownIn(l, window))
            shown << bareLabel(l->text());
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (shownIn(b, window))
            shown << bareLabel(b->text());
    for (QGroupBox* g : window.findChildren<QGroupBox*>())
        if (shownIn(g, window))
            shown << bareLabel(g->title());
    for (QTabWidget* t : window.findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            shown << bareLabel(t->tabText(i));
    for (QTableView* grid : window.findChildren<QTableView*>())
        if (QAbstractItemModel* m = grid->model(); m && shownIn(grid, window))
            for (int c = 0; c < m->columnCount(); ++c)
                if (!grid->isColumnHidden(c))
                    shown << bareLabel(m->headerData(c, Qt::Horizontal).toString());
    return shown;
}

/// The labels of `wanted` that `window` does not show.
inline QStringList missingLabels(QWidget& window, const QStringList& wanted)
{
    const QStringList shown = labelsOf(window);
    QStringList missing;
    for (const QString& label : wanted)
        if (!shown.contains(bareLabel(label)))
            missing << label;
    return missing;
}

/// What following a place found: the class of the window it opened (empty
/// when none opened) and the labels that window lacks; `failure` says where
/// the way broke off.
struct PlaceVisit {
    QString window;
    QStringList missing;
    QString failure;
};

/// The action captioned `caption` among `actions`.
inline QAction* actionCaptioned(const QList<QAction*>& actions, const QString& caption)
{
    for (QAction* a : actions)
        if (bareLabel(a->text()) == bareLabel(caption))
            return a;
    return nullptr;
}

/// The item at the end of `path` in the menu bar `bar` (top-level entries
/// first); null when the way breaks off or ends at a submenu.
inline QAction* itemAt(QMenuBar* bar, const QStringList& path)
{
    if (!bar || path.isEmpty())
        return nullptr;
    QAction* action = actionCaptioned(bar->actions(), path.front());
    for (int i = 1; action && i < path.size(); ++i)
        action = action->menu() ? actionCaptioned(action->menu()->actions(), path[i]) : nullptr;
    return action && !action->menu() ? action : nullptr;
}

/// Takes the way `place.path` from the main window as a user does and looks
/// for the place's labels in the window the last item opens (an MDI child,
/// or a modal form, which is looked at while it runs and then closed). The
/// module button (and the kind its dialog asks for) is pressed unless its
/// menu is the one the window shows, as a user working in that module goes
/// straight to the menu.
inline PlaceVisit visitPlace(shell::TGlavnaF& window, const NamedPlace& place)
{
    PlaceVisit visit;
    QStringList path = place.path;
    if (path.size() < 2) {
        visit.failure = u"no way named"_s;
        return visit;
    }
    QAction* action = nullptr;
    for (int skipped : {2, 1})
        if (!action && path.size() > skipped)
            if ((action = itemAt(window.activeMenu(), path.mid(skipped))))
                path = path.mid(skipped);
    if (!action) {
        // The module button, the panel shown again if a module hid it.
        window.ShowMainPanel();
        QPushButton* button = nullptr;
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (bareLabel(b->text()) == bareLabel(path.front()) && !b->objectName().isEmpty()
                && window.button(b->objectName()) == b)
                button = b;
        if (!button) {
            visit.failure = u"no module button "_s + path.front();
            return visit;
        }
        path.removeFirst();
        ui::ScriptedPrompter p;
        bool asked = false;
        const QString entry = path.value(0);
        p.expectModalRun(); // the kind dialog of the buttons that ask
        QTimer::singleShot(0, [&asked, entry] {
            auto* dialog = qobject_cast<shell::TIzborComboF*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            asked = true;
            const int at = dialog->ComboBox1->findText(entry);
            if (at < 0) {
                dialog->reject();
                return;
            }
            dialog->ComboBox1->setCurrentIndex(at);
            dialog->BitBtn1->click();
        });
        window.clickButton(button->objectName());
        QCoreApplication::processEvents();
        if (asked)
            path.removeFirst();
        p.dismiss();
        action = itemAt(window.activeMenu(), path);
    }
    if (!action || !action->isVisible() || !action->isEnabled()) {
        visit.failure = u"no menu item at the end of "_s + path.join(u" / "_s);
        return visit;
    }
    // The item's window: a modal form looked at while it runs, else the MDI
    // child it opened.
    const QList<QMdiSubWindow*> before = window.mdiArea()->subWindowList();
    bool modal = false;
    const QStringList wanted = place.labels;
    {
        ui::ScriptedPrompter p;
        p.expectModalRun();
        QTimer::singleShot(0, [&visit, &modal, wanted] {
            QWidget* form = QApplication::activeModalWidget();
            if (!form)
                return;
            modal = true;
            visit.window = QString::fromLatin1(form->metaObject()->className());
            visit.missing = missingLabels(*form, wanted);
            if (auto* dialog = qobject_cast<QDialog*>(form))
                dialog->done(QDialog::Rejected);
            else
                form->close();
        });
        action->trigger();
        QCoreApplication::processEvents();
        p.dismiss();
    }
    if (modal)
        return visit;
    QMdiSubWindow* child = window.mdiArea()->activeSubWindow();
    if (!child || !child->widget()) {
        visit.failure = u"the item opens no window"_s;
        return visit;
    }
    visit.window = QString::fromLatin1(child->widget()->metaObject()->className());
    visit.missing = missingLabels(*child->widget(), wanted);
    // Closed again when the way opened it; a window the user had open stays.
    if (!before.contains(child)) {
        child->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return visit;
}

/// Follows every place `refusal` names that has a way and expects each to
/// open a window showing the labels named with it. Places without a way
/// are left to the caller (`window`'s own labels: see missingLabels). Fails
/// when the refusal names no way at all and `needsWay`.
inline void followRefusal(shell::TGlavnaF& window, const QString& refusal, bool needsWay = true)
{
    SCOPED_TRACE(refusal.toStdString());
    const std::vector<NamedPlace> places = placesIn(refusal);
    bool anyWay = false;
    for (const NamedPlace& place : places) {
        if (place.path.isEmpty())
            continue;
        anyWay = true;
        const PlaceVisit visit = visitPlace(window, place);
        EXPECT_EQ(visit.failure, QString()) << place.path.join(u" → "_s).toStdString();
        EXPECT_FALSE(visit.window.isEmpty()) << place.path.join(u" → "_s).toStdString();
        EXPECT_EQ(visit.missing, QStringList()) << "not in " << visit.window.toStdString() << " of "
                                                << place.path.join(u" → "_s).toStdString();
    }
    if (needsWay) {
        EXPECT_TRUE(anyWay) << "the refusal names no way to where the value is entered";
    }
}

} // namespace refusaltest
