#pragma once

#include "platform/core/Edition.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace db {
class Dataset;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
}
namespace ui {
class DatasetModel;
}

namespace treasury {

/// The restitution view: the restitution items (the shared dataset
/// `tabRestitucijaStavke`) with their filters by state and the search, the
/// export panel that writes the files for ISIB, the posting panel, and the
/// grid's commands that undo an export or a posting of items.
///
/// The filters are the shared dataset's, so the last one set stays after
/// the view closes (the persons file writes the rows it leaves).
///
/// The window is an MDI child; the main window owns it.
class TRestitucijaF : public QWidget {
    Q_OBJECT
public:
    TRestitucijaF(shell::TPodaciF& podaci, core::Edition edition, QWidget* parent = nullptr);
    ~TRestitucijaF() override;

    /// Puts the export parameters back to their defaults: today's dates, file
    /// number 1, the configuration's source and sub-source; the search list
    /// on "Jmbg".
    void resetParameters();

    // Filter buttons and the search.
    void BitBtn5Click(); ///< items not exported; shows the export panel
    void BitBtn4Click(); ///< exported, not posted; shows the posting panel
    void BitBtn2Click(); ///< every item
    /// "Prikazi sve stavke" is offered while the list shows less than every item.
    void offerShowAll();
    void editFilterChange();
    void comboFilterChange();

    /// "Kreiraj XML fajl za ISIB".
    void BitBtn1Click();
    /// "Proknjizi".
    void BitBtn7Click();

    /// The grid's commands; `which` is the index of the entry (0 to 5).
    void ResetCommand(int which);

    QComboBox* comboFilter = nullptr;
    QLineEdit* editFilter = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QWidget* PanelKnjizenje = nullptr;
    QPushButton* BitBtn7 = nullptr;
    QWidget* PanelEksport = nullptr;
    QLineEdit* cxMaskEdit1 = nullptr; ///< "Redni broj fajla u toku dana:"
    QDateEdit* cxDateEdit1 = nullptr; ///< INVOICE_DATE
    QDateEdit* cxDateEdit2 = nullptr; ///< DOC_DUE_DATE
    QDateEdit* cxDateEdit3 = nullptr; ///< EXPECTED_DATE
    QComboBox* cxLookupComboBox3 = nullptr; ///< source
    QComboBox* cxLookupComboBox4 = nullptr; ///< sub-source
    QPushButton* BitBtn1 = nullptr;
    QTableView* cxGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    void build();
    void setItemsFilter(const QString& filter);
    void fillSubSources();
    QString currentText(const QString& field) const;

    shell::TPodaciF& podaci_;
    core::Edition edition_;
    db::Dataset* items_ = nullptr;
    ui::DatasetModel* model_ = nullptr;
};

/// The configuration of the restitution module: one edit or list per
/// column of the single row of `tabRestitucijaKonfig`, saved with "| Snimi".
class TRestitucijaKonfigF : public QWidget {
    Q_OBJECT
public:
    explicit TRestitucijaKonfigF(shell::TPodaciF& podaci, QWidget* parent = nullptr);
    ~TRestitucijaKonfigF() override;

    /// Reads the row into the controls (empty controls without a row).
    void load();
    /// "| Snimi": refuses a program activity together with a project;
    /// otherwise stores the controls (a new row when there is none).
    void SnimiClick();

    /// The control of a column (the edits are QLineEdit, the lists QComboBox).
    QWidget* control(const QString& column) const;
    QPushButton* Snimi = nullptr;

private:
    struct Control;
    void build();
    QString valueOf(const Control& c) const;
    void setValueOf(const Control& c, const QString& value);

    shell::TPodaciF& podaci_;
    std::vector<Control*> controls_;
};

/// Creates the two restitution datasets (items and configuration) with
/// the data module's commit convention and the items' column titles. Once
/// per data module.
void CreateRestitutionDatasets(shell::TPodaciF& podaci);

/// Puts the direct users' list on the active firm's direct user, as the
/// restitution windows expect it when they open.
void LocateActiveDirectUser(shell::TPodaciF& podaci);

/// The commands of the `Restitucija` menu.
void OpenRestitutionView(shell::TPodaciF& podaci, shell::TGlavnaF& window);
void OpenRestitutionConfig(shell::TPodaciF& podaci, shell::TGlavnaF& window);
/// "Izvoz fizickih lica u Isib (csv)": asks where, writes the persons file
/// of the items the shared dataset shows and reports success.
void WriteIsibPersonsFile(shell::TPodaciF& podaci);

} // namespace treasury
