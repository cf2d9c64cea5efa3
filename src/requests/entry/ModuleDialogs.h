#pragma once

#include <QString>

#include <functional>
#include <memory>

class QDialog;

namespace shell {
class TPodaciF;
}

namespace requests {

/// The dialog `name` that serves a data module for the whole run: made by
/// `make` on its first use and freed with the data module.
QDialog& ModuleDialog(shell::TPodaciF& podaci, const QString& name,
                      const std::function<std::unique_ptr<QDialog>()>& make);

} // namespace requests
