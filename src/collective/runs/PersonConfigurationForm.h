#pragma once

// The administration of the persons of the collective calculations
// (`TfrmBrenvik_UgZbirni_Konf`) and its person selection dialog
// (`TfrmBrenvik_UgZbirni_Izbor`).

#include "collective/runs/CollectivePersons.h"

#include <QDialog>
#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QTreeWidget;

namespace db {
class QueryDataset;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace collective {

/// The captions of the window: contract kinds, salary configurations and
/// bonuses share one; foreign-pay cost kinds have their own.
inline const QString kPersonConfigurationCaption = QStringLiteral("Konfigutracija zbirnog zahteva za plaćanje");
inline const QString kForeignPayConfigurationCaption = QStringLiteral("Konfigutracija deviznih zarada");

/// The selection dialog: the persons offered with a tick each ("Izaberi",
/// "Šifra", "Prezime", "Ime"); "| Snimi" stores the ticks
/// (SavePersonSelection) and closes, "| Odustani" closes. The standard
/// edition's pop-up ticks the selected rows, all rows or none.
class TfrmBrenvik_UgZbirni_Izbor : public QDialog {
    Q_OBJECT
public:
    TfrmBrenvik_UgZbirni_Izbor(db::Connection& c, PersonConfigKind kind, ConfigurationRow config,
                               std::vector<SelectablePerson> persons, QWidget* parent = nullptr);

    QLabel* Label18 = nullptr;       ///< "Izaberite lica"
    QTreeWidget* cxGrid4 = nullptr;  ///< the persons
    QPushButton* Label4 = nullptr;   ///< "| Snimi"
    QPushButton* Label5 = nullptr;   ///< "| Odustani"

    /// Ticks or clears row `row`.
    void tick(int row, bool on);
    /// "| Snimi": answers how many links changed.
    int Label4Click();

private:
    db::Connection& c_;
    PersonConfigKind kind_;
    ConfigurationRow config_;
    std::vector<SelectablePerson> persons_;
};

/// The administration window of one kind at a time (ConfigKind): the kind's
/// configuration rows in the combo, the persons linked to the chosen one in
/// a grid whose contract number, amount, deduction (and account and
/// sub-code where the kind has them) are edited in place and committed row
/// by row.
class TfrmBrenvik_UgZbirni_Konf : public QWidget {
    Q_OBJECT
public:
    TfrmBrenvik_UgZbirni_Konf(shell::TPodaciF& podaci, shell::TGlavnaF& window, QWidget* parent = nullptr);

    /// The kind as the opener set it (0, 1, 2, 11); another value leaves
    /// the window unconfigured.
    int ConfigKind = -1;

    QLabel* Label18 = nullptr;        ///< "Vrsta ugovora:" / "Vrsta troška:"
    QComboBox* cxComboBox1 = nullptr; ///< the configuration rows
    QPushButton* Label2 = nullptr;    ///< "Dodaj nova lica"
    QPushButton* Label3 = nullptr;    ///< "Obriši vezu svih lica sa izabranom vrstom …"
    QPushButton* Label19 = nullptr;   ///< "| Izlaz"
    QTableView* cxGrid3 = nullptr;    ///< the linked persons

    /// Configures the window for ConfigKind and chooses the combo's row.
    void SetupForKind();
    /// A configuration row chosen: the persons linked to it.
    void cxComboBox1PropertiesChange();
    /// "Dodaj nova lica": the selection dialog for the chosen row.
    void Label2Click();
    /// "Obriši vezu svih lica …" after the question.
    void Label3Click();
    /// "Obriši" of the grid's row `row`.
    void DeleteRowClick(int row);
    /// The rows the grid shows; null before a row is chosen.
    db::QueryDataset* persons() const { return persons_; }
    /// The chosen configuration row; nothing when none.
    const std::optional<ConfigurationRow>& selected() const { return selected_; }

private:
    std::optional<PersonConfigKind> kind() const;
    void showPersons();

    shell::TPodaciF& podaci_;
    shell::TGlavnaF& window_;
    std::optional<ConfigurationRow> selected_;
    db::QueryDataset* persons_ = nullptr;
};

/// Opens (or reconfigures) the window of `kind` from the main window.
TfrmBrenvik_UgZbirni_Konf* OpenPersonConfiguration(shell::TPodaciF& podaci, shell::TGlavnaF& window,
                                                   PersonConfigKind kind);

/// Connects "Administracija zbirnog obracuna" of the work-contract,
/// salary-principle and bonus menus (where the edition has them) and
/// "Administracija deviznih zarada".
void InstallPersonConfigurationCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace collective
