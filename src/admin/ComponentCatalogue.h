#pragma once

#include <QString>
#include <QStringList>

namespace shell {
class TPodaciF;
}

namespace admin {

/// The maintenance of the component catalogue `kompon` (the module buttons
/// and menu items that rights address) through the data module's query
/// `QAdminPristup`, one module at a time.
///
/// @code
///   admin::ComponentCatalogue c(podaci);
///   c.open();                     // modules listed, the first chosen
///   c.setModule("Placanje");
///   c.insert();                   // Modul and broj filled
/// @endcode
///
/// The table window's access administration edits the catalogue through it.
///
/// Errors: database errors reach the caller as db::DbError.
class ComponentCatalogue {
public:
    explicit ComponentCatalogue(shell::TPodaciF& podaci);

    /// Opens the catalogue, lists the modules ("select distinct modul from
    /// kompon") and chooses the first.
    void open();
    QStringList modules() const { return modules_; }
    /// Shows the rows of one module and makes its first row current.
    void setModule(const QString& module);
    QString module() const { return module_; }
    /// A new row of the chosen module, numbered after the module's last.
    void insert();

private:
    shell::TPodaciF& podaci_;
    QStringList modules_;
    QString module_;
};

} // namespace admin
