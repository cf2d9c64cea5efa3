/*
 * Searches the data module's direct children by object name, so the name alone decides which
 * dialog comes back, and `make` is called only when that search finds nothing.
 */
#include "requests/entry/ModuleDialogs.h"

#include "shell/PodaciF.h"

#include <QDialog>

namespace requests {

namespace {

/// Keeps a dialog for as long as the data module lives.
class DialogHolder : public QObject {
public:
    DialogHolder(shell::TPodaciF& podaci, const QString& name, std::unique_ptr<QDialog> d)
        : QObject(&podaci)
        , dialog(std::move(d))
    {
        setObjectName(name);
    }
    std::unique_ptr<QDialog> dialog;
};

} // namespace

QDialog& ModuleDialog(shell::TPodaciF& podaci, const QString& name,
                      const std::function<std::unique_ptr<QDialog>()>& make)
{
    auto* holder = podaci.findChild<DialogHolder*>(name, Qt::FindDirectChildrenOnly);
    if (!holder)
        holder = new DialogHolder(podaci, name, make());
    // The holder keeps ownership, so callers must not delete the dialog.
    return *holder->dialog;
}

} // namespace requests
