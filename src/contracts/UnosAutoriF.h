#pragma once

#include "platform/db/Dataset.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableView;

namespace shell {
class TGlavnaF;
class TPodaciF;
}
namespace ui {
class DatasetModel;
class DbLineEdit;
}

namespace contracts {

class TUnosAutoriF;

/// A captioned edit of `field` on a page of the document form, the caption
/// at (`row`, `column`) of `grid` and the edit after it; with `nameField`
/// also a read-only edit of the code's name `nameOffset` columns after the
/// caption. Object names are `objectPrefix` followed by the field. Returns
/// the edit and the name's edit (null without one).
std::pair<ui::DbLineEdit*, ui::DbLineEdit*> AddFieldEdit(QGridLayout* grid, int row, int column,
                                                         const QString& caption, const QString& field,
                                                         const QString& nameField, int nameOffset,
                                                         const QString& objectPrefix);

/// The "..." button beside a code on an entry page, which opens the code's
/// list ("Izbor iz šifarnika"); `name` is its component name, `parent` owns
/// it.
QPushButton* CodePickerButton(const QString& name, QWidget* parent);
/// The read-only box beside a code on an entry page that shows the code's
/// name; it takes no focus. `name` is its component name, `parent` owns it.
QLineEdit* CodeNameBox(const QString& name, QWidget* parent);

/// Colours the captions of a pair of buttons of a page red (or back): the
/// buttons that end an edit the window waits for.
void MarkRed(QPushButton* a, QPushButton* b, bool red);
/// Whether MarkRed coloured `button` red.
bool MarkedRed(const QPushButton* button);

/// The buttons of a page that end an entry: "Prihvati" and "Odustani" of
/// the header, "Novi", "Prihvati" and "Odustani" of the lines.
struct EntryButtons {
    QPushButton* headerAccept;
    QPushButton* headerCancel;
    QPushButton* lineNew;
    QPushButton* lineAccept;
    QPushButton* lineCancel;

    /// The buttons of a page that has them as members of these names.
    template <class Page>
    static EntryButtons of(const Page& page)
    {
        return {page.headerAccept, page.headerCancel, page.lineNew, page.lineAccept, page.lineCancel};
    }
};
/// "Prihvati" of the header once the page's own checks passed: the header
/// being entered is posted (with recovery); then its pair is no longer red,
/// the lines grid shows the document's lines from the first, and the form
/// goes over to the lines (browsing and the header's controls off, the
/// line's on). Returns whether the header was posted.
bool AcceptHeaderEntry(TUnosAutoriF& form, const EntryButtons& buttons);
/// "Odustani" of the header: the header's edit dropped, the pair no longer
/// red, the form browsing again with the header's and the line's controls
/// off.
void CancelHeaderEntry(TUnosAutoriF& form, const EntryButtons& buttons);
/// "Prihvati" of a line once the page's own checks passed: the line being
/// entered is posted (with recovery), "Novi" enabled again when it was, and
/// the pair no longer red.
void PostLineEntry(TUnosAutoriF& form, const EntryButtons& buttons);
/// "Odustani" of a line: "Novi" enabled, the line's edit dropped, the pair
/// no longer red.
void CancelLineEntry(TUnosAutoriF& form, const EntryButtons& buttons);
/// "Povratak" of the lines: while a line is being entered the window waits
/// for it (its pair turns red) and false is returned; otherwise the form
/// browses again, the header's and the line's controls off and the lines
/// grid hidden, and true is returned.
bool LeaveLineEntry(TUnosAutoriF& form, const EntryButtons& buttons);
/// Enables or disables the form's search row and button row, which wait
/// while the lines of a header are entered.
void EnableSearchAndButtons(TUnosAutoriF& form, bool enabled);

/// The delete of the document form's and its pages' "Obriši": an empty list
/// is refused (2011), otherwise the current row goes after Yes to 1006 (the
/// dataset's own guards apply).
void DeleteAfterQuestion(db::Dataset* dataset);

/// The row of a document line's commands on an entry page: "Novi", the
/// delete button captioned `deleteCaption`, "Prihvati", "Odustani" and
/// "Povratak" (`buttonNoviChild` … `buttonPovratakChild`) in `layout`,
/// which the caller finishes with what else the row holds.
struct LineCommandRow {
    QWidget* row = nullptr;
    QHBoxLayout* layout = nullptr;
    QPushButton* add = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* accept = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* back = nullptr;
};
LineCommandRow MakeLineCommandRow(QWidget* parent, const QString& deleteCaption);

/// The entry page `page` in a scroll area named `name` for the form's
/// notebook: on a small screen the page scrolls, its boxes never shrink.
/// `pinned` (the page's own buttons), when given, stays beneath the scroll
/// area, in sight however the page is scrolled or the window sized.
QWidget* ScrolledEntryPage(TUnosAutoriF& form, const QString& name, QWidget* page, QWidget* pinned = nullptr);

/// What one caption of the document form brings: its entry page, the data
/// it shows and the reactions of the shared buttons. The form owns its mode
/// and asks it at every command; a mode never outlives its form.
///
/// @code
///   auto* form = new contracts::TUnosAutoriF(podaci, window, std::make_unique<MyMode>());
/// @endcode
class DocumentMode {
public:
    virtual ~DocumentMode() = default;

    /// The entry page of "Pojedinacni prikaz"; the form takes ownership.
    /// Called once, when the form is made.
    virtual QWidget* createPage(TUnosAutoriF& form) = 0;
    /// Binds the data sources, fills the search choices and shows or hides
    /// panels and tabs: called when the window is opened and again each time
    /// its command is chosen while it is open.
    virtual void configure(TUnosAutoriF& form) = 0;

    /// "Novi": a new header.
    virtual void Novi(TUnosAutoriF& form) = 0;
    /// "Izmeni": the current header in edit (the form has switched the
    /// controls and shown the entry page already).
    virtual void Izmeni(TUnosAutoriF& form);
    /// "Obriši": the current header deleted after the mode's checks.
    virtual void Obrisi(TUnosAutoriF& form) = 0;
    /// The Insert key: "Novi" of the window (whether or not its button is
    /// enabled), refused with a message while a header or a line is being
    /// edited.
    virtual void InsertHeader(TUnosAutoriF& form);
    /// Ctrl+F: the mode's search; nothing by default.
    virtual void Find(TUnosAutoriF&) {}
    /// Ctrl+U: the mode's copy into the current line; nothing by default.
    virtual void CopyIntoLine(TUnosAutoriF&) {}
    /// F10: the mode's print; nothing by default.
    virtual void Print(TUnosAutoriF&) {}
    /// The search text, the search kind or the document kind changed
    /// (`source`: the control that changed).
    virtual void FilterChanged(TUnosAutoriF&, QObject* /*source*/) {}
    /// The picture of the window was clicked.
    virtual void PictureClicked(TUnosAutoriF&) {}
    /// The current row of the side panel's list changed.
    virtual void SubKindChanged(TUnosAutoriF&) {}

    /// The three switches of the entry controls (see TUnosAutoriF).
    virtual void EnableBrowseControls(TUnosAutoriF&, bool) {}
    virtual void EnableHeaderEditing(TUnosAutoriF&, bool) {}
    virtual void EnableItemEditing(TUnosAutoriF&, bool) {}

    /// Whether the list tab and the search row follow the editing state
    /// (hidden and disabled while a header or a line is edited).
    virtual bool otherPagesFollowEditing() const { return true; }
    /// The line source's editing state changed (`free`: not editing); called
    /// after the form has shown or hidden its other pages.
    virtual void LineStateChanged(TUnosAutoriF&, bool /*free*/) {}
    /// The header source's editing state changed (likewise after the pages).
    virtual void HeaderStateChanged(TUnosAutoriF&, bool /*editing*/) {}

    /// Closing was refused because the header (`header`) or a line is being
    /// edited: the mode marks the buttons that end the edit.
    virtual void MarkUnfinished(TUnosAutoriF&, bool /*header*/) {}
    /// The window closes: the mode resets what it keeps in the form.
    virtual void Closing(TUnosAutoriF&) {}

    /// The entry page's buttons of the header ("Prihvati", "Odustani") and
    /// of the lines ("Nova", "Obriši", "Prihvati", "Odustani", "Povratak").
    virtual void HeaderAccept(TUnosAutoriF&) {}
    virtual void HeaderCancel(TUnosAutoriF&) {}
    virtual void LineNew(TUnosAutoriF&) {}
    virtual void LineDelete(TUnosAutoriF&) {}
    virtual void LineAccept(TUnosAutoriF&) {}
    virtual void LineCancel(TUnosAutoriF&) {}
    virtual void LineBack(TUnosAutoriF&) {}

protected:
    /// Connects a page's seven entry buttons (members of `frame` named as the
    /// handlers) to the handlers above, each run with its errors shown.
    template <class Frame>
    void wireEntryButtons(TUnosAutoriF& form, Frame& frame)
    {
        connectEntryButton(form, frame.headerAccept, &DocumentMode::HeaderAccept);
        connectEntryButton(form, frame.headerCancel, &DocumentMode::HeaderCancel);
        connectEntryButton(form, frame.lineNew, &DocumentMode::LineNew);
        connectEntryButton(form, frame.lineDelete, &DocumentMode::LineDelete);
        connectEntryButton(form, frame.lineAccept, &DocumentMode::LineAccept);
        connectEntryButton(form, frame.lineCancel, &DocumentMode::LineCancel);
        connectEntryButton(form, frame.lineBack, &DocumentMode::LineBack);
    }

private:
    void connectEntryButton(TUnosAutoriF& form, QPushButton* button, void (DocumentMode::*handler)(TUnosAutoriF&));
};

/// The document form shared by the contract calculations, the compensation
/// advances, the foreign-currency salaries and the journals of both books:
/// one MDI child per caption, the caption's mode (DocumentMode) supplying
/// the entry page and the reactions of the shared buttons.
///
/// Layout: the search row `Panel2` ("Trazi:", the search kind `comboFilter`,
/// the search text `editFilter`, in its place the document kind
/// `ComboBox2`, and `ElEdit1` showing the chosen kind); the button row
/// `Panel1` ("Novi", "Izmeni", "Obriši", "Povratak" and a navigator over the
/// headers); the header chooser `Panel9` (hidden unless a mode shows it);
/// the tabs `PageControl1`: "Tabelarni prikaz" (`gridMaster` with the
/// headers, `gridChild` below it, hidden unless a mode shows it) and
/// "Pojedinacni prikaz" (the notebook `NotebookPolja` with the mode's page).
///
/// The header source `goreS` and the line source `UniverDS` are datasets of
/// the data module that the mode binds; the form does not own them. The
/// window refuses to close while either is being edited (the mode marks the
/// buttons that end the edit); closing never posts or cancels.
class TUnosAutoriF : public QWidget {
    Q_OBJECT
public:
    TUnosAutoriF(shell::TPodaciF& podaci, shell::TGlavnaF& window, std::unique_ptr<DocumentMode> mode,
                 QWidget* parent = nullptr);
    ~TUnosAutoriF() override;

    /// A document window opens large enough to show its page's editors at
    /// their height (the main window's area cuts it down where it is
    /// smaller).
    QSize sizeHint() const override;

    shell::TPodaciF& podaci() const { return podaci_; }
    shell::TGlavnaF& mainWindow() const { return window_; }
    DocumentMode& mode() const { return *mode_; }
    /// The caption of the window (its mode's caption).
    QString caption() const;

    // --- data sources -----------------------------------------------------------
    db::Dataset* goreS() const { return header_.dataset.data(); }
    db::Dataset* UniverDS() const { return lines_.dataset.data(); }
    /// Binds the header source (the list grid and the navigator follow).
    void setHeaderSource(db::Dataset* dataset);
    /// Binds the line source (the child grid follows).
    void setLineSource(db::Dataset* dataset);
    /// The list of the side panel `Panel7` (sub-kinds or configurations).
    db::Dataset* UgVrsteS() const { return subKinds_.dataset.data(); }
    /// Binds the side panel's list to `dataset` showing `column` alone,
    /// `width` pixels wide; each change of its current row is told to the
    /// mode (DocumentMode::SubKindChanged).
    void setSubKindSource(db::Dataset* dataset, const QString& column, int width);
    static bool editing(const db::Dataset* dataset);

    // --- components -------------------------------------------------------------
    QWidget* Panel1 = nullptr; ///< the button row
    /// Under the button row: the keys of the commands a mode offers without
    /// a button (ui::keyHintLine, hidden while it names none).
    QLabel* KeyHints = nullptr;
    QWidget* Panel2 = nullptr; ///< the search row
    QWidget* Panel9 = nullptr; ///< the header chooser
    QWidget* Panel7 = nullptr; ///< the side panel with the list of sub-kinds (hidden unless a mode shows it)
    QTableView* DBGrid3 = nullptr;
    /// Under the sub-kinds: what to do while their list is empty (the mode
    /// sets the text; hidden otherwise).
    QLabel* SubKindHint = nullptr;
    QLabel* Image = nullptr;   ///< the window's picture
    QComboBox* comboFilter = nullptr;
    QLineEdit* editFilter = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* ElEdit1 = nullptr;
    QPushButton* buttonNovi = nullptr;
    QPushButton* buttonIzmeni = nullptr;
    QPushButton* buttonObrisi = nullptr;
    QPushButton* buttonPovratak = nullptr;
    QWidget* navigator = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; ///< "Tabelarni prikaz"
    QWidget* TabSheet2 = nullptr; ///< "Pojedinacni prikaz"
    QWidget* TabSheet3 = nullptr; ///< "Zahtevi i knjizenja", hidden unless a mode shows it
    QWidget* TabSheet4 = nullptr; ///< "Obracun ugovora", likewise
    class TFrame7* Frame71 = nullptr;
    class TCalculationPostingPage* CalculationPostings = nullptr;
    QTableView* gridMaster = nullptr;
    QTableView* gridChild = nullptr;
    /// The lines grid over the top of the window, hidden unless a mode
    /// shows it (the contract page while lines are entered).
    QTableView* dbGrid1 = nullptr;
    /// Shows `dataset` in `dbGrid1` and brings it up; null hides and unbinds it.
    void showLinesGrid(db::Dataset* dataset);
    QStackedWidget* NotebookPolja = nullptr;
    QWidget* page() const { return page_; }

    // --- the shared routines --------------------------------------------------
    void EnableBrowseControls(bool flag) { mode_->EnableBrowseControls(*this, flag); }
    void EnableHeaderEditing(bool flag) { mode_->EnableHeaderEditing(*this, flag); }
    void EnableItemEditing(bool flag) { mode_->EnableItemEditing(*this, flag); }
    /// Shows or hides the list tab (and the tabs of what was made from the
    /// current document, where the mode has them) and enables or disables
    /// the search row.
    void ShowOtherPages(bool flag);
    /// Whether the mode has the tabs "Zahtevi i knjizenja" and "Obracun
    /// ugovora": they are shown now and follow ShowOtherPages.
    void setPostingTabs(bool shown);
    /// Shows the list tab or the entry tab.
    void showListTab();
    void showEntryTab();
    void setListTabVisible(bool visible);

    // --- commands ------------------------------------------------------------------
    void buttonNoviClick();
    void buttonIzmeniClick();
    void buttonObrisiClick();
    /// Closes the window (which may refuse).
    void buttonPovratakClick();
    /// Insert: a new header through the mode.
    void InsGlavaExecute();
    /// F12: the lines and the headers read again, keeping their positions.
    void RefreshExecute();
    /// F10: the mode's print.
    void StampaLaserExecute();
    /// Ctrl+O: the saved sort order of the list grid that has the focus
    /// (the headers or the lines), chosen in the sort dialog.
    void OrderExecute();
    /// Ctrl+F: the mode's search.
    void FindExecute();
    /// Ctrl+U: the mode's copy into the current line.
    void Action3Execute();

protected:
    void closeEvent(class QCloseEvent* event) override;
    bool eventFilter(QObject* watched, class QEvent* event) override;

private:
    void build();
    void headerStateChanged();
    void lineStateChanged();

    shell::TPodaciF& podaci_;
    shell::TGlavnaF& window_;
    std::unique_ptr<DocumentMode> mode_;
    /// A data source shown in a grid of the form.
    struct Binding {
        QPointer<db::Dataset> dataset;
        ui::DatasetModel* model = nullptr;
        QMetaObject::Connection state, selection;
    };
    /// Shows `dataset` in `grid`; `follow` connects what the form follows
    /// of it (kept in the binding until the next one).
    void bindGrid(QTableView* grid, Binding& b, db::Dataset* dataset,
                  const std::function<QMetaObject::Connection(db::Dataset&)>& follow);

    Binding header_, lines_, subKinds_, linesGrid_;
    bool postingTabs_ = false;
    QWidget* page_ = nullptr;
};

/// Opens the document form captioned `caption` with the mode `makeMode`
/// makes (or brings the open one forward), the list of direct users on
/// the firm's own, and sets it up (DocumentMode::configure) under the
/// hourglass. Null when no such window could be shown.
TUnosAutoriF* OpenDocumentForm(shell::TPodaciF& podaci, shell::TGlavnaF& mainWindow, const QString& caption,
                               const std::function<std::unique_ptr<DocumentMode>()>& makeMode);

} // namespace contracts
