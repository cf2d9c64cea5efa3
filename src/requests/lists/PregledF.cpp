/*
 * Builds the window of one request list and answers its commands: a search row, a grid over the
 * header dataset and a popup menu whose actions carry the shortcut keys. RequestKind, Draft,
 * ListView and the name column steer it and must be set before bind() and ShowRequestLegend() read
 * them; bind() then hangs a model on the header dataset. The line and split datasets may open
 * later: openDetailsAfterHeaders() holds them back while the headers are fetched, and commands
 * that need them force the opening through ensureDetails(). Many commands take a ListContext from
 * context() and pass it to free functions, while the search boxes replace the filter of the header
 * dataset through Edit1Change().
 */
#include "requests/lists/PregledF.h"

#include "codelists/CodeListCommands.h"
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "edition/EditionPolicy.h"
#include "platform/db/DbError.h"
#include "platform/db/FilterParser.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/KeyHints.h"
#include "platform/ui/RecordGrid.h"
#include "requests/lists/ListCommands.h"
#include "requests/posting/PostingCommands.h"
#include "requests/lists/PregledRows.h"
#include "requests/entry/RequestEntry.h"
#include "requests/lists/RequestListFilter.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "shell/SortOrder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace requests {

using namespace Qt::StringLiterals;

namespace {

const QString kListAdministratorOnly = u"Samo korisnik sa rolom <administrator> moze da pristupi ovom meniju"_s;

// Makes a command that is reachable by its key as well as from the menu. The shortcut context
// limits the key to focus inside `owner`, so two open lists can use the same key without a clash;
// for that Qt needs the action added to the widget, not just parented to it.
QAction* action(QWidget* owner, const QString& name, const QString& text, const QKeySequence& key = {})
{
    auto* a = new QAction(text, owner);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner->addAction(a);
    return a;
}

// Unlike action(), this does not add the separator to the widget: it has no key and appears where
// the menu places it.
QAction* separator(QWidget* owner)
{
    auto* a = new QAction(owner);
    a->setSeparator(true);
    return a;
}

// The columns a list shows of its headers, as far as the kind has them; the
// state columns among them follow the visibility the opener gave them.
QStringList gridColumns(int kind, bool draft, const QString& nameField)
{
    // The order here is the order on screen, since bind() moves the columns to it. A draft gets
    // `eksport` in place of the Treasury columns whatever its kind, because `draft` is tested
    // before the kind.
    QStringList c = {u"strBrojZahtevaDispl"_s, u"DatumIsplate"_s};
    if (!nameField.isEmpty())
        c << nameField;
    c << u"Iznos"_s << u"ZakljNaziv"_s << u"Validate"_s << u"SravnjenNaziv"_s << u"PlacenNaziv"_s;
    if (draft)
        c << u"eksport"_s;
    else if (kind == 5)
        c << u"blnPlacanje"_s << u"blnTrezor"_s;
    else if (kind == 2)
        c << u"blnTrezor"_s;
    return c;
}

// The keys and clicks of a list's commands, for the hint line under its grid.
QList<ui::KeyHint> listKeyHints(int view, int kind, bool draft)
{
    QList<ui::KeyHint> h;
    if (view == 1) {
        if (kind == 2)
            h << ui::KeyHint{u"novi zahtev"_s, u"iz liste preuzetih obaveza (desni klik na obavezu)"_s};
        else
            h << ui::KeyHint{u"Ins"_s, u"novi zahtev"_s};
        h << ui::KeyHint{u"dvoklik"_s, u"izmena zahteva"_s} << ui::KeyHint{u"Ctrl+Del"_s, u"brisanje"_s};
        if (draft)
            h << ui::KeyHint{u"F2"_s, u"označi za prenos"_s} << ui::KeyHint{u"F11"_s, u"prenos označenih"_s};
    } else if (view == 2) {
        h << ui::KeyHint{u"dvoklik"_s, u"kontiranje zahteva"_s}
          << ui::KeyHint{u"Ctrl+Del"_s, u"poništavanje kontiranja"_s};
    } else {
        // Payments, transfers and commitments are posted; the other kinds approved.
        const bool posted = kind <= 3 || kind == 5;
        // Kinds up to 3 are tested first, so `posted` decides between the last two texts: kind 3
        // gives "knjiženje", kind 5 "odobrenje i knjiženje" and kind 4 "odobrenje". `undone` must
        // branch in the same way, or the two hints would disagree.
        const QString done = kind <= 3 ? u"knjiženje"_s : posted ? u"odobrenje i knjiženje"_s : u"odobrenje"_s;
        const QString undone = kind <= 3 ? u"knjiženja"_s : posted ? u"odobrenja i knjiženja"_s : u"odobrenja"_s;
        h << ui::KeyHint{u"dvoklik"_s, done + u" zahteva"_s}
          << ui::KeyHint{u"Ctrl+Del"_s, u"poništavanje "_s + undone + u" (administrator)"_s};
    }
    h << ui::KeyHint{u"F10"_s, u"ispis"_s} << ui::KeyHint{u"F12"_s, u"osveži"_s}
      << ui::KeyHint{u"Ctrl+O"_s, u"sortiranje"_s};
    if (view == 1 && kind == 5 && !draft)
        h << ui::KeyHint{u"desni klik"_s, u"zahtev za plaćanje iz obaveze, ostale komande"_s};
    else
        h << ui::KeyHint{u"desni klik"_s, u"ostale komande"_s};
    return h;
}

} // namespace

// Closing the window deletes it, so a pointer kept elsewhere dangles after the close. No dataset
// is attached yet: gore_ stays unset until bind(), which is why the commands test it first.
TPregledF::TPregledF(shell::TPodaciF& podaci, shell::TGlavnaF* window, QWidget* parent)
    : QWidget(parent), podaci_(podaci), window_(window)
{
    setObjectName(u"PregledF"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    buildActions();
}

TPregledF::~TPregledF() = default;

// Lays out the widgets and connects their signals at the end, so that filling the boxes and
// ticking CheckBox1 here does not set off a filter before there is a dataset. PopupMenu1, used by
// the context-menu handler, is made afterwards in buildActions().
void TPregledF::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* panel3 = new QWidget(this);
    panel3->setObjectName(u"Panel3"_s);
    auto* search = new QHBoxLayout(panel3);
    search->setContentsMargins(0, 0, 0, 0);
    search->addWidget(new QLabel(u"Traži:"_s, panel3));
    ComboBox1 = new QComboBox(panel3);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->addItems(RequestListSearchItems());
    ComboBox1->setCurrentIndex(0);
    search->addWidget(ComboBox1);
    Edit1 = new QLineEdit(panel3);
    Edit1->setObjectName(u"Edit1"_s);
    search->addWidget(Edit1);

    Panel1 = new QWidget(panel3);
    Panel1->setObjectName(u"Panel1"_s);
    auto* upper = new QHBoxLayout(Panel1);
    upper->setContentsMargins(0, 0, 0, 0);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(u"ComboBox2"_s);
    upper->addWidget(ComboBox2);
    Edit2 = new QLineEdit(Panel1);
    Edit2->setObjectName(u"Edit2"_s);
    upper->addWidget(Edit2);
    Panel1->hide();
    search->addWidget(Panel1);

    CheckBox1 = new QCheckBox(u"svi nalozi"_s, panel3);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    CheckBox1->setChecked(true);
    search->addWidget(CheckBox1);
    search->addSpacing(16);

    // Fills the two members passed by reference with a picture and its caption. Both start hidden;
    // ShowRequestLegend() shows them by view.
    const auto legend = [&](QLabel*& image, QLabel*& label, const QString& name, const QString& labelName,
                            const QString& text, StatePicture picture, const QString& background) {
        image = new QLabel(panel3);
        image->setObjectName(name);
        image->setPixmap(StatePixmap(picture));
        label = new QLabel(text, panel3);
        label->setObjectName(labelName);
        label->setStyleSheet(u"background: "_s + background + u"; color: yellow; padding: 1px 4px;"_s);
        image->hide();
        label->hide();
        search->addWidget(image);
        search->addWidget(label);
    };
    legend(Image1, Label8, u"Image1"_s, u"Label8"_s, u"Zakljucan nalog"_s, StatePicture::Locked, u"purple"_s);
    legend(Image2, Label9, u"Image2"_s, u"Label9"_s, u"Iskontiran nalog"_s, StatePicture::Assigned, u"olive"_s);
    search->addStretch(1);
    layout->addWidget(panel3);

    // Several rows can be selected because the sum and ListContext::selectedRecords work on the
    // selection, not just on the current row.
    DBGrid1 = ui::recordGrid(u"DBGrid1"_s, this, {.singleSelection = false});
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QFont cells(u"Arial"_s);
    cells.setPointSize(8);
    DBGrid1->setFont(cells);
    DBGrid1->setItemDelegate(new RequestRowDelegate(*this, DBGrid1));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(DBGrid1, 1);
    KeyHints = ui::keyHintLine(this);
    layout->addWidget(KeyHints);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(u"Panel2"_s);
    auto* progress = new QHBoxLayout(Panel2);
    ProgressBar1 = new QProgressBar(Panel2);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setRange(0, 100);
    Label2 = new QLabel(u".. u toku je knjizenje transakcija"_s, Panel2);
    Label2->setObjectName(u"Label2"_s);
    progress->addWidget(ProgressBar1);
    progress->addWidget(Label2);
    Panel2->hide();
    layout->addWidget(Panel2);

    // One handler serves both text boxes and the check box. An error that Edit1Change() does not
    // catch itself travels on to ui::runGuarded.
    const auto rebuild = [this] { ui::runGuarded([this] { Edit1Change(); }); };
    connect(Edit1, &QLineEdit::textChanged, this, rebuild);
    connect(Edit2, &QLineEdit::textChanged, this, rebuild);
    // `clicked` comes from the user alone, so a setChecked() in code does not refilter the list,
    // as `toggled` would.
    connect(CheckBox1, &QCheckBox::clicked, this, rebuild);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { ui::runGuarded([this] { DBGrid1DblClick(); }); });
    // A scroll area reports the position in the coordinates of its viewport, not of the whole
    // widget; mapping it from DBGrid1 itself would shift the menu by the height of the column
    // titles.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
}

void TPregledF::buildActions()
{
    // Wraps a command once for its connection; the wrapped lambda runs at each trigger.
    const auto run = [](const std::function<void()>& command) { return ui::guarded(command); };
    Ins = action(this, u"Ins"_s, u"Novi zahtev"_s, Qt::Key_Insert);
    Del = action(this, u"Del"_s, u"Brisanje"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    Refresh = action(this, u"Refresh"_s, u"Osveži"_s, Qt::Key_F12);
    Order = action(this, u"Order"_s, u"Sortiranje zahteva po zeljenom polju"_s, QKeySequence(Qt::CTRL | Qt::Key_O));
    Stampa = action(this, u"Stampa"_s, u"Ispis zahteva"_s, Qt::Key_F10);
    IspisKnjObaveza = action(this, u"IspisKnjObaveza"_s,
                             u"Ispis naloga za knjizenje vezanog za zahtev za preuzimanje obaveze"_s,
                             QKeySequence(Qt::CTRL | Qt::Key_P));
    IspisKnjZahtev = action(this, u"IspisKnjZahtev"_s, u"Ispis naloga za knjizenje vezanog za zahtev za placanje"_s,
                            QKeySequence(Qt::CTRL | Qt::Key_Z));
    Klon = action(this, u"Klon"_s, u"Klon"_s);
    Eksport = action(this, u"Eksport"_s, u"Promena statusa zahteva (privremeni - stalan) - pripremna faza"_s,
                     Qt::Key_F2);
    EksportSel = action(this, u"EksportSel"_s, u"Prebacivanje odabranih zahteva iz privremenih u stalne"_s,
                        Qt::Key_F11);
    Kreiraj = action(this, u"Kreirajzahtevzaplacanjesapreuzetomobavezom1"_s,
                     u"Kreiraj zahtev za placanje sa preuzetom obavezom"_s);
    Obrisi = action(this, u"Obrisizahtevzaplacanje1"_s, u"Obrisi zahtev za placanje"_s);
    Trezor = action(this, u"Promenistatuseksportautrezor1"_s, u"Promeni status eksporta u trezor"_s,
                    QKeySequence(Qt::CTRL | Qt::Key_T));
    Suma = action(this, u"Sumaselektovanihzahteva1"_s, u"Suma selektovanih zahteva"_s);

    connect(Ins, &QAction::triggered, this, run([this] { InsExecute(); }));
    connect(Del, &QAction::triggered, this, run([this] { DelExecute(); }));
    connect(Refresh, &QAction::triggered, this, run([this] { RefreshExecute(); }));
    connect(Order, &QAction::triggered, this, run([this] { OrderExecute(); }));
    connect(Suma, &QAction::triggered, this, run([this] { SumExecute(); }));
    connect(Trezor, &QAction::triggered, this, run([this] { TrezorExecute(); }));
    // context() is called inside the lambda, at the moment of the command, so that it carries the
    // current selection and datasets. Taken at connection time it would hold null datasets, as
    // bind() has not run.
    connect(Stampa, &QAction::triggered, this, run([this] { PrintRequest(context()); }));
    connect(IspisKnjObaveza, &QAction::triggered, this, run([this] { PrintCommitmentPostingOrder(context()); }));
    connect(IspisKnjZahtev, &QAction::triggered, this, run([this] { PrintPaymentPostingOrder(context()); }));
    connect(Klon, &QAction::triggered, this, run([this] { CloneRequest(context()); }));
    connect(Eksport, &QAction::triggered, this, run([this] { MarkDraftForTransfer(context()); }));
    connect(EksportSel, &QAction::triggered, this, run([this] { TransferMarkedDrafts(context()); }));
    connect(Kreiraj, &QAction::triggered, this, run([this] { CreatePaymentFromCommitment(context()); }));
    connect(Obrisi, &QAction::triggered, this, run([this] { DeletePaymentOfCommitment(context()); }));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    // These three separators are kept as members because applyPopup() shows or hides them with
    // their group; the others in the menu stay as they are.
    KlonSeparator = separator(this);
    KnjSeparator = separator(this);
    EksportSeparator = separator(this);
    PopupMenu1->addActions({Kreiraj, Obrisi, Trezor, separator(this), Stampa, Order, KlonSeparator, Klon, KnjSeparator,
                            IspisKnjObaveza, IspisKnjZahtev, EksportSeparator, Eksport, EksportSel, separator(this),
                            Suma});
    // The menu starts without the clone and draft commands but with the posting orders.
    // applyPopup() counts on this starting state, as it switches the former on and the latter off.
    KlonSeparator->setVisible(false);
    Klon->setVisible(false);
    EksportSeparator->setVisible(false);
    Eksport->setVisible(false);
    EksportSel->setVisible(false);
}

// Attaches the list to its datasets. A second call with the same header just exchanges the line
// and split datasets and keeps the model, the columns and the selection, so it can hand over
// details that were opened later.
void TPregledF::bind(db::Dataset* header, db::Dataset* lines, db::Dataset* splitIF, db::Dataset* splitEK)
{
    dole_ = lines;
    vezaIF_ = splitIF;
    vezaEK_ = splitEK;
    if (header == gore_ && model_)
        return;
    gore_ = header;
    // Deleting the old model also ends its modelReset connection made below, so rebinding does not
    // leave a second `arrange` behind.
    delete model_;
    model_ = new ui::DatasetModel(header, this);
    ui::showRecords(DBGrid1, model_, [](const std::function<void()>& f) { ui::runGuarded(f); });
    ui::keepSelectionOnRecord(DBGrid1, model_);
    // The columns are fixed here from the kind, the draft flag and the name field, and `arrange`
    // keeps its own copy. A name field set after this gets its width from setNameColumn() but is
    // not added to the columns shown.
    const QStringList columns = gridColumns(RequestKind, Draft, nameField_);
    ui::showOnlyColumns(DBGrid1, model_, columns);
    // The columns in the list's order, the name column in its width.
    const auto arrange = [this, columns] {
        QHeaderView* titles = DBGrid1->horizontalHeader();
        // `place` advances when a column is found, so a name the dataset lacks leaves no gap in
        // the order.
        int place = 0;
        for (const QString& name : columns) {
            bool shown = false;
            for (int c = 0; c < model_->columnCount(); ++c) {
                const db::Field* f = model_->fieldOfColumn(c);
                if (!f || f->name().compare(name, Qt::CaseInsensitive) != 0)
                    continue;
                // A stored column and a calculated one of the same name: the first only.
                if (shown) {
                    DBGrid1->setColumnHidden(c, true);
                    continue;
                }
                shown = true;
                // moveSection() takes positions on screen, while `c` is the model's column, and
                // earlier moves have shifted the rest. With columns 0 to 4 and the wanted order 3,
                // 1: moving 3 to the front gives 3, 0, 1, 2, 4, so column 1 now stands at position
                // 2 and is moved from there to 1.
                titles->moveSection(titles->visualIndex(c), place++);
                // Room for the amounts as money, and for a state and its picture.
                const QString widest = name == u"Iznos"_s ? u"999.999.999,99"_s
                    : name.endsWith(u"Naziv"_s)        ? u"Nije proknjizeno"_s
                                                       : QString();
                // The width can grow here but not shrink: a column already wider than the sample
                // text plus its margin keeps its width.
                if (!widest.isEmpty())
                    DBGrid1->setColumnWidth(c, std::max(DBGrid1->columnWidth(c),
                                                        DBGrid1->fontMetrics().horizontalAdvance(widest) + 30));
            }
        }
        // Comes last, so that the width asked for the name column wins over the one set in the
        // loop, should its name end in "Naziv" too.
        setNameColumn(nameField_, nameWidth_);
    };
    arrange();
    // A reset can bring different columns or lose the header's layout, so order, hidden duplicates
    // and widths are applied afresh.
    connect(model_, &QAbstractItemModel::modelReset, this, arrange);
}

// Puts off `open` while the header dataset is still fetching, looking again every 50 ms; otherwise
// runs it before returning, with its errors going to the caller. A second call made while one is
// pending replaces the pending function, and the timer is reused.
void TPregledF::openDetailsAfterHeaders(std::function<void()> open)
{
    details_ = std::move(open);
    if (!detailsTimer_) {
        detailsTimer_ = new QTimer(this);
        detailsTimer_->setInterval(50);
        connect(detailsTimer_, &QTimer::timeout, this, [this] {
            if (!gore_ || !gore_->fetching())
                ui::runGuarded([this] { ensureDetails(); });
        });
    }
    if (gore_ && gore_->fetching())
        detailsTimer_->start();
    else
        ensureDetails();
}

// Runs the pending opening now, if there is one, without waiting for the headers to finish.
// Commands call it before they read dole_, vezaIF_ or vezaEK_; with nothing pending it does no
// more than stop the timer.
void TPregledF::ensureDetails()
{
    if (detailsTimer_)
        detailsTimer_->stop();
    if (!details_)
        return;
    // The function is taken out of the member before it runs, so that a call coming back here from
    // within `open` finds nothing to do. The explicit null is needed because a moved-from
    // std::function has no defined content. An opening that throws is not tried again.
    const std::function<void()> open = std::move(details_);
    details_ = nullptr;
    open();
}

// Keeps the name and width even when no dataset or model is there yet; bind() applies them later
// through `arrange`.
void TPregledF::setNameColumn(const QString& field, int width)
{
    nameField_ = field;
    nameWidth_ = width;
    if (!gore_ || field.isEmpty())
        return;
    if (db::Field* f = gore_->findField(field); f && width > 0)
        f->displayWidth = width;
    if (!model_)
        return;
    // The width is in characters: 40 with an average character of 6 pixels gives 40 * 6 + 8 = 248
    // pixels.
    for (int c = 0; c < model_->columnCount(); ++c)
        if (const db::Field* f = model_->fieldOfColumn(c); f && f->name().compare(field, Qt::CaseInsensitive) == 0)
            DBGrid1->setColumnWidth(c, width * DBGrid1->fontMetrics().averageCharWidth() + 8);
}

// Works one way: a flag that is set shows or hides its items, and a flag that is not set leaves
// them as they are. Calling it with a second popup therefore adds to the first and does not undo
// it.
void TPregledF::applyPopup(const ListPopup& popup)
{
    if (popup.clone)
        Klon->setVisible(true);
    if (popup.cloneSeparator)
        KlonSeparator->setVisible(true);
    if (popup.hidePostingOrders) {
        IspisKnjObaveza->setVisible(false);
        IspisKnjZahtev->setVisible(false);
    }
    if (popup.hidePaymentOrder)
        IspisKnjZahtev->setVisible(false);
    if (popup.hideOrderSeparator)
        KnjSeparator->setVisible(false);
    if (popup.draftTransfer) {
        EksportSeparator->setVisible(true);
        Eksport->setVisible(true);
        EksportSel->setVisible(true);
    }
}

void TPregledF::ComboBox1Change()
{
    const int item = ComboBox1->currentIndex();
    ComboBox2->clear();
    // A range search needs a second bound, so Panel1 appears with Edit2 for it. ComboBox2 holds a
    // single entry and serves as the caption of that bound; listFilter() does not read it.
    if (item == RequestListSearch::NumberRange || item == RequestListSearch::AmountRange) {
        ComboBox2->addItem(item == RequestListSearch::NumberRange ? u"Broj zahteva <"_s : u"Ukupan iznos <"_s);
        ComboBox2->setCurrentIndex(0);
        Panel1->show();
    } else {
        Panel1->hide();
    }
    // An upper bound typed for the previous item must not carry over. If Edit2 held text, clearing
    // it emits textChanged and so refilters the list with the new item.
    Edit2->clear();
}

// Puts together the whole condition afresh from the window title, the check box, the session's
// own-documents setting and the search boxes. The title is part of the input, so it has to be set
// before the first filter is built.
QString TPregledF::listFilter() const
{
    const shell::Session& s = podaci_.session();
    return RequestListFilter(windowTitle(), CheckBox1->isChecked(), OwnDocumentsCondition(s.OwnDocumentsOnly, s.UserId),
                             {ComboBox1->currentIndex(), Edit1->text(), Edit2->text()});
}

void TPregledF::Edit1Change()
{
    // `filtering_` stops re-entry: clearing the boxes in the handler below emits textChanged,
    // which leads back here while the filter is being replaced.
    if (!gore_ || filtering_)
        return;
    const QString filter = listFilter();
    // The controls come back and the boxes answer again however it ends.
    struct Suspended {
        TPregledF& list;
        Suspended(TPregledF& l) : list(l)
        {
            list.filtering_ = true;
            list.gore_->disableControls();
        }
        ~Suspended()
        {
            list.gore_->enableControls();
            list.filtering_ = false;
        }
    } suspended(*this);
    try {
        gore_->setFilter(filter);
    } catch (const db::FilterError&) {
        // A search the dataset cannot take (letters for an amount): the list
        // keeps its own condition and the boxes are emptied.
        Edit1->clear();
        Edit2->clear();
        // The boxes are empty by now, so listFilter() gives the condition without the search. An
        // error from this second attempt is not caught here, though `suspended` still restores the
        // controls.
        gore_->setFilter(listFilter());
    }
    // Runs before `suspended` is destroyed, so the filter change and the move to the first row
    // happen while the controls are disabled.
    if (gore_->active())
        gore_->first();
}

// Fits the legend, the commands and the key hints to the list, and has to run again if ListView,
// RequestKind or Draft changes. In the entry list of kind 5 that is no draft, Ins, Klon, Kreiraj,
// Obrisi and Trezor are enabled; in view 3 of the same kind just Trezor remains of these. Del is
// not touched, as DelExecute() has a meaning for each of the three views.
void TPregledF::ShowRequestLegend()
{
    Image1->setVisible(ListView == 2 || ListView == 3);
    Label8->setVisible(ListView == 2 || ListView == 3);
    Image2->setVisible(ListView == 3);
    Label9->setVisible(ListView == 3);
    // Commands act only in the lists they belong to.
    const bool entry = ListView == 1;
    Ins->setEnabled(entry);
    Klon->setEnabled(entry && (RequestKind == 1 || RequestKind == 3 || RequestKind == 5));
    Eksport->setEnabled(Draft);
    EksportSel->setEnabled(Draft);
    Kreiraj->setEnabled(entry && !Draft && RequestKind == 5);
    Obrisi->setEnabled(entry && !Draft && RequestKind == 5);
    Trezor->setEnabled(!Draft && (RequestKind == 2 || RequestKind == 5));
    ui::setKeyHints(KeyHints, listKeyHints(ListView, RequestKind, Draft));
}

QList<int> TPregledF::selectedRows() const
{
    QList<int> rows;
    if (!DBGrid1->selectionModel())
        return rows;
    // The selection model lists cells, so a row selected across nine columns comes nine times; the
    // test keeps its first appearance and with it the order of the selection.
    for (const QModelIndex& index : DBGrid1->selectionModel()->selectedIndexes())
        if (!rows.contains(index.row()))
            rows << index.row();
    return rows;
}

// Matches without regard to case and gives -1 for an unknown name or when no dataset is bound,
// which callers must test before valueAt().
int TPregledF::fieldIndex(const QString& name) const
{
    for (int i = 0; gore_ && i < gore_->fieldCount(); ++i)
        if (gore_->fieldAt(i)->name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Grid row numbers are used directly as dataset row numbers, so the grid must show the dataset's
// rows in their own order; a sorting proxy in between would yield the wrong records. Without an
// active dataset or a `Record` field the list is empty.
QList<qint64> TPregledF::selectedRecords() const
{
    QList<qint64> out;
    const int key = fieldIndex(u"Record"_s);
    if (!gore_ || !gore_->active() || key < 0)
        return out;
    for (int row : selectedRows())
        out << gore_->valueAt(row, key).toLongLong();
    return out;
}

ListContext TPregledF::context() const
{
    // Has to come before the members are read, since the opening may set the detail datasets
    // through bind(). That changes the window, hence the cast in a const method.
    const_cast<TPregledF*>(this)->ensureDetails();
    ListContext c;
    c.podaci = &podaci_;
    c.window = window_.data();
    c.parent = const_cast<TPregledF*>(this);
    c.caption = windowTitle();
    c.kind = RequestKind;
    c.draft = Draft;
    c.listView = ListView;
    // The dataset pointers are borrowed and the current row is not copied: a command that moves
    // the header dataset also moves the row this context refers to.
    c.header = gore_;
    c.lines = dole_;
    c.splitIF = vezaIF_;
    c.splitEK = vezaEK_;
    c.selectedRecords = selectedRecords();
    return c;
}

void TPregledF::DBGrid1DblClick()
{
    if (gore_ && gore_->active() && !gore_->isEmpty())
        ActivateListRow(context());
}

// Puts the header dataset into insert state first and then opens the entry form on that unsaved
// row. Payments of kind 2 are refused, as they are made from a commitment by Kreiraj.
void TPregledF::InsExecute()
{
    if (!inEntryList() || !gore_)
        return;
    ensureDetails();
    if (RequestKind == 2) {
        ui::prompter().message(
            u"Kreiranje zahteva za plaćanje sa preuzetom obavezom se obavlja iz menija preuzetih obaveza."_s,
            ui::kApplicationTitle);
        return;
    }
    ui::BusyCursor busy;
    // The entry form's look-ups.
    if (db::Dataset* direct = podaci_.dataset(u"MyDirKorisnici"_s); direct && window_
        && window_->policy().isProgramBudget()) {
        podaci_.RefreshIfChanged(*direct);
        codelists::PositionOnOwnDirectUser(podaci_);
    }
    // Pairs of a look-up dataset and the filter it is refreshed with. Four of them read code lists
    // told apart by `Sifrarnik`; a name the data module does not know is skipped.
    const std::pair<const char16_t*, const char16_t*> lookups[] = {
        {u"MyIndirKorisnici_LookUp", u""},
        {u"RacDok", u"Sifrarnik='RacDok'"},
        {u"SifrePlacanja", u"Sifrarnik='Sifre placanja'"},
        {u"SvrhePlacanja", u"Sifrarnik='Svrhe placanja'"},
        {u"Razlozi", u"Sifrarnik='Razlozi'"},
    };
    for (const auto& [name, filter] : lookups)
        if (db::Dataset* d = podaci_.dataset(QString::fromUtf16(name)))
            podaci_.RefreshIfChanged(*d, QString::fromUtf16(filter));

    if (!gore_->active())
        gore_->open();
    gore_->insert();
    EntrySources sources;
    sources.kind = RequestKind;
    sources.draft = Draft;
    sources.caption = EntryCaptionOfKind(RequestKind);
    sources.header = gore_;
    sources.lines = dole_;
    sources.splitIF = vezaIF_;
    sources.splitEK = vezaEK_;
    // The state is tested before cancelling because the row may no longer be in insert state, and
    // then there is nothing of this command's to take back.
    if (!window_ || !OpenRequestEntry(podaci_, *window_, sources)) {
        // No entry form came up: the new request is not kept.
        if (gore_->state() == db::Dataset::State::Insert)
            gore_->cancel();
    }
}

// One key undoes the step that the view stands for: the request itself in view 1, its account
// assignment in view 2, its posting or approval in view 3.
void TPregledF::DelExecute()
{
    if (!gore_)
        return;
    ensureDetails();
    switch (ListView) {
    case 1:
        deleteRequest();
        return;
    case 2:
        UndoAccountAssignment(context());
        return;
    case 3:
        UndoPosting(context());
        return;
    default:
        return;
    }
}

void TPregledF::RefreshExecute()
{
    ui::BusyCursor busy;
    // Details still waiting are opened first, so that the refresh below covers the lines as well;
    // the headers go before the lines that belong to them.
    ensureDetails();
    if (gore_)
        podaci_.RefreshKeepPosition(*gore_);
    if (dole_)
        podaci_.RefreshKeepPosition(*dole_);
}

void TPregledF::OrderExecute()
{
    if (!gore_)
        return;
    shell::Settings file = podaci_.settings();
    shell::OrderExecute(*gore_, file);
}

void TPregledF::SumExecute()
{
    const QList<int> rows = selectedRows();
    const int amount = fieldIndex(u"Iznos"_s);
    // A missing selection, a closed dataset and a list without `Iznos` end in the same message.
    // Past this point `rows` has at least one entry, which rows.last() below relies on.
    if (!gore_ || !gore_->active() || rows.isEmpty() || amount < 0) {
        ui::prompter().message(u"Morate selektovati zahteve da bi program prikazao sumu."_s, ui::kApplicationTitle);
        return;
    }
    // Each amount is turned into core::Money before it is added, so the total is not built up in
    // doubles, where 0.1 + 0.2 already gives 0.30000000000000004.
    core::Money sum;
    for (int row : rows)
        sum += core::Money::fromAmount(gore_->valueAt(row, amount).toDouble());
    // The list stands on the last row selected, the selection kept.
    DBGrid1->selectionModel()->setCurrentIndex(model_->index(rows.last(), 0), QItemSelectionModel::NoUpdate);
    ui::prompter().message(u"Suma selektovanih zahteva iznosi: "_s + sum.text(), ui::kApplicationTitle);
}

void TPregledF::TrezorExecute()
{
    // The Treasury export mark of a real payment request with a commitment
    // or commitment; the export itself is the administrator's, and so is
    // its mark.
    if (Draft || (RequestKind != 2 && RequestKind != 5) || !gore_ || !gore_->active() || gore_->isEmpty())
        return;
    if (!podaci_.session().IsAdministrator) {
        ui::prompter().message(kListAdministratorOnly, ui::kApplicationTitle);
        return;
    }
    // A value other than 1 counts as unmarked. The command is a toggle: 1 becomes 0, anything else
    // becomes 1, and the question asked follows the same flag.
    const bool marked = gore_->field(u"blnTrezor"_s).asInteger() == 1;
    const QString question = marked
        ? u"Zahtev je označen kao eksportovan u trezor. Da li želite da skinete tu oznaku?"_s
        : u"Da li želite da zahtev označite kao eksportovan u trezor?"_s;
    if (ui::prompter().message(question, u"Upozorenje"_s, ui::Buttons::YesNo, ui::Icon::Question) != ui::Button::Yes)
        return;
    // A dataset already in edit or insert state is left in it; the mark then joins the pending
    // changes and goes out with them in post().
    if (gore_->state() == db::Dataset::State::Browse)
        gore_->edit();
    gore_->field(u"blnTrezor"_s).setValue(marked ? 0 : 1);
    gore_->post();
    // The data module may keep a separate Treasury dataset for this kind; it is refreshed after
    // the post, so that it reads the new mark.
    if (db::Dataset* q = podaci_.dataset(RequestKind == 2 ? u"qPrilogGla_Trezor"_s : u"qPrilogGla5_Trezor"_s))
        podaci_.RefreshKeepPosition(*q);
}

} // namespace requests
