#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QPushButton;
class QTableView;

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace ui {
class DatasetModel;
class DbLineEdit;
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

/// The window "Administracija pristupa modulima i menijima": the module
/// combo on the top panel, the grid of the module's components and the
/// navigator (new, edit, save, cancel, delete) with the edits of a row.
class TAdminPristupF : public QWidget {
    Q_OBJECT
public:
    explicit TAdminPristupF(shell::TPodaciF& podaci, QWidget* parent = nullptr);

    ComponentCatalogue& work() { return work_; }

    QComboBox* ComboBox1 = nullptr;
    QTableView* DBGrid1 = nullptr;

private:

    shell::TPodaciF& podaci_;
    ComponentCatalogue work_;
    ui::DatasetModel* model_ = nullptr;
};

/// The command "Pristupi administrator": administrators only; opens the
/// window as the MDI child "Administracija pristupa modulima i menijima" at
/// the top left, 787 x 530.
void OpenComponentCatalogue(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace admin
