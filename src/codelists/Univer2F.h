#pragma once

#include "platform/db/Dataset.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QToolButton;

namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell
namespace ui {
class DbLineEdit;
}

namespace codelists {

class ClassificationPickers;

/// How the editor shows one master-detail list: the caption it dispatches on,
/// the record page, the master (`GoreS`) and detail (`UniverSource`) datasets
/// of the data module with the filters they are made current with, and the
/// field names offered by the two search choosers.
struct Univer2List {
    QString caption;
    QString page;            ///< "0", "1", "Obustave"; empty: no record page
    QString master;          ///< component name of the master dataset
    QString masterFilter;    ///< its filter for RefreshIfStale
    QString detail;          ///< component name of the detail dataset
    QString detailFilter;    ///< its filter for RefreshIfStale
    QStringList masterColumns; ///< items of ComboBox2
    QStringList detailColumns; ///< items of ComboBox1
    bool applyMasterSearch = false; ///< Edit2Change once configured
};

/// The lists the editor knows, by caption; null for an unknown caption.
const Univer2List* FindUniver2List(const QString& caption);
/// All of them, in menu order.
const std::vector<Univer2List>& Univer2Lists();

/// The search filter of the editor's two search boxes: `base` alone for an
/// empty text, otherwise base + " and (" + field + " like '" + text + "*')"
/// (without a base: " (" + field + " like '" + text + "*')"). The text goes
/// in as a literal of the filter syntax, so a quote typed by the user stays
/// part of the text.
QString SearchBoxFilter(const QString& base, const QString& field, const QString& text);

/// What the code-list print form shows for the editor's list (F10): the
/// master label, the master's field, the detail's two fields and the title;
/// empty members keep the print form's design.
struct Univer2Print {
    QString masterLabel;
    QString masterField;
    QString detailField1;
    QString detailField2;
    QString title;
};
Univer2Print Univer2PrintSettings(const QString& caption);

/// What the window of the two-level list `caption` says of its two lists
/// (the programs above their functional classifications, a program's
/// classifications above their activities or projects) and where a new row
/// goes; empty for a list that needs no such word.
QString Univer2ListHint(const QString& caption);

/// The master-detail code-list editor: a master list above (`DBGrid2` on
/// `GoreS`) and the detail rows of its current row below (`DBGrid1` on
/// `UniverSource` on the tab "Tabelarni prikaz", the record editors of a
/// `Notebook1` page on the tab "Pojedinacni prikaz").
///
/// The editor knows its list only by its caption: every caption-specific
/// behaviour compares the caption with the list titles. It never opens a
/// list by itself; the opener configures it, normally with configure():
///
/// @code
///   auto* f = new codelists::TUniver2F(podaci);          // MDI child or picker
///   f->configure(*codelists::FindUniver2List(u"Popis podsifri izvora finansiranja"_s));
///   f->PickMode = u"PIF u stavke"_s;                    // a picker only:
///   f->makePicker();
///   if (ui::prompter().modalForm(u"TUniver2F"_s, [f] { return f->exec(); }) == QDialog::Accepted)
///       use(f->PickedCode, f->PickedMasterCode);
/// @endcode
///
/// Ownership: the editor keeps a reference to the data module (which must
/// outlive it) and does not own the datasets.
class TUniver2F : public QDialog {
    Q_OBJECT
public:
    explicit TUniver2F(shell::TPodaciF& podaci, QWidget* parent = nullptr);
    ~TUniver2F() override;

    shell::TPodaciF& podaci() const { return podaci_; }
    QString caption() const { return windowTitle(); }

    // --- configuration --------------------------------------------------
    /// The whole configuration of a list: caption, page, master and detail
    /// made current with RefreshIfChanged (the master first, the direct
    /// users positioned on the active firm's own), the data sources, the
    /// editors the list shows, the search choosers and, where the list asks
    /// for it, the master search. Throws std::invalid_argument when a
    /// dataset of the list is not registered in the data module.
    void configure(const Univer2List& list);
    /// The same with the datasets given (lists of other data modules).
    void configure(const Univer2List& list, db::Dataset* master, db::Dataset* detail);

    void setCaption(const QString& caption) { setWindowTitle(caption); }
    /// Shows a record page of Notebook1 ("0", "1", "Obustave").
    void setPage(const QString& page);
    QString page() const;
    /// Sets GoreS and UniverSource and rebinds the grids, the navigator and
    /// every editor; the detail's filter at this moment is kept as its own
    /// filter, which the detail search adds to.
    void setDataSources(db::Dataset* master, db::Dataset* detail);
    db::Dataset* GoreS() const { return master_; }
    db::Dataset* UniverSource() const { return detail_; }
    /// Fills both search choosers (first item selected).
    void setSearchColumns(const QStringList& master, const QStringList& detail);

    /// A record editor of a page by its field name (null when none).
    ui::DbLineEdit* editor(const QString& page, const QString& field) const;
    /// Binds an editor to another field of UniverSource.
    void bindEditor(const QString& page, const QString& field, const QString& dataField);
    /// Shows or hides an editor together with its label and picker button.
    void setEditorShown(const QString& page, const QString& field, bool shown);
    bool editorShown(const QString& page, const QString& field) const;
    void setEditorLabel(const QString& page, const QString& field, const QString& label);
    /// The label above the master grid ("Direktni korisnik:").
    void setMasterLabel(const QString& text);
    /// Shows or hides the tab "Pojedinacni prikaz".
    void setRecordTabVisible(bool visible);
    /// Gives the detail grid the popup menu PopupMenu1.
    void setDetailPopup(bool on);

    /// Makes the editor a modal picker: "Povratak" takes the height and top
    /// of "Obriši" and "Prenos" is shown. Set PickMode first.
    void makePicker();

    /// Opens the account list for an account of the record page; answers the
    /// picked account and its analytics kind, nullopt when cancelled. The
    /// opener wires it to the single-list editor.
    std::function<std::optional<std::pair<QString, QString>>()> accountPicker;
    /// Prints the list (F10) on the code-list print form; see Univer2PrintSettings.
    std::function<void(TUniver2F&)> print;
    /// The pickers of the detail grid's double click (account and analytics columns).
    ClassificationPickers* pickers = nullptr;

    // --- picker results -----------------------------------------------------
    QString PickMode;
    QString PickedCode;
    QString PickedMasterCode;
    QString PickedName;
    QString PickedMasterName;
    QString PickedExtra;

    // --- commands ---------------------------------------------------------------
    void Novi();
    void InsertRow();  ///< Ins
    void Izmeni();
    void Prihvati();   ///< also Ctrl+P
    void Obrisi();     ///< also Ctrl+Del
    void Odustani();   ///< also Ctrl+E
    /// "Prenos": fills the picked fields by PickMode and closes with OK; with
    /// another mode nothing happens. True when it closed.
    bool Prenos();
    void RefreshLists();      ///< F5
    void RefreshPositions();  ///< F12
    void Print();             ///< F10
    /// Master search: the filter of the caption's master list from Edit2.
    void Edit2Change();
    /// Detail search: the filter of the detail from Edit1.
    void Edit1Change();
    /// Leaving SifraGla of page "0"; false when the code was refused (the
    /// box gets the focus back).
    bool SifraGlaExit();
    /// The account button of page "1" for `target` ("Konto", "Konto3Dug",
    /// "Konto3Potr").
    void PickAccountInto(const QString& target);
    /// The double click on the detail grid, by the field of the focused column.
    void DetailDoubleClick(const QString& field);

    /// Whether the detail row is being inserted or edited.
    bool editing() const;

    // --- components -------------------------------------------------------------
    QWidget* Panel3 = nullptr;       ///< detail search
    QWidget* Panel4 = nullptr;       ///< master search
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* MasterLabel = nullptr;
    /// Shown in a picker whose list is empty (EmptyPickerHint).
    QLabel* EmptyHint = nullptr;
    /// What the two lists of a program-budget list are and where a row
    /// goes (Univer2ListHint); hidden for the other lists.
    QLabel* ListHint = nullptr;
    QLabel* FilterLabel = nullptr;
    QTableView* DBGrid2 = nullptr;   ///< master
    QTableView* DBGrid1 = nullptr;   ///< detail
    QTabWidget* PageControl1 = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    QWidget* DBNavigator1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  ///< "Novi"
    QPushButton* BitBtn2 = nullptr;  ///< "Izmeni"
    QPushButton* BitBtn3 = nullptr;  ///< "Prihvati"
    QPushButton* BitBtn4 = nullptr;  ///< "Obriši"
    QPushButton* BitBtn5 = nullptr;  ///< "Odustani"
    QPushButton* BitBtn6 = nullptr;  ///< "Povratak"
    QPushButton* BitBtn8 = nullptr;  ///< "Prenos"
    QMenu* PopupMenu1 = nullptr;
    /// The relation of a family member ("suprug/a", "dete"), page "1";
    /// shown and bound to `strOdnos` by the family list only.
    QComboBox* DBComboBox1 = nullptr;
    /// "Klasifikacija:" of a program's functional classification, page "0":
    /// the public classifications to pick from (the code and name come from
    /// there); shown by the program-budget list of classifications only.
    QComboBox* PublicClass = nullptr;

    /// Whether "Odustani" and "Prihvati" are painted red (a refused close).
    bool captionsRed() const { return captionsRed_; }

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct EditorRow {
        QWidget* row = nullptr;
        QLabel* label = nullptr;
        ui::DbLineEdit* edit = nullptr;
        QToolButton* button = nullptr;
        QString dataField;
    };
    /// A hidden row of `page` with a caption and a list box (`boxName`),
    /// placed at `at` (-1: after the rows so far); answers the box.
    QComboBox* addChoiceRow(const QString& page, const QString& rowName, const QString& caption,
                            const QString& boxName, int at = -1);
    EditorRow& addEditor(const QString& page, const QString& field, const QString& label, bool readOnly = false,
                         bool withButton = false);
    const EditorRow* row(const QString& page, const QString& field) const;
    /// The lists show their own columns: the lower one those of its card
    /// (when the list has one), the upper one its rows' code and name.
    void showCardColumns(bool card);
    void buildPages();
    QTableView* makeGrid(const QString& name);
    void bindGrid(QTableView* view, db::Dataset* dataset);
    void syncControls();
    void masterChanged();
    void showListEditors(const Univer2List& list);
    bool canClose();
    void paintCaptions();
    void showRelation();
    void showEmptyHint();
    void storeRelation(const QString& relation);
    void storePublicClass(int index);
    void leave();
    void closeFrame();

    shell::TPodaciF& podaci_;
    QPointer<db::Dataset> master_;
    QPointer<db::Dataset> detail_;
    QString detailOwnFilter_;
    QHash<QString, QWidget*> pages_;
    QHash<QString, EditorRow> editors_; // page + '/' + field
    QList<QMetaObject::Connection> links_;
    bool captionsRed_ = false;
};

/// Opens a list as an MDI child of the main window: brings forward the
/// editor of that caption (one window per caption) or creates one, and
/// configures it (again) as FindUniver2List(caption) says, under the
/// hourglass. Returns the editor. Throws std::invalid_argument for a caption
/// the editor does not know or a dataset that is not registered.
TUniver2F* OpenUniver2List(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& caption);

} // namespace codelists
