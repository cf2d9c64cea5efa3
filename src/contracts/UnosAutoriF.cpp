/*
 * Runs an MDI window in which the headers and lines of a document are browsed and entered, while a
 * DocumentMode object decides what is specific to the kind of document. OpenDocumentForm gets the
 * window and then calls the mode's configure, which binds the data sources; the constructor has by
 * then built the shared widgets and added the mode's page. Clicks, shortcuts and search changes
 * travel from the form to the mode, and dataset state changes come back through headerStateChanged
 * and lineStateChanged. The free functions carry out the accept, cancel and leave steps of an
 * entry page. Whether a dataset is in Edit or Insert is the state they share: it decides which
 * tabs show and whether the window may close.
 */
#include "contracts/UnosAutoriF.h"

#include "contracts/PostingTabs.h"
#include "codelists/CodeListCommands.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/CloseWindow.h"
#include "platform/ui/DatasetButtons.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FormButton.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/KeyHints.h"
#include "platform/ui/RecordGrid.h"
#include "platform/ui/SearchBar.h"
#include "shell/ColumnFilter.h"
#include "shell/GlavnaF.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"
#include "shell/Settings.h"
#include "shell/SortOrder.h"
#include "shell/ProgramIcon.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace contracts {

std::pair<ui::DbLineEdit*, ui::DbLineEdit*> AddFieldEdit(QGridLayout* grid, int row, int column,
                                                         const QString& caption, const QString& field,
                                                         const QString& nameField, int nameOffset,
                                                         const QString& objectPrefix)
{
    // The grid must already be installed on a widget, because its parent widget becomes the parent
    // of the label and the edits.
    QWidget* owner = grid->parentWidget();
    grid->addWidget(new QLabel(caption, owner), row, column);
    auto* e = new ui::DbLineEdit(owner);
    e->setObjectName(objectPrefix + field);
    e->setDataField(field);
    grid->addWidget(e, row, column + 1);
    if (nameField.isEmpty())
        return {e, nullptr};
    auto* name = new ui::DbLineEdit(owner);
    name->setObjectName(objectPrefix + nameField);
    name->setDataField(nameField);
    name->setFieldReadOnly(true);
    name->setFocusPolicy(Qt::NoFocus);
    // The offset counts from the caption, not from the edit. With column 0 the edit sits in column
    // 1, so an offset of 2 puts the name right beside it and an offset of 3 leaves column 2 free;
    // an offset of 1 would land on the edit itself.
    grid->addWidget(name, row, column + nameOffset);
    return {e, name};
}

QPushButton* CodePickerButton(const QString& name, QWidget* parent)
{
    QPushButton* b = ui::formButton(name, u"..."_s, parent);
    b->setFixedWidth(26);
    b->setToolTip(u"Izbor iz šifarnika"_s);
    return b;
}

QLineEdit* CodeNameBox(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

LineCommandRow MakeLineCommandRow(QWidget* parent, const QString& deleteCaption)
{
    LineCommandRow r;
    r.row = new QWidget(parent);
    r.row->setObjectName(u"lineButtons"_s);
    r.layout = new QHBoxLayout(r.row);
    r.layout->setContentsMargins(0, 0, 0, 0);
    r.add = ui::formButton(u"buttonNoviChild"_s, u"Novi"_s, r.row);
    r.remove = ui::formButton(u"buttonObisiChild"_s, deleteCaption, r.row);
    r.accept = ui::formButton(u"buttonPrihvatiChild"_s, u"Prihvati"_s, r.row);
    r.cancel = ui::formButton(u"buttonOdustaniChild"_s, u"Odustani"_s, r.row);
    r.back = ui::formButton(u"buttonPovratakChild"_s, u"Povratak"_s, r.row);
    // The layout order is the order on screen. No stretch is added, so the caller can still append
    // its own widgets or a stretch to the layout.
    for (QPushButton* b : {r.add, r.remove, r.accept, r.cancel, r.back})
        r.layout->addWidget(b);
    return r;
}

QWidget* ScrolledEntryPage(TUnosAutoriF& form, const QString& name, QWidget* page, QWidget* pinned)
{
    auto* scroll = new QScrollArea(form.NotebookPolja);
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the page here, so the caller must not delete it.
    scroll->setWidget(page);
    if (!pinned)
        return scroll;
    auto* holder = new QWidget(form.NotebookPolja);
    holder->setObjectName(name + u"Holder"_s);
    auto* v = new QVBoxLayout(holder);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    // The scroll area was created as a child of the notebook; with pinned buttons it moves into
    // the holder, and the holder is what the caller has to add to the notebook.
    scroll->setParent(holder);
    // Stretch 1 gives the spare height to the scroll area, while the pinned row below, added
    // without stretch, does not compete for it.
    v->addWidget(scroll, 1);
    pinned->setParent(holder);
    v->addWidget(pinned);
    return holder;
}

TUnosAutoriF* OpenDocumentForm(shell::TPodaciF& podaci, shell::TGlavnaF& mainWindow, const QString& caption,
                               const std::function<std::unique_ptr<DocumentMode>()>& makeMode)
{
    // The hourglass lasts until the function returns, so it covers the creation of the window and
    // its configuration.
    ui::BusyCursor busy;
    codelists::PositionOnOwnDirectUser(podaci);
    // The mode is made inside the factory, so it comes into being together with a new form and is
    // handed straight to it.
    QMdiSubWindow* sub
        = mainWindow.OpenMdiChild(caption, [&] { return new TUnosAutoriF(podaci, mainWindow, makeMode()); });
    auto* form = sub ? qobject_cast<TUnosAutoriF*>(sub->widget()) : nullptr;
    // A null sub-window, or one whose widget is of another type, leaves the form null and nothing
    // is configured. Otherwise configure runs on every call, so a mode must cope with being set up
    // again on a window that is already bound.
    if (form)
        form->mode().configure(*form);
    return form;
}

void MarkRed(QPushButton* a, QPushButton* b, bool red)
{
    for (QPushButton* x : {a, b}) {
        QPalette p = x->palette();
        // Going back takes the application's palette for this widget class instead of a remembered
        // colour, so repeated calls with the same flag do no harm.
        p.setColor(QPalette::ButtonText, red ? QColor(Qt::red) : QApplication::palette(x).color(QPalette::ButtonText));
        x->setPalette(p);
        // The dynamic property records the state for MarkedRed, which therefore does not depend on
        // comparing colours. A button that was never marked has no such property and reads as
        // false.
        x->setProperty("marked", red);
    }
}

bool MarkedRed(const QPushButton* button)
{
    return button->property("marked").toBool();
}

bool AcceptHeaderEntry(TUnosAutoriF& form, const EntryButtons& buttons)
{
    db::Dataset* header = form.goreS();
    // When nothing is being edited or the post fails, the function leaves at once: the red marks,
    // the lines grid and the enabled controls stay as they were, so the user can go on with the
    // same header.
    if (!TUnosAutoriF::editing(header) || !shell::PostWithRecovery(*header))
        return false;
    MarkRed(buttons.headerAccept, buttons.headerCancel, false);
    if (db::Dataset* lines = form.UniverDS(); lines && lines->active())
        lines->first();
    // If no line source is bound this passes null, which hides the lines grid instead of showing
    // an empty one.
    form.showLinesGrid(form.UniverDS());
    // These switches come after the post, because the post changes the header's state and the mode
    // is told of that through headerStateChanged; what is set here is thus the final state of the
    // controls.
    form.EnableBrowseControls(false);
    form.EnableHeaderEditing(false);
    form.EnableItemEditing(true);
    return true;
}

void CancelHeaderEntry(TUnosAutoriF& form, const EntryButtons& buttons)
{
    // The cancel is skipped when the header is not being edited, but the marks and controls below
    // are reset either way, so the call also serves to bring the page back to browsing.
    if (db::Dataset* header = form.goreS(); TUnosAutoriF::editing(header))
        header->cancel();
    MarkRed(buttons.headerAccept, buttons.headerCancel, false);
    form.EnableBrowseControls(true);
    form.EnableHeaderEditing(false);
    form.EnableItemEditing(false);
}

void PostLineEntry(TUnosAutoriF& form, const EntryButtons& buttons)
{
    // The post is attempted only for a line in Edit or Insert, and the button for a new line comes
    // back only if it succeeds. After a failed post the line is still there to be corrected.
    if (db::Dataset* lines = form.UniverDS(); TUnosAutoriF::editing(lines) && shell::PostWithRecovery(*lines))
        buttons.lineNew->setEnabled(true);
    MarkRed(buttons.lineAccept, buttons.lineCancel, false);
}

void CancelLineEntry(TUnosAutoriF& form, const EntryButtons& buttons)
{
    buttons.lineNew->setEnabled(true);
    if (db::Dataset* lines = form.UniverDS(); TUnosAutoriF::editing(lines))
        lines->cancel();
    MarkRed(buttons.lineAccept, buttons.lineCancel, false);
}

bool LeaveLineEntry(TUnosAutoriF& form, const EntryButtons& buttons)
{
    // Nothing is posted or cancelled on the user's behalf: an open line turns its two buttons red
    // and the caller must stay on the page when it gets false.
    if (TUnosAutoriF::editing(form.UniverDS())) {
        MarkRed(buttons.lineAccept, buttons.lineCancel, true);
        return false;
    }
    form.EnableBrowseControls(true);
    form.EnableHeaderEditing(false);
    form.EnableItemEditing(false);
    form.showLinesGrid(nullptr);
    return true;
}

void EnableSearchAndButtons(TUnosAutoriF& form, bool enabled)
{
    // The casts give the list a single element type, since the first three are different widget
    // classes. Panel2 itself is not touched; ShowOtherPages switches it separately, and a search
    // control is usable only when both it and Panel2 are enabled.
    for (QWidget* w : {static_cast<QWidget*>(form.comboFilter), static_cast<QWidget*>(form.ComboBox2),
                       static_cast<QWidget*>(form.editFilter), form.Panel1})
        w->setEnabled(enabled);
}

void DeleteAfterQuestion(db::Dataset* d)
{
    // A missing or closed dataset is treated like an empty list, so a form without a bound source
    // gets the same message and not a null access.
    if (!d || !d->active() || d->isEmpty()) {
        shell::ShowCodedMessage(2011, u"greska"_s, shell::CodedOk);
        return;
    }
    // The value 6 is the Yes answer; any other result, including closing the question, leaves the
    // row alone.
    if (shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) == 6)
        d->remove();
}

void DocumentMode::connectEntryButton(TUnosAutoriF& form, QPushButton* button,
                                      void (DocumentMode::*handler)(TUnosAutoriF&))
{
    TUnosAutoriF* f = &form;
    // The call through the member pointer is virtual, so the mode's override runs even though the
    // base class handler was named. The form is the context object, which ties the connection to
    // its lifetime; the captured mode pointer relies on the form owning the mode.
    QObject::connect(button, &QPushButton::clicked, f,
                     [this, f, handler] { ui::runGuarded([this, f, handler] { (this->*handler)(*f); }); });
}

void DocumentMode::InsertHeader(TUnosAutoriF& form)
{
    // The header is checked before the line, so if both are open the message about the header is
    // the one shown.
    if (TUnosAutoriF::editing(form.goreS())) {
        ui::showMessage(u"Glava dokumenta je trenutno u edit modu, tako da ne mozete da insertujete novu glavu "
                        "dokumenta."_s);
        return;
    }
    if (TUnosAutoriF::editing(form.UniverDS())) {
        ui::showMessage(u"Stavka dokumenta je trenutno u edit modu, tako da ne mozete da insertujete novu glavu "
                        "dokumenta."_s);
        return;
    }
    // Going through the form's own command instead of calling Novi directly means the search text
    // is cleared first, exactly as with the button.
    form.buttonNoviClick();
}

void DocumentMode::Izmeni(TUnosAutoriF& form)
{
    if (db::Dataset* header = form.goreS())
        header->edit();
}

TUnosAutoriF::TUnosAutoriF(shell::TPodaciF& podaci, shell::TGlavnaF& window, std::unique_ptr<DocumentMode> mode,
                           QWidget* parent)
    : QWidget(parent), podaci_(podaci), window_(window), mode_(std::move(mode))
{
    setObjectName(u"UnosAutoriF"_s);
    // An accepted close deletes the form and with it the mode, so pointers to the form must not be
    // kept beyond closing.
    setAttribute(Qt::WA_DeleteOnClose);
    // The shared widgets must exist before createPage, which receives this form and may parent its
    // page to them. The data sources are still unbound at that point; they come with configure.
    build();
    page_ = mode_->createPage(*this);
    NotebookPolja->addWidget(page_);
    NotebookPolja->setCurrentWidget(page_);
}

QSize TUnosAutoriF::sizeHint() const
{
    // Each dimension is raised separately: a layout hint of 1100 by 600 becomes 1100 by 700.
    return QWidget::sizeHint().expandedTo(QSize(1000, 700));
}

TUnosAutoriF::~TUnosAutoriF()
{
    // The datasets belong to the data module and can outlive the form. Cutting the connections in
    // the destructor body keeps a late state change from calling handlers that use the mode after
    // that member has been destroyed.
    disconnect(header_.state);
    disconnect(lines_.state);
}

QString TUnosAutoriF::caption() const
{
    // Inside an MDI area the title is read from the sub-window that wraps the form; a form shown
    // on its own falls back to its own title.
    if (const QWidget* w = parentWidget(); w && qobject_cast<const QMdiSubWindow*>(w))
        return w->windowTitle();
    return windowTitle();
}

void TUnosAutoriF::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    Panel2 = new QWidget(this);
    Panel2->setObjectName(u"Panel2"_s);
    const ui::SearchBar search = ui::AddSearchBar(Panel2);
    comboFilter = search.comboFilter;
    editFilter = search.editFilter;
    ComboBox2 = new QComboBox(Panel2);
    ComboBox2->setObjectName(u"ComboBox2"_s);
    ComboBox2->hide();
    search.row->addWidget(ComboBox2, 1);
    left->addWidget(Panel2);
    ElEdit1 = new QLineEdit(this);
    ElEdit1->setObjectName(u"ElEdit1"_s);
    ElEdit1->setReadOnly(true);
    ElEdit1->hide();
    left->addWidget(ElEdit1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_s);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttonNovi = ui::formButton(u"buttonNovi"_s, u"Novi"_s, Panel1);
    buttonIzmeni = ui::formButton(u"buttonIzmeni"_s, u"Izmeni"_s, Panel1);
    buttonObrisi = ui::formButton(u"buttonObrisi"_s, u"Obriši"_s, Panel1);
    buttonPovratak = ui::formButton(u"buttonPovratak"_s, u"Povratak"_s, Panel1);
    for (QPushButton* b : {buttonNovi, buttonIzmeni, buttonObrisi, buttonPovratak})
        buttons->addWidget(b);
    // The navigator gets a function rather than a dataset, so it follows whatever header source is
    // bound later; at this point there is none.
    navigator = new ui::DbNavigator(u"navigator"_s, Panel1, [this] { return goreS(); }, ui::runGuarded);
    buttons->addWidget(navigator);
    buttons->addStretch(1);
    left->addWidget(Panel1);
    KeyHints = ui::keyHintLine(this);
    left->addWidget(KeyHints);

    Panel9 = new QWidget(this);
    Panel9->setObjectName(u"Panel9"_s);
    Panel9->hide();
    left->addWidget(Panel9);
    top->addLayout(left, 1);

    Panel7 = new QWidget(this);
    Panel7->setObjectName(u"Panel7"_s);
    auto* side = new QVBoxLayout(Panel7);
    side->setContentsMargins(0, 0, 0, 0);
    DBGrid3 = ui::recordGrid(u"DBGrid3"_s, Panel7);
    DBGrid3->setMaximumHeight(110);
    side->addWidget(DBGrid3);
    SubKindHint = new QLabel(Panel7);
    SubKindHint->setObjectName(u"SubKindHint"_s);
    SubKindHint->setWordWrap(true);
    SubKindHint->hide();
    side->addWidget(SubKindHint);
    Panel7->hide();
    top->addWidget(Panel7);

    Image = new QLabel(this);
    Image->setObjectName(u"Image"_s);
    Image->setFixedSize(48, 48);
    Image->setCursor(Qt::PointingHandCursor);
    Image->setToolTip(u"Skraćenice"_s);
    Image->setPixmap(shell::ProgramIcon().pixmap(48, 48));
    // A label has no click signal, so the form watches its events and handles the click in
    // eventFilter.
    Image->installEventFilter(this);
    top->addWidget(Image, 0, Qt::AlignTop);
    layout->addLayout(top);
    dbGrid1 = ui::recordGrid(u"dbGrid1"_s, this);
    dbGrid1->setMinimumHeight(182);
    dbGrid1->hide();
    layout->addWidget(dbGrid1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(u"TabSheet1"_s);
    auto* list = new QVBoxLayout(TabSheet1);
    list->setContentsMargins(0, 0, 0, 0);
    gridMaster = ui::recordGrid(u"gridMaster"_s, TabSheet1, {.greySelection = true});
    gridChild = ui::recordGrid(u"gridChild"_s, TabSheet1);
    gridChild->hide();
    // The stretches 3 and 2 divide the height between headers and lines when the lines grid is
    // shown; while it is hidden the headers take it all.
    list->addWidget(gridMaster, 3);
    list->addWidget(gridChild, 2);
    PageControl1->addTab(TabSheet1, u"Tabelarni prikaz"_s);
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(u"TabSheet2"_s);
    auto* single = new QVBoxLayout(TabSheet2);
    single->setContentsMargins(0, 0, 0, 0);
    NotebookPolja = new QStackedWidget(TabSheet2);
    NotebookPolja->setObjectName(u"NotebookPolja"_s);
    single->addWidget(NotebookPolja);
    PageControl1->addTab(TabSheet2, u"Pojedinacni prikaz"_s);
    // The tabs of what was made from the current document, each holding its page.
    const auto pageTab = [this](const QString& name, const QString& caption, QWidget* page) {
        auto* tab = new QWidget(PageControl1);
        tab->setObjectName(name);
        auto* holder = new QVBoxLayout(tab);
        holder->setContentsMargins(0, 0, 0, 0);
        page->setParent(tab);
        holder->addWidget(page);
        PageControl1->addTab(tab, caption);
        return tab;
    };
    // Created without a parent; pageTab puts it into its tab, and from then on the tab owns it.
    Frame71 = new TFrame7;
    TabSheet3 = pageTab(u"TabSheet3"_s, u"Zahtevi i knjizenja"_s, Frame71);
    CalculationPostings = new TCalculationPostingPage;
    TabSheet4 = pageTab(u"TabSheet4"_s, u"Obracun ugovora"_s, CalculationPostings);
    // Both tabs start hidden and appear when a mode calls setPostingTabs. They are looked up by
    // indexOf because the tab widget addresses its pages by position.
    for (QWidget* tab : {TabSheet3, TabSheet4})
        PageControl1->setTabVisible(PageControl1->indexOf(tab), false);
    PageControl1->setCurrentIndex(0);
    layout->addWidget(PageControl1, 1);

    connect(buttonNovi, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { buttonNoviClick(); }); });
    connect(buttonIzmeni, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { buttonIzmeniClick(); }); });
    connect(buttonObrisi, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { buttonObrisiClick(); }); });
    connect(buttonPovratak, &QPushButton::clicked, this, [this] { buttonPovratakClick(); });
    // Builds one slot per control, so that the mode learns from the source argument which control
    // changed.
    auto filterChanged = [this](QObject* source) {
        return [this, source] { ui::runGuarded([this, source] { mode_->FilterChanged(*this, source); }); };
    };
    // The text signal also fires when code changes the text, which buttonNoviClick relies on and
    // closeEvent has to suppress. The two combo boxes use activated, which fires on a user's
    // choice alone, so filling or presetting them from code does not filter.
    connect(editFilter, &QLineEdit::textChanged, this, filterChanged(editFilter));
    connect(comboFilter, &QComboBox::activated, this, filterChanged(comboFilter));
    connect(ComboBox2, &QComboBox::activated, this, filterChanged(ComboBox2));

    auto shortcut = [this](const QString& name, const QKeySequence& key, std::function<void()> run) {
        auto* a = new QAction(this);
        a->setObjectName(name);
        a->setShortcut(key);
        // The shortcut is limited to this form and its children, so several open document windows
        // can use the same keys without becoming ambiguous.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [run = std::move(run)] { ui::runGuarded(run); });
        addAction(a);
    };
    shortcut(u"InsGlava"_s, QKeySequence(Qt::Key_Insert), [this] { InsGlavaExecute(); });
    shortcut(u"Refresh"_s, QKeySequence(Qt::Key_F12), [this] { RefreshExecute(); });
    shortcut(u"StampaLaser"_s, QKeySequence(Qt::Key_F10), [this] { StampaLaserExecute(); });
    shortcut(u"Order"_s, QKeySequence(Qt::CTRL | Qt::Key_O), [this] { OrderExecute(); });
    shortcut(u"Find"_s, QKeySequence(Qt::CTRL | Qt::Key_F), [this] { FindExecute(); });
    shortcut(u"Action3"_s, QKeySequence(Qt::CTRL | Qt::Key_U), [this] { Action3Execute(); });
}

bool TUnosAutoriF::editing(const db::Dataset* dataset)
{
    // Null counts as not editing, which lets callers pass an unbound source without checking it
    // first.
    return dataset
        && (dataset->state() == db::Dataset::State::Edit || dataset->state() == db::Dataset::State::Insert);
}

void TUnosAutoriF::bindGrid(QTableView* grid, Binding& b, db::Dataset* dataset,
                            const std::function<QMetaObject::Connection(db::Dataset&)>& follow)
{
    // Binding the same dataset again keeps the model and its connections, so a repeated configure
    // does not connect the handlers twice. The test on the model lets a first binding to null
    // through, which still creates a model.
    if (b.dataset == dataset && b.model)
        return;
    // The old connections are cut before the model is replaced, so neither the previous dataset
    // nor the old model's selection tracking can act on the new binding.
    disconnect(b.state);
    disconnect(b.selection);
    b.dataset = dataset;
    delete b.model;
    b.model = new ui::DatasetModel(dataset, grid);
    ui::showRecords(grid, b.model, ui::runGuarded);
    b.selection = ui::keepSelectionOnRecord(grid, b.model);
    ui::updateDatasetButtons(this);
    // Connected last, so nothing that happens while the grid is being filled reaches the handler.
    // The connection is kept in the binding so that the next change of source can cut it.
    if (dataset)
        b.state = follow(*dataset);
}

void TUnosAutoriF::showLinesGrid(db::Dataset* dataset)
{
    if (!dataset) {
        dbGrid1->hide();
        disconnect(linesGrid_.selection);
        // The view is detached before its model is deleted, and the binding is then reset. Without
        // the reset the old model pointer would remain and bindGrid could take it for a live one
        // when the same dataset is shown again.
        dbGrid1->setModel(nullptr);
        delete linesGrid_.model;
        linesGrid_ = Binding{};
        return;
    }
    // No state connection is made here: the line source is already followed through setLineSource,
    // and a second connection would run the line handler twice for each change.
    bindGrid(dbGrid1, linesGrid_, dataset, [](db::Dataset&) { return QMetaObject::Connection(); });
    dbGrid1->show();
    dbGrid1->raise();
}

void TUnosAutoriF::setHeaderSource(db::Dataset* dataset)
{
    bindGrid(gridMaster, header_, dataset, [this](db::Dataset& d) {
        return connect(&d, &db::Dataset::stateChanged, this, &TUnosAutoriF::headerStateChanged);
    });
}

void TUnosAutoriF::setLineSource(db::Dataset* dataset)
{
    bindGrid(gridChild, lines_, dataset, [this](db::Dataset& d) {
        return connect(&d, &db::Dataset::stateChanged, this, &TUnosAutoriF::lineStateChanged);
    });
}

void TUnosAutoriF::setSubKindSource(db::Dataset* dataset, const QString& column, int width)
{
    bindGrid(DBGrid3, subKinds_, dataset, [this](db::Dataset& d) {
        return connect(&d, &db::Dataset::scrolled, this,
                       [this] { ui::runGuarded([this] { mode_->SubKindChanged(*this); }); });
    });
    // After bindGrid the model exists even for a null dataset. The columns are set on every call,
    // not just on a new binding, so the same dataset can be shown with another column or width.
    const Binding& b = subKinds_;
    ui::showOnlyColumns(DBGrid3, b.model, {column});
    for (int c = 0; c < b.model->columnCount(); ++c)
        if (const db::Field* f = b.model->fieldOfColumn(c); f && f->name().compare(column, Qt::CaseInsensitive) == 0)
            DBGrid3->setColumnWidth(c, width);
    // The grid is 24 pixels wider than its column: a width of 150 gives a grid of 174.
    DBGrid3->setFixedWidth(width + 24);
}

void TUnosAutoriF::ShowOtherPages(bool flag)
{
    setListTabVisible(flag);
    // The flag set by setPostingTabs guards this loop. Without it, the end of any edit would
    // reveal tabs that the mode does not have.
    if (postingTabs_)
        for (QWidget* tab : {TabSheet3, TabSheet4})
            PageControl1->setTabVisible(PageControl1->indexOf(tab), flag);
    Panel2->setEnabled(flag);
}

void TUnosAutoriF::setPostingTabs(bool shown)
{
    // The choice is remembered as well as applied, because ShowOtherPages consults it each time
    // editing starts or ends.
    postingTabs_ = shown;
    for (QWidget* tab : {TabSheet3, TabSheet4})
        PageControl1->setTabVisible(PageControl1->indexOf(tab), shown);
}

void TUnosAutoriF::setListTabVisible(bool visible)
{
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet1), visible);
}

void TUnosAutoriF::showListTab()
{
    PageControl1->setCurrentWidget(TabSheet1);
}

void TUnosAutoriF::showEntryTab()
{
    PageControl1->setCurrentWidget(TabSheet2);
}

void TUnosAutoriF::headerStateChanged()
{
    // The state is read from the bound header source. Entering Insert makes busy true, so
    // ShowOtherPages gets false and hides the list; the mode is told afterwards and can therefore
    // override what the form has just set.
    const bool busy = editing(goreS());
    if (mode_->otherPagesFollowEditing())
        ShowOtherPages(!busy);
    mode_->HeaderStateChanged(*this, busy);
}

void TUnosAutoriF::lineStateChanged()
{
    // The flag has the opposite sense to the header's: it is true when no line is being edited,
    // and it is passed on unchanged to ShowOtherPages and to the mode.
    const bool free = !editing(UniverDS());
    if (mode_->otherPagesFollowEditing())
        ShowOtherPages(free);
    mode_->LineStateChanged(*this, free);
}

void TUnosAutoriF::buttonNoviClick()
{
    // An empty search text re-applies the list filter without a search condition.
    if (!editFilter->text().isEmpty())
        editFilter->clear();
    // The text signal is delivered synchronously, so the mode's FilterChanged has already run for
    // the cleared text before the new header is begun.
    mode_->Novi(*this);
}

void TUnosAutoriF::buttonIzmeniClick()
{
    // The controls and the tab are switched before the mode is asked to edit. Nothing here
    // reverses that, so an override of Izmeni that refuses the edit has to switch the controls
    // back itself.
    EnableBrowseControls(false);
    EnableHeaderEditing(true);
    EnableItemEditing(false);
    showEntryTab();
    mode_->Izmeni(*this);
}

void TUnosAutoriF::buttonObrisiClick()
{
    ui::BusyCursor busy;
    mode_->Obrisi(*this);
}

void TUnosAutoriF::buttonPovratakClick()
{
    // This only asks for the close; closeEvent decides, and refuses while a header or a line is
    // open.
    ui::closeWindowOf(this);
}

void TUnosAutoriF::InsGlavaExecute()
{
    mode_->InsertHeader(*this);
}

void TUnosAutoriF::RefreshExecute()
{
    // The lines are read again before the headers, and a source that is unbound or not open is
    // skipped.
    if (db::Dataset* l = UniverDS(); l && l->active())
        podaci_.RefreshKeepPosition(*l);
    if (db::Dataset* h = goreS(); h && h->active())
        podaci_.RefreshKeepPosition(*h);
}

void TUnosAutoriF::StampaLaserExecute()
{
    mode_->Print(*this);
}

void TUnosAutoriF::OrderExecute()
{
    // The grid that has this window's focus (the window itself is the
    // active one when the key is pressed).
    const QWidget* focused = focusWidget();
    // Focus must be on one of the two list grids themselves. Any other focused widget, or a grid
    // whose source is not bound, leads to the message below.
    db::Dataset* target = focused == gridMaster ? goreS() : focused == gridChild ? UniverDS() : nullptr;
    if (!target) {
        ui::showMessage(u"Morate fokusirati zeljenu tabelu"_s);
        return;
    }
    shell::Settings settings(podaci_.settings());
    shell::OrderExecute(*target, settings);
}

void TUnosAutoriF::FindExecute()
{
    mode_->Find(*this);
}

void TUnosAutoriF::Action3Execute()
{
    mode_->CopyIntoLine(*this);
}

void TUnosAutoriF::closeEvent(QCloseEvent* event)
{
    // The header is checked first, and the flag tells the mode which pair of buttons to mark.
    // Ignoring the event keeps the window open with the edit untouched.
    if (editing(goreS())) {
        mode_->MarkUnfinished(*this, true);
        event->ignore();
        return;
    }
    if (editing(UniverDS())) {
        mode_->MarkUnfinished(*this, false);
        event->ignore();
        return;
    }
    mode_->Closing(*this);
    // Signals are blocked so that emptying the search text does not call the mode's FilterChanged
    // after Closing has already reset it.
    editFilter->blockSignals(true);
    editFilter->clear();
    editFilter->blockSignals(false);
    // The column filter dialog belongs to the main window and outlives this form, so it is reset
    // for this header source before the form goes away.
    if (window_.FilterF)
        shell::ResetColumnFilterDialog(*window_.FilterF, goreS());
    event->accept();
}

bool TUnosAutoriF::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image && event->type() == QEvent::MouseButtonRelease) {
        ui::runGuarded([this] { mode_->PictureClicked(*this); });
        // Returning true consumes the release, whichever mouse button it was; all other events go
        // on to the base class.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace contracts
