#include "requests/entry/RequestEntry.h"

#include "requests/entry/RequestEntryForm.h"
#include "shell/GlavnaF.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace requests {

QMdiSubWindow* OpenRequestEntry(shell::TPodaciF& podaci, shell::TGlavnaF& window, const EntrySources& sources)
{
    if (sources.kind < 1 || sources.kind > 8 || !sources.header || !sources.lines)
        return nullptr;
    const QString caption = sources.caption.isEmpty() ? EntryCaption(sources.kind) : sources.caption;
    const edition::Policy& policy = window.policy();
    QMdiSubWindow* child = window.OpenMdiChildPlain(
        caption, [&podaci, &policy] { return new TfrmBrenvik_Unos(podaci, policy); });
    auto* form = child ? qobject_cast<TfrmBrenvik_Unos*>(child->widget()) : nullptr;
    if (!form)
        return nullptr;
    EntrySources bound = sources;
    bound.caption = caption;
    form->bind(bound);
    // No title bar: the form's own title label and "| Izlaz" stand in for it.
    child->setWindowFlags(Qt::FramelessWindowHint);
    // The main window's size less 50 and 100, but never past the MDI area
    // (the module panel takes the right edge), so "| Izlaz" stays in sight.
    const QSize area = window.mdiArea()->viewport()->size();
    child->setGeometry(0, 0, std::max(std::min(window.width() - 50, area.width()), 400),
                       std::max(std::min(window.height() - 100, area.height()), 300));
    child->show();
    window.mdiArea()->setActiveSubWindow(child);
    return child;
}

} // namespace requests
