#pragma once

#include "budget/Availability.h"
#include "platform/core/Edition.h"
#include "platform/report/PageDocument.h"
#include "requests/data/BudgetChecks.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;

namespace admin {
class ComponentCatalogue;
}
namespace db {
class Dataset;
}
namespace shell {
class TOdDoF;
class TPodaciF;
}
namespace ui {
class DatasetModel;
class DbNavigator;
}

namespace budget {

/// The general table window: a grid over whatever dataset the opener binds,
/// with a top panel of buttons that only some uses show. What it does is
/// chosen by its caption, which the opener sets: the first entry of
/// appropriations and quotas ("Unos prvobitne aproprijacije", "Unos
/// prvobitne kvote"), where initial amounts are typed in the grid; the
/// deletion of budget lines (task "brisanje_aproprijacije"); account
/// re-posting ("Preknjizavanje konta"); the year-closing lists (a closing
/// code set); the access administration ("Administracija pristupa modulima
/// i menijima"); pickers that return a value of the double-clicked row
/// ("Zahtev...", "Knjizenja...", "Prikaz obracuna naknada troskova za javni
/// prevoz", "& " journals, "Pretraga ugovora", "Pretraga deviznih"); grid
/// editing of request lines ("@ "); and plain viewers.
///
/// The window is an MDI child or, for dialogs, a plain window shown
/// modally; it never owns the dataset it shows.
class TTabelaF : public QWidget {
    Q_OBJECT
public:
    TTabelaF(shell::TPodaciF& podaci, QWidget* parent = nullptr);
    ~TTabelaF() override;

    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr; ///< hidden unless the opener shows it
    QTableView* DBGrid1 = nullptr;
    QLabel* Label1 = nullptr;  ///< "Status:", hidden
    ui::DbNavigator* DBNavigator1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button1 = nullptr; ///< "Kreiraj"
    QPushButton* Button2 = nullptr; ///< "Obriši"
    QPushButton* Button3 = nullptr; ///< "Ispis"
    QPushButton* ButtonPovratak = nullptr; ///< "Povratak": closes the window; hidden unless the opener shows it
    QLabel* LabelHint = nullptr; ///< what the window does, above its buttons; hidden unless the opener says it
    QCheckBox* CheckBox1 = nullptr; ///< "po programskim aktivnostima"
    /// The pair list's editing buttons of the re-posting (insert, post,
    /// cancel, delete).
    QWidget* EditButtons = nullptr;
    QAction* Ispis = nullptr; ///< F10

    /// The caption a column-title click starts from.
    QString BaseCaption;
    /// The base filter the column filter dialog starts from.
    QString BaseFilter;
    /// Pickers "Zahtev..." / "Knjizenja...": 0 returns the request number,
    /// 1 the posting number.
    int PickKind = 0;
    /// What a picker returns from the double-clicked row.
    QVariant PickedValue;
    /// Year-closing lists: the journal's document code and book.
    QString ClosingDocumentCode;
    QString ClosingBook;
    /// The edition of the program (the closing rules and the pickers).
    core::Edition Edition = core::Edition::ProgramBudget;
    /// Access administration: the component catalogue the window edits.
    std::unique_ptr<admin::ComponentCatalogue> Catalogue;
    /// "brisanje_aproprijacije" for the deletion of budget lines.
    QString WindowTask;
    /// The budget line whose frame the first-entry window shows.
    requests::BudgetCodes BudgetLine;

    /// Binds the grid to `dataset` (not owned); `editable` lets the user type
    /// into the columns that are not read-only.
    void setDataSource(db::Dataset* dataset, bool editable = false);
    db::Dataset* dataSource() const;

    /// Makes this window the one the request windows show their tables in
    /// (requests::SetTableWindowOpener); installed at start-up.
    static void InstallAsRequestTableWindow();

    /// Whether the caption selects the first entry of appropriations / quotas.
    bool isAppropriationEntry() const;
    bool isQuotaEntry() const;

    /// The re-posting's status: label, buttons, grid and navigator.
    void ShowRepostingStatus();
    /// "Kreiraj" / "Obriši" / "Ispis" of the window's use.
    void Button1Click();
    void Button2Click();
    void Button3Click();

    /// Double click on a row: what the caption's use does with the row
    /// (pickers return a value and close, "@" windows open the picker of the
    /// selected column, the re-posting picks the new account).
    void DBGrid1DblClick();
    /// Ctrl+E "Odustani": cancels the edit of the bound table.
    void ZahtOdustaniExecute();
    /// Insert "Nova stavka": posts a pending edit (stops when that fails) and
    /// inserts a row.
    void ZahtInsExecute();
    /// Ctrl+F: the column filter dialog, only in the window "Zahtevi".
    void FilterExecute();
    /// A click on a column title: the column filter dialog from BaseCaption.
    void TitleClick(int column);
    QAction* ZahtOdustani = nullptr; ///< Ctrl+E
    QAction* ZahtIns = nullptr;      ///< Insert
    QAction* Filter = nullptr;       ///< Ctrl+F
    QMenu* PopupMenu1 = nullptr;     ///< "Odustani", "Nova stavka"

    /// The module combo of the access administration: shows the chosen
    /// module's components.
    void ComboBox1Change();

    shell::TPodaciF& podaci() const { return podaci_; }
    /// The availability reports of the first-entry windows (popup menus):
    /// each asks its month or source, computes what is still available for
    /// the account of the current row and shows the history in a report
    /// window (ReportWindow) captioned with the amount. Nothing in a window
    /// of another use.
    void KvSviZahteviExecute();
    void KvOdobreniZahteviExecute();
    void AprSviZahteviExecute();
    /// "Zahtevi Istorija (svi zahtevi)": asks a date range and shows every
    /// request and ledger line of the current row's account in it, with
    /// their total in the caption.
    void KvIzvrsenjeZahtExecute();
    /// "Zbirni pregled raspolozivih kvota": the month's summary of the quotas
    /// of the window's functional classification.
    void RaspolKvotaZbirnoExecute();
    /// The report window opened last (freed with this window or when closed).
    QPointer<TTabelaF> ReportWindow;
    QMenu* PopupMenu2 = nullptr; ///< quota reports
    QMenu* PopupMenu3 = nullptr; ///< appropriation report

    /// F10: the printout of what the window shows, chosen by its caption:
    /// the frame of a first-entry window, the rows of a history window with
    /// their running balance (the request history with its amount only), the
    /// monthly quota summary; nothing in other uses.
    void IspisExecute();
    /// The laid-out printout of F10; nothing for a window that prints nothing.
    std::optional<report::PageDocument> Printout();

protected:
    void closeEvent(class QCloseEvent* event) override;
    void keyPressEvent(class QKeyEvent* event) override;

private:
    void installModes();
    /// The step of the caption's use before the window closes; false keeps
    /// it open.
    bool closeMode();
    void quotaReport(bool approvedOnly);
    bool isReposting() const;
    /// An availability request of `kind` for the account of the current row
    /// of the window's budget line.
    AvailabilityRequest requestOf(AvailabilityRequest::Kind kind) const;
    /// A history report window over `sql` named `name`; `requestHistory`:
    /// amounts count as use only (no plus column).
    void showReport(const QString& sql, const QString& caption, const QString& name, bool requestHistory = false);
    shell::TOdDoF& dateRangeDialog();

    shell::TPodaciF& podaci_;
    ui::DatasetModel* model_ = nullptr;
    QPointer<db::Dataset> dataset_;
};

/// Shows `form` as a modal dialog (form "TTabelaF" of the prompt seam),
/// centred, `width` × `height`, captioned `caption`; Escape closes it, as it
/// closes a dialog. The window frees itself when closed, and is freed at
/// once when the prompter did not show it.
void ShowAsDialog(TTabelaF* form, const QString& caption, int width, int height);

} // namespace budget
