#include "apps/common/NotYetBuilt.h"

#include "edition/EditionPolicy.h"
#include "shell/GlavnaF.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QWidget>

namespace app {

const std::vector<PendingModule>& NotYetBuilt()
{
    // By module, in the order of the subsystems. Menu items of the module
    // menus are the submenus whose items the module will bring. Every
    // module's items are built today.
    static const std::vector<PendingModule> modules = {};
    return modules;
}

bool IsNotYetBuilt(const QString& component, core::Edition edition)
{
    for (const PendingModule& m : NotYetBuilt()) {
        if (m.components.contains(component))
            return true;
        if (edition == core::Edition::ProgramBudget && m.programBudgetComponents.contains(component))
            return true;
    }
    return false;
}

namespace {

/// Disables the listed components of a window of a listed form class each
/// time such a window is shown (its own code may have enabled them).
class PendingCommandsWatcher : public QObject {
public:
    PendingCommandsWatcher(QHash<QString, QStringList> byForm, QObject* parent)
        : QObject(parent), byForm_(std::move(byForm))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        QString form = QString::fromLatin1(watched->metaObject()->className());
        form = form.mid(form.lastIndexOf(u':') + 1);
        const auto found = byForm_.constFind(form);
        if (found == byForm_.constEnd())
            return false;
        for (const QString& name : *found) {
            if (auto* a = watched->findChild<QAction*>(name))
                a->setEnabled(false);
            if (auto* w = watched->findChild<QWidget*>(name))
                w->setEnabled(false);
        }
        return false;
    }

private:
    QHash<QString, QStringList> byForm_;
};

} // namespace

void DisableNotYetBuilt(shell::TGlavnaF& window)
{
    const core::Edition edition = window.policy().edition();
    QStringList own;
    QHash<QString, QStringList> byForm;
    for (const PendingModule& m : NotYetBuilt()) {
        QStringList names = m.components;
        if (edition == core::Edition::ProgramBudget)
            names += m.programBudgetComponents;
        for (const QString& name : names) {
            const qsizetype dot = name.indexOf(u'.');
            if (dot < 0)
                own << name;
            else
                byForm[name.left(dot)] << name.mid(dot + 1);
        }
    }
    window.setUnavailable(own);
    new PendingCommandsWatcher(std::move(byForm), &window);
}

} // namespace app
