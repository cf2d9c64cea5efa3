#pragma once

#include "codelists/EditorContext.h"
#include "codelists/PersonChecks.h"
#include "codelists/Univer1.h"

#include "platform/db/Dataset.h"
#include "platform/ui/DatasetModel.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

namespace edition {
class Policy;
}
namespace shell {
class Settings;
class TFilterF;
class TGlavnaF;
class TPodaciF;
} // namespace shell
namespace ui {
class DbLineEdit;
class TJRDBCheckBoxMySQL;
} // namespace ui

namespace codelists {

/// What a picker over an empty list says: the list, and how a row is added
/// in place and brought back to the form; for the indirect users and the
/// project codes also what a user without any of them enters (the code
/// that stands for none).
QString EmptyPickerHint(const QString& listTitle);

/// Shows `hint` (with EmptyPickerHint of `listTitle`) when `picker` is set and
/// `list` holds no row, hides it otherwise.
void ShowEmptyPickerHint(QLabel* hint, bool picker, const db::Dataset* list, const QString& listTitle);


/// How a code-list command or a lookup button sets up the editor before it
/// is shown (see TUniver1F::configure).
struct Univer1Setup {
    QString page = QStringLiteral("2");  ///< caption of the record page
    QString list;            ///< component name of the list's dataset in the data module
    db::Dataset* dataset = nullptr; ///< or the dataset itself (another data module's)
    bool refresh = true;     ///< RefreshIfStale on the list first
    QString filter;          ///< its row filter (used when the list is closed)
    QStringList searchColumns; ///< items of ComboBox1
    int searchIndex = 0;
    /// What page 2 shows besides the codes: "" nothing (short name
    /// hidden), "short" `SrkNaziv`, "bank", "payee", "payeeAccount",
    /// "accounts", "pio", "state", "evidence", "costKinds".
    QString extras;
    bool analyticOnlyBox = false; ///< CheckBox1 shown (account lists)
    bool applySearch = false;     ///< Edit1Change at once (account lists)
    QString initialSearchText;
    bool sizeable = false;
    int helpContext = 0;
};

/// The universal code-list editor: one window class that shows, edits and
/// picks from the code lists. Which list it shows is decided by its caller;
/// the caption is the list title and every command dispatches on it (the
/// whole title, case-sensitive: "Kontni plan " with a trailing blank is
/// another list).
///
/// As an editor it is an MDI child opened by a code-list command
/// (OpenUniver1Editor); as a picker a caller creates it, sets
/// `TransferMode`, shows it modally (execPicker) and reads the `Chosen…`
/// results after OK.
///
/// The form owns no data: every read and write goes through the list's
/// dataset (`UniverSource`) and its own event handlers. Messages go through
/// the prompt seam. Commands of other parts of the program (printing, user
/// rights, person checks, the account scheme, the plan's selection dialog)
/// are hooks that the program connects.
///
/// @code
///   auto* f = codelists::OpenUniver1Editor(window, podaci, u"Popis banaka"_s);
///   Univer1Setup s;
///   s.list = u"banke"_s, s.filter = u"Status='Banke'"_s, s.extras = u"bank"_s;
///   s.searchColumns = {u"Sifra"_s, u"Naziv"_s};
///   f->configure(s);
/// @endcode
///
/// Ownership: editors belong to their MDI window; a picker to its caller.
/// The data module and the policy must outlive the form.
class TUniver1F : public QDialog {
    Q_OBJECT
public:
    TUniver1F(shell::TPodaciF& podaci, const edition::Policy& policy, const QString& title,
              QWidget* parent = nullptr);
    ~TUniver1F() override;

    shell::TPodaciF& podaci() const { return podaci_; }
    const Univer1Edition& edition() const { return edition_; }
    /// The list title (the caption).
    QString title() const { return windowTitle(); }
    /// Shown in a picker over an empty list: which list it is and how a row
    /// is added there, so that the user fills it in place.
    QLabel* EmptyHint = nullptr;

    // --- configuration -------------------------------------------------------------

    /// Applies a whole setup: page, list (refreshed with its filter), bound
    /// controls, extras of page 2, search columns, and the first search.
    void configure(const Univer1Setup& setup);
    /// Shows the record page with that caption; false when the edition has none.
    bool setPage(const QString& caption);
    QString page() const { return page_; }
    /// Makes `dataset` the list (`UniverSource`) and binds every data control
    /// of every page to it.
    void setList(db::Dataset* dataset);
    db::Dataset* list() const { return list_.data(); }
    /// Items of ComboBox1 and the selected one.
    void setSearchColumns(const QStringList& columns, int selected = 0);
    /// Shows and labels the extras of page 2 (Univer1Setup::extras).
    void applyExtras(const QString& extras);
    /// The list shows the columns its card (the current page) shows, headed
    /// by the card's labels, not the columns of the other lists kept in its
    /// table. configure() calls it; an opener that changes the card's boxes
    /// or labels afterwards calls it again.
    void showCardColumns();
    /// Makes the form a picker: the mode, "Prenos" shown under "Obriši".
    void setTransferMode(const QString& mode);
    /// Disables "Novi", "Izmeni", "Prihvati", "Obriši" and "Odustani"
    /// (read-only views and query lists).
    void disableEditing();
    /// The read-only view "Popis analitika": editing disabled, the kind and
    /// the list filter last used in this run restored, the record tab hidden.
    void showAnalyticsView();
    /// Shows the picker modally through the prompt seam (form "TUniver1F");
    /// returns its result (QDialog::Accepted after "Prenos").
    int execPicker();

    // Public fields of the form.
    QString InitialSearchText;
    QString TransferMode;
    QString ChosenKey, ChosenValue2, ChosenValue3, ChosenValue4, ChosenValue5;
    double ChosenAmount1 = 0, ChosenAmount2 = 0, ChosenAmount3 = 0;
    int ChosenFlag = 0;
    bool ForeignPayEmployees = false;
    QString BaseCaption, BaseFilter;

    // --- commands ---------------------------------------------------------------------

    /// The cost categories' hint of what "Porez" means (`taxed`: ticked).
    void showCategoryTaxHint(bool taxed);
    /// The boxes of `page` that show another list's value a picker writes
    /// (a constant payee's payment code) take typing the same way.
    void wireLookupWriters(const QString& page);
    /// Puts the focus on the first box of the page shown that takes a value.
    void focusFirstField();
    void BitBtn1Click(); ///< "Novi"
    void BitBtn2Click(); ///< "Izmeni"
    bool BitBtn3Click(); ///< "Prihvati": true when the record was saved
    void BitBtn4Click(); ///< "Obriši"
    void BitBtn5Click(); ///< "Odustani"
    /// "Prenos": copies the current row by the mode; true when the mode is
    /// known (the picker closes with OK unless a record is being edited).
    bool BitBtn8Click();
    void DBGrid1DblClick();
    /// Rebuilds and applies the search filter for the title.
    void Edit1Change();
    void ComboBox1Change();
    void ComboBox2Change();
    /// The window became active: "Kontni plan" takes InitialSearchText.
    void FormActivate();
    void refreshExecute(); ///< F12
    void OrderExecute();   ///< Ctrl+O
    void shemaExecute();   ///< Ctrl+S, "Kontni plan" only
    /// A click on a grid column title: the column filter dialog. The caption
    /// stays the list title; the filter's description shows in Label16.
    void DBGrid1TitleClick(int column);
    /// A lookup button of a record page by its handler name
    /// ("Frame201buttonBankaClick"); false when the page has no such button.
    bool runLookup(const QString& handler);
    /// "Odaberi programske aktivnosti i projekte" / "Dodaj programsku
    /// aktivnost ili projekat" of the plan page.
    void cxButton1Click();
    void cxButton2Click();

    /// Whether the list's dataset is inserting or editing.
    bool editing() const;
    /// Whether the captions of "Odustani" and "Prihvati" are red (a refused close).
    bool captionsRed() const { return captionsRed_; }

    // --- hooks the program connects ----------------------------------------------------

    /// Finds a dataset named by a picker mode ("FaktDM.NezakljAv"); the
    /// default takes the list shown when a mode of another data module names
    /// it, else the data module's dataset of that component name. A mode
    /// whose dataset is found nowhere reads the list shown.
    std::function<db::Dataset*(const QString& module, const QString& name)> findDataset;
    /// The person and direct-user checks of "Prihvati"; true passes.
    std::function<bool(TUniver1F&)> validatePersonRecord;
    /// The same checks answering the refusal unshown, for a save that shows
    /// it only once the persons' lock is released.
    std::function<PersonRefusal(TUniver1F&)> personRefusal;
    /// Leaving the main-code edit of page 2 (DBEdit1Exit).
    std::function<void(TUniver1F&)> codeFieldExit;
    std::function<void(TUniver1F&)> userRights;     ///< Button1 "Prava pristupa"
    std::function<void(TUniver1F&)> changePassword; ///< Button2 "Promena šifre"
    std::function<void(TUniver1F&)> roleRights;     ///< BitBtn7 "Definisi dozvole po roli"
    std::function<void(TUniver1F&)> printList;      ///< F10 "Ispis sifarnika"
    std::function<void(TUniver1F&)> exportExcel;    ///< Ctrl+E
    std::function<void(TUniver1F&)> personContractPayments; ///< Ctrl+I "IzvUg"
    /// The account scheme (caption "Shema") of the current account.
    std::function<void(const QString& konto, const QString& naziv)> showScheme;
    /// The plan's selection dialog: the offered rows, whether they may be
    /// saved; it writes the ticked rows as lines of plan `planRecord`.
    std::function<void(const std::vector<PlanLineChoice>& rows, bool readOnly, qint64 planRecord)> choosePlanLines;
    /// Creates the picker of a lookup button (tests replace it).
    std::function<std::unique_ptr<TUniver1F>(const QString& title)> createPicker;
    /// The column filter dialog shared by the list windows; none: no filter.
    shell::TFilterF* filterDialog = nullptr;
    /// Where Ctrl+O keeps the sort order; none: the command does nothing.
    shell::Settings* settings = nullptr;
    /// The memory of the analytics list (the data module's EditorContext).
    AnalyticsMemory* analytics = nullptr;

    // --- components (named as the form names them) ----------------------------------------

    QWidget* Panel3 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* BitBtn1 = nullptr; ///< "Novi"
    QPushButton* BitBtn2 = nullptr; ///< "Izmeni"
    QPushButton* BitBtn3 = nullptr; ///< "Prihvati"
    QPushButton* BitBtn4 = nullptr; ///< "Obriši"
    QPushButton* BitBtn5 = nullptr; ///< "Odustani"
    QPushButton* BitBtn6 = nullptr; ///< "Povratak"
    QPushButton* BitBtn8 = nullptr; ///< "Prenos"
    QWidget* DBNavigator1 = nullptr;
    QWidget* Panel2 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLineEdit* ElEdit1 = nullptr;
    QLabel* Label16 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* refresh = nullptr;
    QAction* Order = nullptr;
    QAction* shema = nullptr;
    QAction* ispis = nullptr;
    QAction* ExpExcel = nullptr;
    QAction* Action1 = nullptr;

    /// A record page by caption; null when the edition has none.
    QWidget* notebookPage(const QString& caption) const;
    /// A control of a page by name ("Frame201", "Naziv"); null when none.
    template <class T = QWidget> T* control(const QString& page, const QString& name) const
    {
        QWidget* p = notebookPage(page);
        return p ? p->findChild<T*>(name) : nullptr;
    }
    /// Page 2's generic edits.
    ui::DbLineEdit* DBEdit(int n) const;
    QLabel* pageLabel(const QString& name) const; ///< a label of page 2 by name

public Q_SLOTS:
    void reject() override;
    /// "Prenos" closes with OK only when no record is being edited.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// Writes a lookup button's result into the list's field; a looked-up
    /// field is written into the row of its list that it shows.
    void writeTarget(const QString& target, const QString& value);

    void buildSearchBar();
    void buildButtons();
    void buildGrid();
    void buildPages();
    void buildActions();
    QWidget* buildPage2();
    QWidget* buildPage3();
    QWidget* buildPlanPage();
    void stateChanged();
    void dataChanged();
    void syncCodeEdits();
    void setBusy(bool busy);
    void applyFilter(db::Dataset& ds, const QString& filter);
    bool planFieldsFilled();
    void planLines(bool add);
    db::Dataset* datasetOf(const QString& qualified);
    void afterClose();
    void runSafely(const std::function<void()>& command);

    shell::TPodaciF& podaci_;
    Univer1Edition edition_;
    QPointer<db::Dataset> list_;
    QMetaObject::Connection listScrolled_; // the grid following the list
    QPointer<ui::DatasetModel> model_;
    QHash<QString, QWidget*> pages_;
    QString page_;
    bool captionsRed_ = false;
    bool editingDisabled_ = false; // disableEditing(): "Novi" stays off
    bool closed_ = false;
};

/// Opens (or brings forward) the editor window of a list title in the main
/// window's MDI area and returns it for configuration.
TUniver1F* OpenUniver1Editor(shell::TGlavnaF& window, shell::TPodaciF& podaci, const QString& title);

} // namespace codelists
