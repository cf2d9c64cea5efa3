/*
 * Runs one form for both incoming invoices and advance invoices, with their payments and postings.
 * The constructor only builds widgets and connects commands; configure() must follow, as it
 * derives the document kind from the caption, picks the matching datasets and has bindSources()
 * attach them to the grids and frames. From then on the dataset signals, not the clicks, decide
 * what is enabled or shown. Commands change the current document or payment, and those for
 * requests and postings end by refreshing what they may have touched. The datasets come from the
 * shared data module, so the form refuses to close during an edit and takes off its search filters
 * when it goes.
 */
#include "invoices/UlFaktF.h"

#include "invoices/SupplierAccount.h"
#include "requests/data/RevenueProposal.h"

#include "codelists/ClassificationPickers.h"
#include "codelists/EditorWiring.h"
#include "codelists/Univer1F.h"
#include "edition/EditionPolicy.h"
#include "invoices/FaktDM.h"
#include "invoices/InvoiceChecks.h"
#include "invoices/InvoicePostings.h"
#include "invoices/PaymentRequests.h"
#include "invoices/PaymentValidation.h"
#include "invoices/RateF.h"
#include "platform/core/Money.h"
#include "platform/db/CurrentFieldText.h"
#include "platform/db/Dataset.h"
#include "platform/db/FilterParser.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/CloseWindow.h"
#include "platform/ui/DatasetButtons.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FormButton.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "platform/ui/ScrollingPage.h"
#include "requests/entry/EntryLookupBox.h"
#include "requests/lists/ListContext.h"
#include "requests/lists/RequestPrinting.h"
#include "shell/GlavnaF.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"
#include "treasury/DocumentPage.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

// configure() compares the caption with this text letter for letter; any other caption opens the
// form for invoices.
const QString kAdvancesCaption = u"Racuni za date avanse"_s;
// Not only a caption: the text is stored in the field vrsta and compared there by
// documentChanged(), so rows already stored depend on its spelling.
const QString kInvoiceNew = u"Novi racun"_s;

// A null dataset counts as not in edit, so callers can pass a list that the data module does not
// have.
bool editing(const db::Dataset* ds)
{
    return ds && (ds->state() == db::Dataset::State::Edit || ds->state() == db::Dataset::State::Insert);
}

// active() is asked before isEmpty(), so a null, closed or empty dataset gives the same answer.
bool hasRow(const db::Dataset* ds)
{
    return ds && ds->active() && !ds->isEmpty();
}

/// Writes a value into a stored field of the row; looked-up and calculated
/// fields show what the stored ones say and are left alone.
void setStored(db::Dataset& ds, const QString& field, const QVariant& value)
{
    db::Field* f = ds.findField(field);
    if (f && f->kind() == db::FieldKind::Data)
        f->setValue(value);
}

/// Refreshes a list of the data module when it is there (its filter takes
/// effect on a closed list only).
void refreshList(shell::TPodaciF& podaci, const QString& name, const QString& filter = {})
{
    if (db::Dataset* ds = podaci.dataset(name))
        podaci.RefreshIfChanged(*ds, filter);
}

// Anything but a stored 1 means off: no options row, an unknown field, a null or another number.
bool optionSet(shell::TPodaciF& podaci, const QString& option)
{
    const db::Dataset* o = podaci.MyOpcije;
    if (!hasRow(o))
        return false;
    const db::Field* f = o->findField(option);
    return f && !f->isNull() && f->asInteger() == 1;
}

} // namespace

// --- opening ------------------------------------------------------------------------------

void OpenInvoiceForm(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& caption)
{
    ui::BusyCursor busy;
    // The active firm's direct user is the current one for the form.
    if (db::Dataset* direct = podaci.dataset(u"MyDirKorisnici"_s)) {
        // Refreshed before the search, so that locate() looks through current rows. Without a code
        // on the active firm the list stays where it stands.
        podaci.RefreshIfChanged(*direct);
        const QString code = db::currentFieldText(podaci.MyAktFirma, u"SifraDir"_s);
        if (direct->active() && !code.isEmpty())
            direct->locate(u"Sifra"_s, QVariantList{QVariant(code)});
    }
    QMdiSubWindow* sub = window.OpenMdiChild(caption, [&] { return new TUlFaktF(podaci, window); });
    // The cast gives null when the sub-window holds some other widget, and then nothing is
    // configured.
    auto* form = sub ? qobject_cast<TUlFaktF*>(sub->widget()) : nullptr;
    if (form)
        form->configure(caption);
}

// --- the form -----------------------------------------------------------------------------

TUlFaktF::TUlFaktF(shell::TPodaciF& podaci, shell::TGlavnaF& window, QWidget* parent)
    : QWidget(parent), podaci_(podaci), window_(window)
{
    setObjectName(u"UlFaktF"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    // connectCommands() dereferences the buttons, frames and grids, so build() has to come first.
    build();
    connectCommands();
    PageControl1->setCurrentWidget(TabSheet1);
}

// The connections are cut by hand because QObject drops them only in its own destructor, after the
// members of this class are gone; a dataset signal in between would reach a half-destroyed form.
TUlFaktF::~TUlFaktF()
{
    for (const QMetaObject::Connection& c : std::as_const(sourceLinks_))
        disconnect(c);
}

// Built anew for each call, so a command sees the kind that configure() set last and not the one
// at connection time.
InvoiceContext TUlFaktF::context()
{
    return InvoiceContext{podaci_, this, DocumentKind};
}

void TUlFaktF::build()
{
    QFont f(u"Verdana"_s);
    f.setPointSize(8);
    setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* top = new QHBoxLayout;
    Panel3 = new QWidget(this);
    Panel3->setObjectName(u"Panel3"_s);
    auto* search = new QHBoxLayout(Panel3);
    search->setContentsMargins(0, 0, 0, 0);
    search->addWidget(new QLabel(u"Traži:"_s, Panel3));
    ComboBox1 = new QComboBox(Panel3);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    search->addWidget(ComboBox1);
    Edit1 = new QLineEdit(Panel3);
    Edit1->setObjectName(u"Edit1"_s);
    search->addWidget(Edit1, 1);
    top->addWidget(Panel3, 1);
    ElDBEdit1 = new ui::DbLineEdit(this);
    ElDBEdit1->setObjectName(u"ElDBEdit1"_s);
    ElDBEdit1->setDataField(u"Vrsta"_s);
    ElDBEdit1->setFieldReadOnly(true);
    ElDBEdit1->setReadOnly(true);
    top->addWidget(ElDBEdit1, 1);
    CheckBox1 = new QCheckBox(u"avansi iz prethodne godine"_s, this);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    CheckBox1->hide();
    top->addWidget(CheckBox1);
    layout->addLayout(top);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = ui::formButton(u"BitBtn1"_s, u"Novi"_s, this);
    BitBtn2 = ui::formButton(u"BitBtn2"_s, u"Izmeni"_s, this);
    BitBtn3 = ui::formButton(u"BitBtn3"_s, u"Obriši"_s, this);
    BitBtn4 = ui::formButton(u"BitBtn4"_s, u"Povratak"_s, this);
    BitBtn5 = ui::formButton(u"BitBtn5"_s, u"Prihvati"_s, this);
    BitBtn6 = ui::formButton(u"BitBtn6"_s, u"Odustani"_s, this);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6})
        buttons->addWidget(b);
    // The dataset is passed as a function because none is bound yet while the form is being built.
    // bindSources() calls updateDatasetButtons() once there is one, which brings the buttons tied
    // by enableWhile() up to date.
    DBnavigator1 = new ui::DbNavigator(u"DBnavigator1"_s, this, [this] { return goreS(); }, ui::runGuarded);
    // Changing and deleting need a document, accepting and cancelling one in edit.
    for (QPushButton* b : {BitBtn2, BitBtn3})
        ui::enableWhile(b, ui::DatasetNeed::Row, [this] { return goreS(); });
    for (QPushButton* b : {BitBtn5, BitBtn6})
        ui::enableWhile(b, ui::DatasetNeed::Edit, [this] { return goreS(); });
    buttons->addWidget(DBnavigator1);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(u"TabSheet1"_s);
    auto* list = new QVBoxLayout(TabSheet1);
    list->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = ui::recordGrid(u"DBGrid1"_s, TabSheet1, {.greySelection = true});
    // Qt makes the context menu of the grid out of the actions added to it, which
    // connectCommands() does.
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    list->addWidget(DBGrid1);
    PageControl1->addTab(TabSheet1, u"Tabelarni prikaz"_s);

    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(u"TabSheet2"_s);
    auto* single = new QVBoxLayout(TabSheet2);
    single->setContentsMargins(0, 0, 0, 0);
    // The document's fields and its payments scroll in a window lower than
    // they are (a maximised window on a 1366×768 screen).
    Frame51 = new TFrame5(TabSheet2);
    single->addWidget(new ui::ScrollingPage(Frame51, TabSheet2));
    PageControl1->addTab(TabSheet2, u"Pojedinacni prikaz"_s);

    TabSheet3 = new QWidget(PageControl1);
    TabSheet3->setObjectName(u"TabSheet3"_s);
    auto* pay = new QVBoxLayout(TabSheet3);
    pay->setContentsMargins(0, 0, 0, 0);
    Frame61 = new TFrame6(window_.policy(), TabSheet3);
    pay->addWidget(new ui::ScrollingPage(Frame61, TabSheet3));
    PageControl1->addTab(TabSheet3, u"Placanja"_s);

    buildPostingPage();
    layout->addWidget(PageControl1, 1);
    resize(598 + 400, 501 + 250);
}

// The page is built for both kinds of document. configure() renames its tab and buttons for
// advances, or hides the tab when the option AvansiNovi is set.
void TUlFaktF::buildPostingPage()
{
    TabSheet4 = new QWidget(PageControl1);
    TabSheet4->setObjectName(u"TabSheet4"_s);
    auto* layout = new QVBoxLayout(TabSheet4);
    auto* g = new QGridLayout;
    DBEdit1 = FieldEdit(u"DBEdit1"_s, u"Datum"_s, true, TabSheet4);
    DBEdit2 = FieldEdit(u"DBEdit2"_s, u"BrojKnjizenja"_s, true, TabSheet4);
    DBEdit3 = FieldEdit(u"DBEdit3"_s, u"Broj"_s, true, TabSheet4);
    g->addWidget(new QLabel(u"Datum:"_s, TabSheet4), 0, 0);
    g->addWidget(DBEdit1, 0, 1);
    g->addWidget(new QLabel(u"Broj knjiženja:"_s, TabSheet4), 0, 2);
    g->addWidget(DBEdit2, 0, 3);
    g->addWidget(new QLabel(u"Broj prom.:"_s, TabSheet4), 0, 4);
    g->addWidget(DBEdit3, 0, 5);
    layout->addLayout(g);
    auto* buttons = new QHBoxLayout;
    BitBtn7 = ui::formButton(u"BitBtn7"_s, u"Knjiženje racuna"_s, TabSheet4);
    BitBtn8 = ui::formButton(u"BitBtn8"_s, u"Otknjižavanje racuna"_s, TabSheet4);
    buttons->addWidget(BitBtn7);
    buttons->addWidget(BitBtn8);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    DBGrid2 = ui::recordGrid(u"DBGrid2"_s, TabSheet4, {.greySelection = true});
    DBGrid2->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(DBGrid2, 1);
    PageControl1->addTab(TabSheet4, u"Knjizenje racuna"_s);
}

void TUlFaktF::connectCommands()
{
    // Wraps the slot in ui::runGuarded, as the actions and text changes below are wrapped; connect
    // a new button through this helper rather than directly, so that it is treated the same way.
    const auto on = [this](QAbstractButton* b, void (TUlFaktF::*slot)()) {
        connect(b, &QAbstractButton::clicked, this, [this, slot] { ui::runGuarded([this, slot] { (this->*slot)(); }); });
    };
    on(BitBtn1, &TUlFaktF::BitBtn1Click);
    on(BitBtn2, &TUlFaktF::BitBtn2Click);
    on(BitBtn3, &TUlFaktF::BitBtn3Click);
    on(BitBtn4, &TUlFaktF::BitBtn4Click);
    on(BitBtn5, &TUlFaktF::BitBtn5Click);
    on(BitBtn6, &TUlFaktF::BitBtn6Click);
    // textChanged also fires when code changes the text. BitBtn1Click(), ComboBox1Change() and
    // closeEvent() rely on it: they only clear the box, and this connection takes the filter off.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { ui::runGuarded([this] { Edit1Change(); }); });
    connect(ComboBox1, &QComboBox::activated, this, [this] { ui::runGuarded([this] { ComboBox1Change(); }); });
    // clicked, unlike toggled, does not fire on setChecked(). Code that unticks the box therefore
    // has to call CheckBox1Click() itself to switch the list back.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { ui::runGuarded([this] { CheckBox1Click(); }); });

    on(Frame51->SpeedButton1, &TUlFaktF::Frame51SpeedButton1Click);
    on(Frame51->SpeedButton2, &TUlFaktF::Frame51SpeedButton2Click);
    on(Frame51->SpeedButton3, &TUlFaktF::Frame51SpeedButton3Click);
    on(Frame51->SpeedButton4, &TUlFaktF::Frame51SpeedButton4Click);
    on(Frame51->SpeedButton5, &TUlFaktF::Frame51SpeedButton5Click);

    on(Frame61->BitBtn1, &TUlFaktF::Frame61BitBtn1Click);
    on(Frame61->BitBtn2, &TUlFaktF::Frame61BitBtn2Click);
    on(Frame61->BitBtn3, &TUlFaktF::Frame61BitBtn3Click);
    on(Frame61->BitBtn4, &TUlFaktF::Frame61BitBtn4Click);
    // For commands that are free functions over an InvoiceContext instead of slots. The context is
    // made at click time, and runPaymentCommand() adds the refresh that these functions leave to
    // the form.
    const auto command = [this](QAbstractButton* b, void (*run)(const InvoiceContext&)) {
        connect(b, &QAbstractButton::clicked, this, [this, run] { ui::runGuarded([this, run] { runPaymentCommand(run); }); });
    };
    // Requests and postings of the payment and of the document.
    command(Frame61->BitBtn5, &GeneratePaymentRequest);
    command(Frame61->BitBtn6, &DeletePaymentRequest);
    command(Frame61->BitBtn7, &PostPaymentRequests);
    command(Frame61->BitBtn8, &UnpostPaymentRequests);
    command(Frame61->speedButton(13), &LinkRequestByHand);
    command(Frame61->speedButton(14), &LinkPostingByHand);
    command(Frame61->speedButton(15), &ClearRequestLink);
    command(Frame61->speedButton(16), &ClearPostingLink);
    command(BitBtn7, &PostDocument);
    command(BitBtn8, &UnpostDocument);
    // The standard edition's functional classification and project pickers (3, 10).
    for (int n : {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 17})
        if (Frame61->speedButton(n))
            connect(Frame61->speedButton(n), &QToolButton::clicked, this,
                    [this, n] { ui::runGuarded([this, n] { Frame61PickerClick(n); }); });
    // Kept out of the loop above because it shows the linked advances instead of picking a code
    // into a field.
    on(Frame61->speedButton(6), &TUlFaktF::Frame61SpeedButton6Click);

    // An empty key gives a plain menu entry. Several commands are added twice, once to the form
    // with a shortcut and once to a grid for its context menu; the second copy has no key, because
    // Qt treats a shortcut shared by two active actions as ambiguous and triggers neither.
    const auto action = [this](QWidget* owner, const QString& name, const QString& text, const QKeySequence& key,
                               std::function<void()> run) {
        auto* a = new QAction(text, owner);
        a->setObjectName(name);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            // Limits the key to the time when the focus is inside this form, so that another open
            // window can use the same one.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        connect(a, &QAction::triggered, this, [run = std::move(run)] { ui::runGuarded(run); });
        owner->addAction(a);
        return a;
    };
    action(this, u"Refresh"_s, u"Osveži"_s, QKeySequence(Qt::Key_F12), [this] { RefreshExecute(); });
    action(DBGrid1, u"Refresh1"_s, u"Osveži"_s, {}, [this] { RefreshExecute(); });
    action(this, u"IspisZahtev"_s, u"Ispis zahteva za placanje"_s, QKeySequence(Qt::CTRL | Qt::Key_Z),
           [this] { IspisZahtevExecute(); });
    action(this, u"IspisObaveza"_s, u"Ispis zahteva za preuzimanje obaveze"_s, QKeySequence(Qt::CTRL | Qt::Key_O),
           [this] { IspisObavezaExecute(); });
    action(Frame61->dbgrid1, u"Ispiszahtevazapreuzimanjeobaveze1"_s, u"Ispis zahteva za preuzimanje obaveze"_s, {},
           [this] { IspisObavezaExecute(); });
    action(Frame61->dbgrid1, u"Ispiszahtevazaplacanje1"_s, u"Ispis zahteva za placanje"_s, {},
           [this] { IspisZahtevExecute(); });
    // The posting list is asked for when the action runs; at connection time no dataset is bound
    // yet.
    action(DBGrid2, u"Ispisnalogazaknjizenje2"_s, u"Ispis naloga za knjizenje"_s, {},
           [this] { PrintPostingOrder(KnjRacunaS()); });
    action(Frame61->DBGrid2, u"Ispisnalogazaknjizenje1"_s, u"Ispis naloga za knjizenje"_s, {},
           [this] { PrintPostingOrder(KnjPlacanjaS()); });
    connect(DBGrid2, &QTableView::doubleClicked, this,
            [this] { ui::runGuarded([this] { PrintPostingOrder(KnjRacunaS()); }); });
    connect(Frame61->DBGrid2, &QTableView::doubleClicked, this,
            [this] { ui::runGuarded([this] { PrintPostingOrder(KnjPlacanjaS()); }); });

    // Losing the focus to another window of the area clears the previous-year box.
    connect(window_.mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
        // Qt passes null when the area has no active window left, for example when its last one is
        // deactivated. That does not count as moving to another window, so the box keeps its tick.
        if (active && active->widget() != this && CheckBox1->isChecked()) {
            CheckBox1->setChecked(false);
            ui::runGuarded([this] { CheckBox1Click(); });
        }
    });
}

// --- configuration (the menu command) -------------------------------------------------------

void TUlFaktF::configure(const QString& caption)
{
    // The order matters: the lists are refreshed first, then the kind is set, the datasets are
    // bound, the widgets are adapted, and at the end the change handlers run on the finished
    // state.
    ui::BusyCursor busy;
    // With the caption "Racuni za date avanse" this is true and the form works on UlPredracun,
    // PlacanjaAvans, knjAvans and KnjPlacanjeAv; otherwise on UlRacun, PlacanjaRacun, KnjRacun and
    // KnjPlacanjeRac.
    const bool advance = caption == kAdvancesCaption;
    const bool programBudget = window_.policy().isProgramBudget();
    const QString documentsName = advance ? u"UlPredracun"_s : u"UlRacun"_s;
    db::Dataset* documents = podaci_.dataset(documentsName);
    if (documents) {
        if (advance) {
            podaci_.RefreshIfChanged(*documents, u"BrojRacuna>0"_s);
            // Set once more because the filter given to RefreshIfChanged() takes effect on a
            // closed list only, while this list may be open already, for instance with the
            // previous year's advances showing.
            documents->setFilter(u"BrojRacuna>0"_s);
        } else {
            podaci_.RefreshIfChanged(*documents);
        }
    }
    db::Dataset* payments = podaci_.dataset(advance ? u"PlacanjaAvans"_s : u"PlacanjaRacun"_s);
    if (payments)
        podaci_.RefreshIfChanged(*payments, advance ? u"vrsta='avans'"_s : u"vrsta='racun'"_s);

    // The lists of the two frames; the standard edition has plain edits for
    // the classification and the project and no program activities.
    refreshList(podaci_, u"MySifrePrograma_LookUp"_s, u"Sifrarnik='Sifre programa'"_s);
    refreshList(podaci_, u"UlPromet"_s, u"Status='UlPromet'"_s);
    refreshList(podaci_, u"Namene"_s, u"Status='Namene'"_s);
    refreshList(podaci_, u"AvansOS"_s, u"Status='Avansi OS'"_s);
    refreshList(podaci_, u"tabNepokr_LookUp"_s, u"Status='Nepokr'"_s);
    refreshList(podaci_, u"SifPl_LookUp"_s, u"Sifrarnik='Sifre placanja'"_s);
    refreshList(podaci_, u"EvidencioniRacuni_LookUp"_s, u"Sifrarnik='Evidencioni racuni'"_s);
    if (programBudget) {
        refreshList(podaci_, u"tabStariProjekti_LookUp"_s, u"Sifrarnik='Stari projekti'"_s);
        refreshList(podaci_, u"FK_LookUp"_s, u"Sifrarnik='Funkcionalne klasifikacije'"_s);
        refreshList(podaci_, u"tabPB_PA_LookUp"_s, u"Sifrarnik='PA'"_s);
        refreshList(podaci_, u"SP_LookUp"_s, u"Sifrarnik='Sifre projekta'"_s);
    }

    // Has to be set before the handlers at the end of this method run, since paymentChanged()
    // hands the kind on through context().
    DocumentKind = advance ? u"avans"_s : u"racun"_s;
    db::Dataset* documentPostings = podaci_.dataset(advance ? u"knjAvans"_s : u"KnjRacun"_s);
    db::Dataset* paymentPostings = podaci_.dataset(advance ? u"KnjPlacanjeAv"_s : u"KnjPlacanjeRac"_s);
    // Posting lists that are already open are left alone, and a missing one is skipped.
    for (db::Dataset* q : {documentPostings, paymentPostings})
        if (q && !q->active())
            q->open();
    bindSources(documents, payments, documentPostings, paymentPostings);

    // Advances under this option have no posting page of their own: the three header fields get no
    // source and the tab is hidden. Invoices keep both, whatever the option says.
    const bool newAdvances = optionSet(podaci_, u"AvansiNovi"_s);
    db::Dataset* headerPosting = advance && newAdvances ? nullptr : documentPostings;
    for (ui::DbLineEdit* e : {DBEdit1, DBEdit2, DBEdit3})
        e->setDataSource(headerPosting);
    Frame51->LabelAvansi->setVisible(!advance);
    Frame51->SpeedButton2->setVisible(!advance);
    // DatumDPO and its label disappear in one case only: advances in an edition without the
    // program budget.
    Frame51->Label8->setVisible(programBudget || !advance);
    Frame51->edit(u"DatumDPO"_s)->setVisible(programBudget || !advance);
    Frame61->LabelAvansneUplate->setVisible(!advance);
    Frame61->AvansneUplate->setVisible(!advance);
    Frame61->speedButton(6)->setVisible(!advance);
    CheckBox1->setVisible(advance);
    const int postingTab = PageControl1->indexOf(TabSheet4);
    PageControl1->setTabVisible(postingTab, !(advance && newAdvances));
    PageControl1->setTabText(postingTab, advance ? u"Knjiženje avansa"_s : u"Knjizenje racuna"_s);
    BitBtn7->setText(advance ? u"Knjiženje avansa"_s : u"Knjiženje racuna"_s);
    BitBtn8->setText(advance ? u"Otknjižavanje avansa"_s : u"Otknjižavanje racuna"_s);

    // Edit1Change() goes by the position of these entries, not by their text, so a new or moved
    // entry needs a change there too.
    ComboBox1->clear();
    ComboBox1->addItems({u"Broj racuna"_s, u"Broj promene"_s, u"Sifra dobavljaca"_s});
    ComboBox1->setCurrentIndex(0);
    // The signals report later changes only, so the first state of the controls is set by hand.
    documentChanged();
    paymentChanged();
}

void TUlFaktF::bindSources(db::Dataset* documents, db::Dataset* payments, db::Dataset* documentPostings,
                           db::Dataset* paymentPostings)
{
    // Without this a second configure() would run every handler twice for the same dataset, or
    // keep reacting to the lists of the other document kind.
    for (const QMetaObject::Connection& c : std::as_const(sourceLinks_))
        disconnect(c);
    sourceLinks_.clear();
    documents_ = documents;
    payments_ = payments;
    documentPostings_ = documentPostings;
    paymentPostings_ = paymentPostings;
    ui::updateDatasetButtons(this);

    TFrame6::showDataset(DBGrid1, documentModel_, documentSelection_, documents);
    TFrame6::showDataset(DBGrid2, documentPostingModel_, documentPostingSelection_, documentPostings);

    ElDBEdit1->setDataSource(documents);
    Frame51->bind(documents);
    Frame61->bind(payments, documents, paymentPostings);

    // The null test lets one set of calls serve the differing editions: a field for which the
    // payment frame has no lookup box is passed over.
    const auto list = [this](requests::EntryLookupBox* box, const QString& name) {
        if (box)
            box->setList(podaci_.dataset(name));
    };
    list(Frame51->VrstaUlPr, u"UlPromet"_s);
    list(Frame51->Namena, u"Namene"_s);
    list(Frame51->OS, u"AvansOS"_s);
    list(Frame61->lookup(u"strPlac_Sifra"_s), u"SifPl_LookUp"_s);
    list(Frame61->lookup(u"strProgram_Sifra"_s), u"MySifrePrograma_LookUp"_s);
    list(Frame61->lookup(u"strEvidRacSifra"_s), u"EvidencioniRacuni_LookUp"_s);
    list(Frame61->lookup(u"FK"_s), u"FK_LookUp"_s);
    list(Frame61->lookup(u"strPASifra"_s), u"tabPB_PA_LookUp"_s);
    list(Frame61->lookup(u"SP"_s), u"SP_LookUp"_s);
    list(Frame61->lookup(u"strStariProjekatSifra"_s), u"tabStariProjekti_LookUp"_s);
    list(Frame61->lookup(u"strNepokr_Sifra"_s), u"tabNepokr_LookUp"_s);

    if (documents) {
        // A change of state decides what is locked. The other three signals share one handler,
        // because an edited value, a move to another row and a reload can all change what the
        // dependent controls have to show. The connections are kept so that they can be cut again.
        sourceLinks_ << connect(documents, &db::Dataset::stateChanged, this, &TUlFaktF::documentStateChanged);
        sourceLinks_ << connect(documents, &db::Dataset::recordChanged, this, &TUlFaktF::documentChanged);
        sourceLinks_ << connect(documents, &db::Dataset::scrolled, this, &TUlFaktF::documentChanged);
        sourceLinks_ << connect(documents, &db::Dataset::rowsReset, this, &TUlFaktF::documentChanged);
    }
    if (payments) {
        sourceLinks_ << connect(payments, &db::Dataset::stateChanged, this, &TUlFaktF::paymentStateChanged);
        sourceLinks_ << connect(payments, &db::Dataset::recordChanged, this, &TUlFaktF::paymentChanged);
        sourceLinks_ << connect(payments, &db::Dataset::scrolled, this, &TUlFaktF::paymentChanged);
        sourceLinks_ << connect(payments, &db::Dataset::rowsReset, this, &TUlFaktF::paymentChanged);
    }
}

// --- enabling -------------------------------------------------------------------------------

void TUlFaktF::setRed(QPushButton* accept, QPushButton* cancel, bool red)
{
    // Red tells the user to finish the edit with one of these two buttons; closeEvent() sets it
    // and the state handlers take it off. The dynamic property repeats the colour so that
    // captionsRed() need not read the style sheet.
    for (QPushButton* b : {accept, cancel}) {
        b->setStyleSheet(red ? u"color: red"_s : QString());
        b->setProperty("red", red);
    }
}

bool TUlFaktF::captionsRed(bool payment) const
{
    // The accept button answers for the pair, as setRed() gives both buttons the same value.
    const QPushButton* b = payment ? Frame61->BitBtn2 : BitBtn5;
    return b->property("red").toBool();
}

void TUlFaktF::documentStateChanged()
{
    const bool busy = editing(goreS());
    // Search, navigator, list and the button for a new document could move the dataset off the row
    // in edit, so they are locked until it is accepted or cancelled. The casts give the list a
    // single element type, which the range loop needs to deduce it.
    for (QWidget* w : {Panel3, DBnavigator1, static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(DBGrid1)})
        w->setEnabled(!busy);
    if (!busy)
        setRed(BitBtn5, BitBtn6, false);
    EnableVatEdits();
}

void TUlFaktF::paymentStateChanged()
{
    const bool busy = editing(PlacanjaS());
    // A payment in edit locks more than a document does: also the way out of the form, the payment
    // list and the commands that work on stored payments. BitBtn2, 3, 5 and 6 are missing here
    // because enableWhile() governs them and could undo a plain setEnabled(); they are put out of
    // service below.
    const QList<QWidget*> controls = {Panel3, DBnavigator1, BitBtn1, BitBtn4, DBGrid1, Frame61->dbgrid1,
                                      Frame61->BitBtn1, Frame61->BitBtn4, Frame61->BitBtn5, Frame61->BitBtn6,
                                      Frame61->BitBtn7, Frame61->BitBtn8};
    for (QWidget* w : controls)
        w->setEnabled(!busy);
    // The document's own buttons follow its state again once the payment is done.
    for (QPushButton* b : {BitBtn2, BitBtn3, BitBtn5, BitBtn6})
        ui::setOutOfService(b, busy);
    if (!busy)
        setRed(Frame61->BitBtn2, Frame61->BitBtn3, false);
}

void TUlFaktF::documentChanged()
{
    const db::Dataset* doc = goreS();
    Frame51->OS->setVisible(db::currentFieldText(doc, u"Namena"_s).trimmed() == u"004N"_s);
    // The button opens the list of advances to be closed by the invoice. That concerns final
    // invoices, so it stays off for a plain "Novi racun" and when there is no document.
    if (!advances())
        Frame51->SpeedButton2->setEnabled(hasRow(doc) && db::currentFieldText(doc, u"vrsta"_s) != kInvoiceNew);
    EnableVatEdits();
    paymentChanged(); // the class-5 rule reads the invoice's kind
}

// The VAT fields are open only when both the supplier and the active firm are VAT payers. Flags of
// 1 and 1 enable them; an empty text or 0 on either side disables them and shows LabelPDVZatvoren
// instead.
void TUlFaktF::EnableVatEdits()
{
    const db::Dataset* doc = goreS();
    const auto flag = [](const db::Dataset* ds, const QString& field) {
        const QString t = db::currentFieldText(ds, field).trimmed();
        return !t.isEmpty() && t != u"0"_s;
    };
    // During an edit the flag that came with the picked supplier counts, as the document may have
    // just got another one; at rest the PDV field of the row does.
    const bool supplier = editing(doc) ? flag(doc, u"ObveznikPDV"_s) : flag(doc, u"PDV"_s);
    const bool on = supplier && flag(podaci_.MyAktFirma, u"PDV"_s);
    for (ui::DbLineEdit* e : std::as_const(Frame51->vatEdits))
        e->setEnabled(on);
    Frame51->LabelPDVZatvoren->setVisible(!on);
}

void TUlFaktF::paymentChanged()
{
    // Whether the payment needs a class-zero account depends on the document as well as on the
    // payment, which is why documentChanged() comes here too.
    const bool classZero = NeedsClassZeroAccount(context());
    Frame61->Konto0->setVisible(classZero);
    Frame61->speedButton(17)->setVisible(classZero);
    // The name box gives up 203 - 88 = 115 pixels while Konto0 and its button are shown.
    Frame61->EKNaziv->setFixedWidth(classZero ? 88 : 203);
}

// --- document commands ----------------------------------------------------------------------

void TUlFaktF::BitBtn1Click()
{
    ui::BusyCursor busy;
    // Takes the search filter off before the insert, since the new row need not match it.
    if (!Edit1->text().isEmpty())
        Edit1->clear();
    db::Dataset* doc = goreS();
    if (!doc)
        return;
    if (advances()) {
        PageControl1->setCurrentWidget(TabSheet2);
        doc->insert();
        return;
    }
    // Asked before the insert, so that cancelling leaves no unfinished row behind. The answer is
    // the index in the list: 0 is a new invoice, 1 a final invoice that closes advances.
    const std::optional<int> kind = ui::prompter().choose(
        u"Izbor"_s, u"Vrsta ulaznog racuna"_s, {kInvoiceNew, u"Konacni racun po racunu datih avansa"_s}, 0);
    if (!kind)
        return;
    PageControl1->setCurrentWidget(TabSheet2);
    doc->insert();
    doc->field(u"vrsta"_s).setValue(*kind == 0 ? kInvoiceNew : u"Konacni racun po racunu datih avansa"_s);
}

void TUlFaktF::BitBtn2Click()
{
    ui::BusyCursor busy;
    PageControl1->setCurrentWidget(TabSheet2);
    if (hasRow(goreS()))
        goreS()->edit();
}

void TUlFaktF::BitBtn3Click()
{
    db::Dataset* doc = goreS();
    if (!hasRow(doc))
        return;
    // Only the answer 6 goes on to the deletion. The busy cursor starts after the question, so it
    // does not hang over the dialog.
    if (shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) != 6)
        return;
    ui::BusyCursor busy;
    doc->remove();
}

void TUlFaktF::BitBtn4Click()
{
    ui::closeWindowOf(this);
}

void TUlFaktF::BitBtn5Click()
{
    db::Dataset* doc = goreS();
    if (!editing(doc))
        return;
    QStringList missing;
    const bool filled = CheckInvoiceHeader(context(), &missing);
    // Called before the result is tested, and with an empty list when all is filled, so that the
    // marks of an earlier attempt disappear as well.
    Frame51->markMissing(missing);
    if (!filled || !shell::PostWithRecovery(*doc))
        return;
    // The balance is worked out again only after a successful post. A failed check or post leaves
    // the row in edit and the stored balance as it was.
    ui::BusyCursor busy;
    if (advances())
        RecomputeAdvanceBalance(podaci_);
    else
        RecomputeInvoiceBalance(podaci_);
}

void TUlFaktF::BitBtn6Click()
{
    // The marks go even when nothing is in edit; the cancel itself needs an open edit or insert.
    Frame51->markMissing({});
    if (editing(goreS()))
        goreS()->cancel();
}

void TUlFaktF::Edit1Change()
{
    db::Dataset* doc = goreS();
    if (!doc)
        return;
    // Covers entries 0 and 1 of the search box; entry 2, or no entry at all, falls through to
    // SifraPartnera. With entry 1 and the text 12 the rows shown are those whose BrojPromene
    // matches 12*, that is, begins with 12. An empty text removes the filter.
    static const QStringList columns = {u"BrojRacuna"_s, u"BrojPromene"_s};
    const int index = ComboBox1->currentIndex();
    const QString column = index >= 0 && index < columns.size() ? columns[index] : u"SifraPartnera"_s;
    const QString text = Edit1->text();
    // The typed text is a literal of the filter: a quote cannot end it.
    doc->setFilter(text.isEmpty() ? QString() : u"("_s + column + u" like "_s + db::filterText(text + u'*') + u')');
}

void TUlFaktF::ComboBox1Change()
{
    // Clearing a filled box emits textChanged and so runs Edit1Change() with the new column. An
    // empty box would emit nothing on clear(), hence the direct call.
    if (Edit1->text().isEmpty())
        Edit1Change();
    else
        Edit1->clear();
}

// The sign of BrojRacuna separates the two lists: previous-year advances are below zero, the
// others above, and a row with 0 shows in neither. The list is named directly because only
// advances have this division.
void TUlFaktF::CheckBox1Click()
{
    if (db::Dataset* advancesList = podaci_.dataset(u"UlPredracun"_s))
        advancesList->setFilter(CheckBox1->isChecked() ? u"BrojRacuna<0"_s : u"BrojRacuna>0"_s);
}

void TUlFaktF::RefreshExecute()
{
    ui::BusyCursor busy;
    // Closed lists stay closed, and the open ones keep their current row.
    for (db::Dataset* ds : {goreS(), PlacanjaS(), KnjPlacanjaS(), KnjRacunaS()})
        if (ds && ds->active())
            podaci_.RefreshKeepPosition(*ds);
}

// --- closing --------------------------------------------------------------------------------

void TUlFaktF::closeEvent(QCloseEvent* event)
{
    // An edit in progress is neither saved nor thrown away by closing: the window stays and the
    // red buttons show what is still open. The document is tested first; a payment in edit also
    // brings its page to the front, as its buttons could otherwise be out of sight.
    if (editing(goreS())) {
        setRed(BitBtn5, BitBtn6, true);
        event->ignore();
        return;
    }
    if (editing(PlacanjaS())) {
        setRed(Frame61->BitBtn2, Frame61->BitBtn3, true);
        PageControl1->setCurrentWidget(TabSheet3);
        event->ignore();
        return;
    }
    // The lists live on in the data module after the form is gone, so the search filter is taken
    // off here; the next user of the list would find it narrowed otherwise. The same goes for the
    // previous-year box below.
    if (!Edit1->text().isEmpty())
        ui::runGuarded([this] { Edit1->clear(); });
    if (advances() && CheckBox1->isChecked()) {
        CheckBox1->setChecked(false);
        ui::runGuarded([this] { CheckBox1Click(); });
    }
    event->accept();
}

void TUlFaktF::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
}

// --- header frame ---------------------------------------------------------------------------

void TUlFaktF::startEdit(db::Dataset& target)
{
    // Joins an edit or insert already under way instead of starting another, so values entered so
    // far stay in the row.
    if (!editing(&target))
        target.edit();
}

std::unique_ptr<codelists::TUniver1F> TUlFaktF::runPicker(const QString& title, const codelists::Univer1Setup& setup,
                                                          const QString& mode, const QString& emptyNote)
{
    // The dialog has this form as its parent and a unique_ptr as its owner. That is no double
    // deletion: a QObject that is destroyed first removes itself from its parent.
    auto picker = std::make_unique<codelists::TUniver1F>(podaci_, window_.policy(), title, this);
    codelists::WireUniver1(*picker);
    {
        ui::BusyCursor busy;
        picker->configure(setup);
        picker->setTransferMode(mode);
    }
    // isHidden() and not isVisible(): the dialog is not on screen yet, so isVisible() would be
    // false for every label in it, while isHidden() tells whether this one was hidden on purpose.
    if (!emptyNote.isEmpty() && !picker->EmptyHint->isHidden())
        picker->EmptyHint->setText(picker->EmptyHint->text() + u'\n' + emptyNote);
    // Null stands for both a cancelled dialog and one accepted without a key, so callers need a
    // single test. Otherwise the whole picker is returned, because callers read different Chosen
    // values from it.
    if (picker->execPicker() != QDialog::Accepted || picker->ChosenKey.isEmpty())
        return nullptr;
    return picker;
}

void TUlFaktF::Frame51SpeedButton1Click()
{
    db::Dataset* doc = goreS();
    if (!doc || !doc->active())
        return;
    codelists::Univer1Setup s;
    s.page = u"0"_s;
    s.list = u"MyImeFirme"_s;
    s.filter = u"status='komitent'"_s;
    s.searchColumns = {u"Šifra"_s, u"Naziv firme"_s, u"Racun"_s, u"Opština"_s, u"Grad"_s, u"PIB"_s};
    s.helpContext = 91;
    s.sizeable = true;
    refreshList(podaci_, u"Drzave"_s, u"Status='Drzave'"_s);
    const auto picked = runPicker(u"Imenik pravnih lica"_s, s, u"komitent u fakt"_s);
    if (!picked)
        return;
    // The edit starts only after a choice has been made, so a cancelled picker leaves the document
    // at rest.
    startEdit(*doc);
    // The code and the supplier's details are written together, so a document does not mix the
    // data of two partners. Fields that are looked up or calculated are skipped by setStored() and
    // follow the code by themselves.
    setStored(*doc, u"SifraPartnera"_s, picked->ChosenKey);
    setStored(*doc, u"DobNaziv"_s, picked->ChosenValue2);
    setStored(*doc, u"DobAdr"_s, picked->ChosenValue3);
    setStored(*doc, u"DobPIB"_s, picked->ChosenValue4);
    setStored(*doc, u"ObveznikPDV"_s, picked->ChosenFlag);
    setStored(*doc, u"RacunDob"_s, picked->ChosenValue5);
    // ObveznikPDV has just been written, and the VAT fields depend on it during an edit.
    EnableVatEdits();
}

void TUlFaktF::Frame51SpeedButton3Click()
{
    // The partners' accounts are details of their partner: the list stands
    // on the document's supplier and offers its accounts.
    db::Dataset* doc = goreS();
    db::Dataset* partners = podaci_.dataset(u"MyImeFirme"_s);
    if (!doc || !doc->active() || !partners)
        return;
    {
        ui::BusyCursor busy;
        podaci_.RefreshIfChanged(*partners, u"status='komitent'"_s);
    }
    const QString supplier = db::currentFieldText(doc, u"SifraPartnera"_s).trimmed();
    // The accounts on offer follow the current partner. With no supplier, or one that is not
    // found, the list would show the accounts of whichever partner happens to be current.
    if (supplier.isEmpty() || !partners->locate(u"Sifra"_s, supplier)) {
        ui::showMessage(u"Prvo izaberite dobavljača (dugme \"...\" pored polja \"Dobavljač:\")."_s);
        return;
    }
    // The list holds the supplier's further accounts; the one on its card
    // comes with the supplier.
    const QString card = partners->field(u"ZiroRacun"_s).asString().trimmed();
    pickAccount(u"Racuni komitenata"_s, u"RacuniKomitenti"_s, u"Vrsta='komitenti'"_s, u"racun u fakt"_s,
                u"RacunDob"_s,
                u"Ovde su ostali računi dobavljača. Račun sa njegove kartice (\"Racun 1\""_s
                    + (card.isEmpty() ? u", nije unet"_s : u": "_s + card)
                    + u") upisuje se sam kad se dobavljač izabere ili upiše njegova šifra."_s);
}

void TUlFaktF::Frame51SpeedButton4Click()
{
    pickAccount(u"Racuni aktivnog korisnika"_s, u"RacuniAktFirma"_s, u"Vrsta='aktfirma'"_s, u"racunAkt u fakt"_s,
                u"Rac"_s);
}

void TUlFaktF::pickAccount(const QString& title, const QString& list, const QString& filter, const QString& mode,
                           const QString& field, const QString& emptyNote)
{
    db::Dataset* doc = goreS();
    if (!doc || !doc->active())
        return;
    codelists::Univer1Setup s;
    s.list = list;
    s.filter = filter;
    s.searchColumns = {u"Sifra"_s, u"Racun"_s, u"Naziv"_s};
    s.extras = u"accounts"_s;
    const auto picked = runPicker(title, s, mode, emptyNote);
    if (!picked)
        return;
    // A stored document with payments is not edited as a whole; its
    // supplier's account is still changed while no request is made.
    if (field == u"RacunDob"_s && !editing(doc) && hasRow(PlacanjaS())) {
        // The enum is qualified because the form's own member of the same name hides it.
        const invoices::DocumentKind kind
            = context().advances() ? invoices::DocumentKind::Advance : invoices::DocumentKind::Invoice;
        // The account is written straight to the database, past the dataset, so the row has to be
        // read again to show it. A refusal has already been reported by the called function.
        if (ChangeSupplierAccount(podaci_, kind, doc->field(u"Record"_s).asInteger(), picked->ChosenKey))
            doc->refresh();
        // Returns in both cases; going on would open an edit of a document that has payments.
        return;
    }
    startEdit(*doc);
    setStored(*doc, field, picked->ChosenKey);
}

void TUlFaktF::Frame51SpeedButton5Click()
{
    db::Dataset* doc = goreS();
    // A first document still being inserted may leave the list empty, so an edit is accepted as
    // well as a row.
    if (!hasRow(doc) && !editing(doc))
        return;
    const QString number = db::currentFieldText(doc, u"BrojDok"_s).trimmed();
    startEdit(*doc);
    // Modul and Poziv are written together, since the reference is made by the rule for model 97
    // and would not fit another model.
    doc->field(u"Modul"_s).setValue(97);
    doc->field(u"Poziv"_s).setValue(Model97Reference(number));
}

void TUlFaktF::Frame51SpeedButton2Click()
{
    db::Dataset* doc = goreS();
    if (advances() || !doc || (!hasRow(doc) && !editing(doc)))
        return;
    // A pending edit is checked and stored first: the query below looks the document up by its
    // record in the table, and the dialog must not work beside unsaved values. If either step
    // fails, the dialog does not open.
    if (editing(doc)) {
        QStringList missing;
        const bool filled = CheckInvoiceHeader(context(), &missing);
        Frame51->markMissing(missing);
        if (!filled || !shell::PostWithRecovery(*doc))
            return;
    }
    const qint64 record = doc->field(u"Record"_s).asInteger();
    // Read from the table and not from the dataset, so that a posting made since the list was
    // loaded is noticed. A null becomes 0 and counts as not posted; 15, for instance, stops here.
    const QVariant posted =
        podaci_.budzet.scalar(u"select finbroj from ulracuni where record="_s + db::sql::integer(record));
    if (posted.toLongLong() > 0) {
        ui::showMessage(window_.policy().isProgramBudget() ? u"Racun je proknjižen.\r\nOperacija otkazana"_s
                                                           : u"Račun je proknjižen.\r\nOperacija otkazana"_s);
        return;
    }
    TRateF dialog(podaci_, window_.policy(), this);
    dialog.setWindowTitle(u"Prikaz racuna za date avanse - nezatvoreni racunom"_s);
    ui::prompter().modalForm(u"TRateF"_s, [&dialog] { return dialog.exec(); });
}

// --- payment frame --------------------------------------------------------------------------

void TUlFaktF::Frame61BitBtn1Click()
{
    ui::BusyCursor busy;
    db::Dataset* doc = goreS();
    db::Dataset* pay = PlacanjaS();
    if (!hasRow(doc) || !pay)
        return;
    // What is left to pay after the advances. With 250.00 left, the new payment is proposed at
    // 250.00; with 0 or less an invoice gets no payment, because its advances cover it. Advance
    // invoices are not held to this test.
    const core::Money remainder = doc->field(u"PlacenoOstatak"_s).asMoney();
    if (!advances() && remainder <= core::Money()) {
        // The busy cursor of this method is still on, and the message would otherwise appear under
        // it.
        ui::prompter().setBusyCursor(false);
        ui::showMessage(window_.policy().isProgramBudget()
                            ? u"Konacni racun je manji ili jednak sa avansom, ne možete kreirati placanje."_s
                            : u"Konačni račun je manji ili jednak sa avansom, ne možete kreirati plaćanje."_s);
        return;
    }
    pay->insert();
    pay->field(u"IznosSaPDV"_s).setAsMoney(remainder);
    // Comes after the insert because it fills in the new row.
    requests::ProposeZeroSubCodes(*pay);
}

void TUlFaktF::Frame61BitBtn4Click()
{
    if (!hasRow(PlacanjaS()))
        return;
    // A payment goes with its codes and signers: asked first, as a document is.
    if (shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) != 6)
        return;
    ui::BusyCursor busy;
    PlacanjaS()->remove();
}

void TUlFaktF::Frame61BitBtn2Click()
{
    db::Dataset* pay = PlacanjaS();
    if (!editing(pay))
        return;
    // The standard edition asks no program, activity or project pair.
    QStringList missing;
    const bool filled = window_.policy().edition() == core::Edition::Standard
        ? ValidatePayment(context(), *pay, &missing)
        : CheckPayment(context(), &missing);
    Frame61->markMissing(missing);
    if (!filled)
        return;
    shell::PostWithRecovery(*pay);
}

void TUlFaktF::Frame61BitBtn3Click()
{
    Frame61->markMissing({});
    if (editing(PlacanjaS()))
        PlacanjaS()->cancel();
}

void TUlFaktF::Frame61PickerClick(int button)
{
    db::Dataset* pay = PlacanjaS();
    // An empty list is accepted only while its first payment is being inserted.
    if (!pay || !pay->active() || (pay->isEmpty() && !editing(pay)))
        return;
    codelists::ClassificationPickers pickers(podaci_);
    codelists::WireClassificationPickers(pickers, podaci_, window_.policy());
    codelists::Univer1PickRequest r;
    r.page = u"2"_s;
    r.searchColumns = {u"Sifra"_s, u"Naziv"_s};
    // The pickers that put one code of one list into one field.
    struct SingleList {
        int button;
        const char16_t* caption;
        const char16_t* dataset;
        const char16_t* mode;
        const char16_t* filter;
        const char16_t* field;
    };
    // The buttons 7 and 4 offer the same list of persons and differ only in the field they fill. A
    // picker that puts one code into one field needs just a row here; the others have a case in
    // the switch.
    static const SingleList singles[] = {
        {7, u"popis ovlascenih lica", u"OvlLica", u"ovllica u unos", u"Sifrarnik='Ovlascena lica'", u"Overava"},
        {4, u"popis ovlascenih lica", u"OvlLica", u"ovllica u unos", u"Sifrarnik='Ovlascena lica'", u"Odobrava"},
        // the standard edition's typed classification and project
        {3, u"Popis funkcionalnih klasifikacija", u"MyFunkcKlas", u"FK u stavke",
         u"Sifrarnik='Funkcionalne klasifikacije'", u"FK"},
        {10, u"Popis sifri projekata", u"MySifreprojekta", u"SP u stavke", u"Sifrarnik='Sifre projekta'", u"SP"},
        {12, u"Mesta troskova", u"MestoTroska", u"MT u stavke", u"Status='Mesto troska'", u"MestoTroska"},
    };
    for (const SingleList& l : singles) {
        if (l.button != button)
            continue;
        r.dataset = QString::fromUtf16(l.dataset);
        // A list that the data module does not have makes the button do nothing.
        if (!podaci_.dataset(r.dataset))
            return;
        r.caption = QString::fromUtf16(l.caption);
        r.pickMode = QString::fromUtf16(l.mode);
        pickers.pickSingle(*pay, r, QString::fromUtf16(l.filter), QString::fromUtf16(l.field));
        paymentChanged();
        return;
    }
    switch (button) {
    case 2:
        pickers.pickMasterDetail(*pay, u"Popis indirektnih korisnika"_s, u"IndirKor u stavke"_s, u"IK"_s, {});
        break;
    case 8:
        // Konto0 was chosen under the previous economic code, so a new code empties it. A
        // cancelled picker leaves both as they were.
        if (pickers.PickEconomicSubcode(*pay))
            pay->field(u"Konto0"_s).setValue(QString());
        break;
    case 1:
        // PIF depends on the source in the same way and is emptied only when another source has
        // been picked.
        if (pickers.PickSourceOfFinancing(*pay))
            pay->field(u"PIF"_s).setValue(QString());
        break;
    case 9:
        pickers.PickSourceSubcode(*pay);
        break;
    case 11:
        // The current IzF is handed over as the starting point, read as text so that a missing
        // value becomes an empty one.
        pickers.PickRevenueAccount(*pay, u"KontoZatv"_s, db::currentFieldText(pay, u"IzF"_s));
        break;
    case 17: {
        // The class-zero account is chosen for a given economic code, so that code has to be there
        // first.
        const QString account = db::currentFieldText(pay, u"EK"_s).trimmed();
        if (account.isEmpty()) {
            ui::showMessage(u"Morate da izaberete šifru ekonomske klasifikacije"_s);
            return;
        }
        // The chart is opened only when it is closed, with its own filter, and then placed on the
        // economic code before the picker over MyKontaZatv opens. If it is missing or cannot be
        // opened, the picker opens without this step.
        if (db::Dataset* chart = podaci_.dataset(u"MyKonta"_s);
            chart && (chart->active() || podaci_.OpenTableChecked(*chart, chart->filter())))
            chart->locate(u"Konto"_s, QVariantList{QVariant(account)});
        r.caption = u"Izaberite konto"_s;
        r.dataset = u"MyKontaZatv"_s;
        r.pickMode = u"kontazatv u stavke"_s;
        pickers.pickSingle(*pay, r, {}, u"Konto0"_s);
        break;
    }
    default:
        break;
    }
    // A pick may have changed the economic code, and with it the need for Konto0.
    paymentChanged();
}

void TUlFaktF::Frame61SpeedButton6Click()
{
    if (advances() || !hasRow(goreS()))
        return;
    ShowLinkedAdvances(podaci_, this);
}

void TUlFaktF::runPaymentCommand(void (*command)(const InvoiceContext&))
{
    // When the command throws, the refresh is skipped and the exception goes on to ui::runGuarded.
    command(context());
    refreshAfterCommand();
}

void TUlFaktF::refreshAfterCommand()
{
    // The commands change the current document and its current payment,
    // and the postings of the two.
    for (db::Dataset* ds : {goreS(), PlacanjaS()})
        if (ds && ds->active() && !editing(ds))
            RefreshCurrentDocument(podaci_, *ds);
    // The posting lists are read again as a whole, since a command can add or remove rows there,
    // while the document and the payment above are refreshed as single records. A dataset in edit
    // is passed over so that its entries are not disturbed.
    for (db::Dataset* ds : {KnjPlacanjaS(), KnjRacunaS()})
        if (ds && ds->active() && !editing(ds))
            podaci_.RefreshKeepPosition(*ds);
}

// --- prints ---------------------------------------------------------------------------------

void TUlFaktF::IspisZahtevExecute()
{
    const db::Dataset* pay = PlacanjaS();
    if (!hasRow(pay))
        return;
    // A payment with a commitment number is printed as kind 2 from MyPrilogGla, one without as
    // kind 1 from MyPrilogGla1. Kind and header list have to be switched together.
    const bool commitment = !db::currentFieldText(pay, u"ObavezaBroj"_s).trimmed().isEmpty();
    requests::ListContext list;
    list.podaci = &podaci_;
    list.window = &window_;
    list.parent = this;
    list.kind = commitment ? 2 : 1;
    list.header = podaci_.dataset(commitment ? u"MyPrilogGla"_s : u"MyPrilogGla1"_s);
    const auto job = requests::RequestsPrintJob(list, requests::TreasuryLayoutsOption(podaci_));
    if (!job)
        return;
    ui::BusyCursor busy;
    // The page opens on its list of requests and is then moved to the one of this payment; if the
    // list is missing or closed, the page stays as it opened.
    if (treasury::TDocumentPage* page = treasury::OpenDocumentPage(window_, *job))
        if (db::Dataset* requestsList = page->listDataset(); requestsList && requestsList->active())
            requestsList->locate(u"BrojZahteva"_s, QVariantList{QVariant(db::currentFieldText(pay, u"ZahtevBroj"_s))});
}

void TUlFaktF::IspisObavezaExecute()
{
    const db::Dataset* pay = PlacanjaS();
    const QString commitment = db::currentFieldText(pay, u"ObavezaBroj"_s).trimmed();
    if (!hasRow(pay) || commitment.isEmpty())
        return;
    requests::ListContext list;
    list.podaci = &podaci_;
    list.window = &window_;
    list.parent = this;
    // The commitment has its own kind and header list, and its row is found by ObavezaBroj of the
    // payment instead of ZahtevBroj.
    list.kind = 5;
    list.header = podaci_.dataset(u"MyPrilogGla5"_s);
    const auto job = requests::RequestsPrintJob(list, requests::TreasuryLayoutsOption(podaci_));
    if (!job)
        return;
    ui::BusyCursor busy;
    if (treasury::TDocumentPage* page = treasury::OpenDocumentPage(window_, *job))
        if (db::Dataset* requestsList = page->listDataset(); requestsList && requestsList->active())
            requestsList->locate(u"BrojZahteva"_s, QVariantList{QVariant(commitment)});
}

// Serves both posting grids, from the menu and on a double click. The order printed is the one on
// the current row, and an empty or closed list opens nothing.
void TUlFaktF::PrintPostingOrder(db::Dataset* postings)
{
    if (!hasRow(postings))
        return;
    ui::BusyCursor busy;
    treasury::PostingOrderList list;
    list.book = u"Pomocna"_s;
    list.order = postings->field(u"BrojKnjizenja"_s).asInteger();
    treasury::OpenPostingOrders(window_, list);
}

} // namespace invoices
