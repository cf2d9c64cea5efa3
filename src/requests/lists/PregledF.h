#pragma once

#include "requests/lists/ListContext.h"
#include "requests/lists/RequestListViews.h"

#include <QPointer>
#include <functional>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QTableView;

namespace db {
class Dataset;
}
namespace ui {
class DatasetModel;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace requests {

/// The request list window: the headers of one request kind in one view
/// (entry list, account-assignment list, posting or approval list, or a
/// draft list), with the search, the filter "svi nalozi", the legend and the
/// commands of the list.
///
/// The window knows nothing of kinds until its opener configures it
/// (OpenRequestList does): it binds the four sources, sets the view and
/// kind, and calls Edit1Change, which filters the headers by the caption.
/// Commands that other parts of the program carry out (posting, printing,
/// cloning, drafts) get a ListContext of the window.
///
/// Ownership: the window keeps references to the data module and the main
/// window (both outlive it) and does not own the datasets.
class TPregledF : public QWidget {
    Q_OBJECT
public:
    TPregledF(shell::TPodaciF& podaci, shell::TGlavnaF* window, QWidget* parent = nullptr);
    ~TPregledF() override;

    // --- set by the opener ----------------------------------------------------
    int ListView = 1;    ///< 1 entry (and draft) list, 2 account assignment, 3 posting or approval
    int RequestKind = 0; ///< 1 to 8
    bool Draft = false;  ///< a list of drafts (kinds 1, 2 and 5)
    /// Binds the grid to `header` and keeps the other three for the commands
    /// (null where the kind has none).
    void bind(db::Dataset* header, db::Dataset* lines, db::Dataset* splitIF, db::Dataset* splitEK);
    db::Dataset* GoreS() const { return gore_; }
    db::Dataset* DoleS() const { return dole_; }
    db::Dataset* PrilogVezaIFS() const { return vezaIF_; }
    db::Dataset* PrilogVezaEkS() const { return vezaEK_; }
    /// Runs `open` (making the lines and split rows current) once every
    /// header row has arrived: until then the connection is reading them, and
    /// a statement of the lines would wait for the whole list before its first
    /// screen shows. Commands of the list run it first when it is still due.
    void openDetailsAfterHeaders(std::function<void()> open);
    /// Runs what openDetailsAfterHeaders() left due, at once.
    void ensureDetails();
    /// The view's name column and its width in characters.
    void setNameColumn(const QString& field, int width);
    /// Shows and hides popup items as a view of the catalogue says.
    void applyPopup(const ListPopup& popup);

    /// Rebuilds the header filter from the caption, "svi nalozi", the search
    /// and the own-documents restriction, and goes to the first header. A
    /// filter the dataset refuses (letters for an amount) empties the search
    /// boxes and filters without a search.
    void Edit1Change();
    /// The header filter Edit1Change sets now (the opener opens a closed
    /// header dataset with it, so that the rows are read once).
    QString listFilter() const;
    /// The legend by view: "Zakljucan nalog" in the account-assignment
    /// lists, also "Iskontiran nalog" in the posting and approval lists.
    void ShowRequestLegend();
    /// What the commands of other parts get: kind, view, datasets, the
    /// selected rows.
    ListContext context() const;

    // --- commands -------------------------------------------------------------
    /// Ins: a new request in the entry form (entry lists only).
    void InsExecute();
    /// Ctrl+Del: delete (entry lists), undo of the assignment or the posting.
    void DelExecute();
    /// F12: headers and lines again, keeping the position.
    void RefreshExecute();
    /// Ctrl+O: the sort order of the headers.
    void OrderExecute();
    /// "Suma selektovanih zahteva".
    void SumExecute();
    /// Ctrl+T "Promeni status eksporta u trezor".
    void TrezorExecute();
    /// The double click on a header.
    void DBGrid1DblClick();

    // --- controls ---------------------------------------------------------------
    QTableView* DBGrid1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QWidget* Panel1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Label9 = nullptr;
    QWidget* Panel2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label2 = nullptr;
    QMenu* PopupMenu1 = nullptr;

    QAction* Ins = nullptr;
    QAction* Del = nullptr;
    QAction* Refresh = nullptr;
    QAction* Order = nullptr;
    QAction* Stampa = nullptr;
    QAction* IspisKnjObaveza = nullptr;
    QAction* IspisKnjZahtev = nullptr;
    QAction* Klon = nullptr;
    QAction* Eksport = nullptr;
    QAction* EksportSel = nullptr;
    QAction* Kreiraj = nullptr;  ///< "Kreiraj zahtev za placanje sa preuzetom obavezom"
    QAction* Obrisi = nullptr;   ///< "Obrisi zahtev za placanje"
    QAction* Trezor = nullptr;   ///< "Promeni status eksporta u trezor"
    QAction* Suma = nullptr;     ///< "Suma selektovanih zahteva"
    QAction* KlonSeparator = nullptr;
    QAction* KnjSeparator = nullptr;
    QAction* EksportSeparator = nullptr;

    /// The records of the selected headers, in the order they were selected.
    QList<qint64> selectedRecords() const;
    /// The grid rows selected, in the order they were selected.
    QList<int> selectedRows() const;
    /// The index of a header field among the dataset's fields; -1 when none.
    int fieldIndex(const QString& name) const;

private:
    void build();
    void buildActions();
    void ComboBox1Change();
    /// Runs a command that belongs to other views only where it applies.
    bool inEntryList() const { return ListView == 1; }
    void deleteRequest();

    shell::TPodaciF& podaci_;
    QPointer<shell::TGlavnaF> window_;
    // Guarded: the data module may destroy its datasets while the list is
    // still open (the program ending), and the grid's reset then calls back.
    QPointer<db::Dataset> gore_;
    QPointer<db::Dataset> dole_;
    QPointer<db::Dataset> vezaIF_;
    QPointer<db::Dataset> vezaEK_;
    ui::DatasetModel* model_ = nullptr;
    QString nameField_;
    int nameWidth_ = 0;
    bool filtering_ = false;
    std::function<void()> details_;
    class QTimer* detailsTimer_ = nullptr;
};

} // namespace requests
