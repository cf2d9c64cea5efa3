#pragma once

#include <QDialog>
#include <QMetaObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QListView;
class QPushButton;

namespace shell {
class TPodaciF;
}

namespace ui {
class DatasetModel;
}

namespace admin {

/// The work of the prohibitions editor over the data module's datasets:
/// `MyKorisnici` (the user whose rights are edited, its current row),
/// `MyKompon` (the component catalogue, the list of available prohibitions)
/// and `MyPPris` (the user's prohibitions, a detail of MyKorisnici).
///
/// The catalogue is shown by category: module buttons ("Pristup modulima")
/// or the menu items of one module ("Pristup menijima"); the user's
/// prohibitions are shown for the module of the current catalogue row.
/// Changes are posted row by row and stay in the catalogue connection's
/// transaction until finish() commits them; they take effect at the user's
/// next login.
///
/// @code
///   admin::Prohibitions p(podaci);
///   p.start();                              // "Pristup modulima"
///   p.forbidCurrent();
///   p.finish();
/// @endcode
///
/// Ownership: keeps a reference to the data module, which must outlive it.
/// Errors: database errors reach the caller as db::DbError.
class Prohibitions {
public:
    explicit Prohibitions(shell::TPodaciF& podaci);
    ~Prohibitions();
    Prohibitions(const Prohibitions&) = delete;
    Prohibitions& operator=(const Prohibitions&) = delete;

    static inline const QString kModules = QStringLiteral("Pristup modulima");
    static inline const QString kMenus = QStringLiteral("Pristup menijima");

    /// Opens what is closed and shows the module buttons.
    void start();
    /// Category change: module buttons, or the menu items of the first
    /// module (the module list is read anew from the catalogue).
    void setCategory(const QString& category);
    QString category() const { return category_; }
    /// The modules of the menu category: every module that a menu item of
    /// the catalogue names, in the order of its first row.
    QStringList modules() const { return modules_; }
    /// Module change under "Pristup menijima": that module's menu items.
    void setModule(const QString& module);
    QString module() const { return module_; }

    /// Forbids the current catalogue component, unless the user's list
    /// already holds a row of its name.
    void forbidCurrent();
    /// Forbids every component of the catalogue list, from the first.
    void forbidAll();
    /// Allows the current prohibition again (deletes it), when there is one.
    void allowCurrent();
    /// Allows every prohibition the user's list shows (its module only).
    void allowAll();
    /// "Povratak": releases the edit marks of the user's prohibition rows and
    /// commits the catalogue connection.
    void finish();

private:
    void followComponent();

    shell::TPodaciF& podaci_;
    QString category_;
    QString module_;
    QStringList modules_;
    QList<QMetaObject::Connection> links_;
};

/// The prohibitions editor: "Odredjivanje prava pristupa za korisnika:" with
/// the user's name, the category and module combos, the lists "Raspoložive
/// zabrane:" and "Izabrane zabrane:", four arrow buttons and "Povratak".
class TZabraF : public QDialog {
    Q_OBJECT
public:
    explicit TZabraF(shell::TPodaciF& podaci, QWidget* parent = nullptr);

    Prohibitions& work() { return work_; }

    QLabel* Label3 = nullptr;         ///< the user's name
    QComboBox* ComboBox1 = nullptr;   ///< category
    QComboBox* ComboBox2 = nullptr;   ///< module
    QListView* DBGrid1 = nullptr;     ///< available (MyKompon)
    QListView* DBGrid2 = nullptr;     ///< chosen (MyPPris)
    QPushButton* SpeedButton1 = nullptr; ///< forbid all
    QPushButton* SpeedButton2 = nullptr; ///< forbid one
    QPushButton* SpeedButton3 = nullptr; ///< allow one
    QPushButton* SpeedButton4 = nullptr; ///< allow all
    QPushButton* BitBtn6 = nullptr;      ///< "Povratak"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void categoryChanged();
    void fillModules();

    shell::TPodaciF& podaci_;
    Prohibitions work_;
    ui::DatasetModel* available_ = nullptr;
    ui::DatasetModel* chosen_ = nullptr;
    bool filling_ = false;
};

/// Shows the prohibitions editor for the current user row of MyKorisnici,
/// modally through the prompt seam as "TZabraF"; administrators only.
void ShowProhibitions(shell::TPodaciF& podaci);

} // namespace admin
