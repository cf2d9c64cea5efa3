#pragma once

#include "collective/reports/ReportSelectorState.h"

#include "platform/report/PageDocument.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
class TGlavnaF;
} // namespace shell
namespace ui {
class DatasetModel;
}

namespace collective {

/// The list beside the document list of page "0" (`DBGrid2`): the
/// work-contract sub-kinds, the salary-principle or the bonus
/// configurations.
enum class SubKindList { None, WorkContracts, SalaryPrinciple, Bonuses };

/// The report selector: an MDI child per title from which the user prints
/// the reports of contracts, payouts and compensations. Page "0" picks a
/// document from a list (with the sub-kind, insurance-status and branch
/// lists beside it), page "1" a period, a month or rows of a list. The
/// print buttons read the window into a SelectorState and run the
/// preparation the dispatch table gives for the title family.
///
/// Every list of the window is its own: searching or moving in one never
/// changes what another window shows.
class TIzvestajMavoF : public QWidget {
    Q_OBJECT
public:
    TIzvestajMavoF(shell::TPodaciF& podaci, shell::TGlavnaF* main, const QString& title, QWidget* parent = nullptr);
    ~TIzvestajMavoF() override;

    /// Opens the window of this title, or brings the open one forward.
    static TIzvestajMavoF* Open(shell::TGlavnaF& main, const QString& title);

    shell::TPodaciF& podaci() const { return *podaci_; }
    QString title() const { return title_; }

    /// Session of the entry: the report name and the contract kind.
    QString ContractReportName;
    QString ContractKind;
    /// The compensation kind of the entry ("prevoz", "put", "automobil" or
    /// "devizne"); each window keeps its own.
    QString CompensationKind;
    QString ScholarshipKind;

    /// Turns the notebook to page "0" or "1".
    void showPage(const QString& name);
    QString currentPage() const;

    /// Binds the document list of page "0" (`DBGrid1`) to a list of
    /// headers of `kind`, the sub-kind list beside it to `subKinds`, and
    /// positions it on `key` when that is listed. The window owns the lists.
    void showContractList(const QString& kind, SubKindList subKinds, qint64 key = 0);
    /// Binds the document list of page "0" to the foreign-pay calculations
    /// (`tabDevZarZagl`) and positions it on `key` when listed; with `lines`
    /// the chosen calculation's employee lines are shown beside it
    /// (`DBGrid2`).
    void showForeignPayList(bool lines, qint64 key = 0);
    /// Binds the document list of page "0" to the scholarship months of
    /// `kind` ("ucenik", "student", "sportista").
    void showScholarshipList(const QString& kind);
    /// Shows the insurance statuses (`Panel10`), only those of the
    /// collective return when `collectiveReturn`; with `branches` also the
    /// branch list (`Panel11`).
    void showStatusList(bool collectiveReturn, bool branches);
    /// Binds a list of the window's own to a grid (`DBGrid1`, `DBGrid3` or
    /// `DBGrid4`), showing `columns` (all when empty); the window owns it.
    void bindList(QTableView* grid, std::unique_ptr<db::Dataset> list, const QStringList& columns = {});

    /// The page "0" search (`Edit4` with `ComboBox2`): the contract list of
    /// the kind and sub-kind, narrowed to the typed calculation number (or
    /// cost rate) when one is typed.
    void applySearch();
    /// The page "1" search (`editFilter` with `comboFilter`): the persons of
    /// the certificate, or the permanent employees of the per-employee
    /// recapitulations, whose chosen column begins with the typed text.
    void applyPeriodSearch();
    /// The list bound before (bindList) narrowed to `filter` under its
    /// search: the persons of the standard certificate follow the basis.
    void narrowList(const db::Dataset* list, const QString& filter);
    /// Re-titles the report after the sub-kind changed and clears the search.
    void UpdateContractReportTitle();

    /// The OPJ-1 windows by month or day: the " - ispis" returns and the
    /// "Specifikacija OPJ-1 obrasca" of business trips, the private car and
    /// foreign per diems.
    bool opjWindow() const;
    /// Either date picker changed: a period recapitulation lists the kind's
    /// lines of the period its boxes choose, a treasury recapitulation the
    /// kind's calculations of the period; an OPJ-1 window by day lists the
    /// kind's finally calculated lines of the day of `DateTimePicker2` (of
    /// their OPJ date with "OPJ ručno"), by month nothing.
    void DateTimePicker1Change();
    /// "akontacije" or "obračuni" clicked: a period recapitulation lists
    /// the lines they choose (neither: "Morate čekirati barem jednu od
    /// mogućnosti(akontacije ili obračun ili oba dve)." and "obračuni"
    /// ticked again); an OPJ-1 window ("OPJ-1 obrazac na mesečnom nivou")
    /// switches to the month (the month list shown) or to the day ("datum
    /// obračuna:" shown) and lists its lines.
    void CheckBox3Click();
    /// The month chosen: an OPJ-1 window by month lists the kind's finally
    /// calculated lines of the month (of their OPJ month with "OPJ ručno").
    void ComboBox1Change();
    /// "OPJ ručno" clicked: the month's or the day's lines again.
    void CheckBox6Click();
    /// Gives the line grid of page "1" (`DBGrid3`) the popup menu of the OPJ
    /// marks (`PopupMenu1`) with their keys F2, F3 and F11.
    void attachOpjMenu();
    /// F2: the date of the OPJ-1 form asked, then the selected lines marked
    /// (lines already marked keep their date). Nothing without a selection.
    void OPJExecute();
    /// F11: the same for every line listed.
    void OPJSviExecute();
    /// F3: the marks taken off the selected lines.
    void OPJBrisiExecute();

    /// What the print buttons hand to the preparations.
    SelectorState state() const;
    /// A print button: the preparation of the dispatch table, if any.
    void run(SelectorAction action);

    /// The document of the last preview of this window.
    const report::PageDocument& lastPreview() const { return lastPreview_; }

    // Page "0".
    QStackedWidget* Notebook1 = nullptr;
    QWidget* Panel6 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QWidget* Panel8 = nullptr;
    QTableView* DBGrid2 = nullptr;
    QWidget* Panel10 = nullptr;
    QTableView* DBGrid5 = nullptr;
    QWidget* Panel11 = nullptr;
    QTableView* DBGrid6 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* Button3 = nullptr;
    // Page "1".
    QWidget* Panel1 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label7 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QWidget* Panel5 = nullptr;
    QComboBox* comboFilter = nullptr;
    QLineEdit* editFilter = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QTableView* DBGrid4 = nullptr;
    QTableView* DBGrid3 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    // Below the notebook.
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    // The OPJ marks of page "1" (attached by the OPJ-1 windows' entries).
    QMenu* PopupMenu1 = nullptr;
    QAction* OPJ = nullptr;      ///< "Promena statusa naknade (OPJ obrazac) - unos u PIO obrazac", F2
    QAction* OPJBrisi = nullptr; ///< "... - brisanje iz PIO obrasca", F3
    QAction* OPJSvi = nullptr;   ///< "... -  unos svih naknade sa ekrana u OPJ obrazac", F11

    /// The window's lists (null until an entry binds them).
    db::Dataset* documents() const { return documents_; }
    db::Dataset* subKinds() const { return subKinds_; }
    db::Dataset* statuses() const { return statuses_; }
    db::Dataset* branches() const { return branches_; }
    db::Dataset* periodList() const { return periodList_; }
    db::Dataset* employees() const { return employees_; }

private:
    void buildDocumentPage();
    void buildPeriodPage();
    /// The period handlers of page "1" and the OPJ marks' menu.
    void buildOpjControls();
    /// The condition of an OPJ-1 window's lines (filter syntax, also SQL):
    /// the kind's finally calculated lines of the month or the day.
    QString opjLinesCondition() const;
    void markOpj(bool everyLine);
    db::Dataset* own(std::unique_ptr<db::Dataset> list);
    void show(QTableView* grid, db::Dataset* list, const QStringList& columns = {});
    /// A table list of the window's own, open, shown in `grid`.
    db::Dataset* ownList(const QString& name, const QString& table, const QString& filter, const QString& sort,
                         QTableView* grid, const QStringList& columns);
    /// The base filter of the contract list: the kind and the current sub-kind.
    QString contractFilter() const;

    shell::TPodaciF* podaci_;
    shell::TGlavnaF* main_;
    QString title_;
    SubKindList subKindList_ = SubKindList::None;
    std::vector<std::unique_ptr<db::Dataset>> lists_;
    db::Dataset* documents_ = nullptr;
    db::Dataset* subKinds_ = nullptr;
    db::Dataset* statuses_ = nullptr;
    db::Dataset* branches_ = nullptr;
    db::Dataset* periodList_ = nullptr;
    db::Dataset* employees_ = nullptr;
    db::Dataset* foreignPayLines_ = nullptr;
    /// The filter each bound list had when it was bound: the base a search adds to.
    std::vector<std::pair<const db::Dataset*, QString>> baseFilters_;
    report::PageDocument lastPreview_;
};

} // namespace collective
