/*
 * Runs the report window page on which a user picks one request or posting order from a list and
 * prints it. An opener refreshes or reopens the data, binds it to the grid and sets the heading,
 * search items and boxes. From then on the window caption steers the page: Edit13Change derives
 * the list filter from it, and BitBtn8Click the printout. Both halves meet in list_, which points
 * at a shared request dataset or at the page's own karGlKnj. Binding must come before filtering,
 * since a request page without a list ignores the search.
 */
#include "treasury/DocumentPage.h"

#include "codelists/CodeListCommands.h"
#include "ledger/IzvestajF.h"
#include "ledger/JournalPrint.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DatasetButtons.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "requests/lists/RequestListFilter.h"
#include "requests/lists/RequestPrinting.h"
#include "requests/data/ZahteviTempDM.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "treasury/DocumentDispatch.h"
#include "treasury/DocumentSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace treasury {

namespace {

RequestFormPrinter& formPrinter()
{
    // One printer serves all document pages. It starts as an empty function, which printRequest
    // takes as the sign to call PrintRequestForm.
    static RequestFormPrinter printer;
    return printer;
}

// The design texts of the page.
const QString kSubsidiaryHeading = u"Izveštaj: Nalog za knjiženje pomocne knjige"_s;
const QString kSubsidiaryTitle = u"Nalog za knjiženje pomocne knjige"_s;
const QString kGeneralHeading = u"Izveštaj: Nalog za knjiženje glavne knjige"_s;
const QString kGeneralTitle = u"Nalog za knjiženje glavne knjige"_s;
const QString kLineNumbers = u"Ispis sa rednim brojem"_s;
const QString kNipProject = u"Projekat NIP-a"_s;
// Zero-based index of the book condition among the SQL lines given to karGlKnj in the constructor.
// OpenPostingOrders overwrites that line, so adding or removing a line above it means changing
// this number too.
constexpr int kBookLine = 3;

// Everything but the general ledger's caption counts as the subsidiary book, so callers check
// IsPostingOrderCaption first.
QString bookOf(const QString& caption)
{
    return caption == kGeneralOrderCaption ? u"Glavna"_s : u"Pomocna"_s;
}

// Runs from afterOpen, because OpenPostingOrders closes and reopens the query for each book. A
// field the query does not deliver is skipped.
void labelPostingOrderFields(db::Dataset& d)
{
    const std::pair<const char16_t*, const char16_t*> labels[] = {
        {u"datum", u"Datum"}, {u"brojknjizenja", u"Br knj"}, {u"broj", u"Br pr"},
        {u"opis", u"Opis"},   {u"Naziv dokumenta", u"Dokument"},
    };
    for (const auto& [name, label] : labels)
        if (db::Field* f = d.findField(QString::fromUtf16(name)))
            f->setDisplayLabel(QString::fromUtf16(label));
    // Hidden fields stay in the record and are still needed: BitBtn8Click reads record, and
    // OpenPostingOrders locates by sifradokumenta and vrstaKnjige.
    for (const char16_t* hidden : {u"brzahteva", u"sifradokumenta", u"vrstaKnjige", u"record"})
        if (db::Field* f = d.findField(QString::fromUtf16(hidden)))
            f->visible = false;
}

} // namespace

TDocumentPage::TDocumentPage(ledger::TIzvestajF& window) : QWidget(&window), window_(window)
{
    shell::TPodaciF& podaci = window.podaci();
    // The query is only prepared here; OpenPostingOrders opens it. The third line ends in "and",
    // so the line after it must remain a complete condition.
    karGlKnj = new db::QueryDataset(
        podaci.budzet, u"karGlKnj"_s,
        {u"select g.record, g.datum, g.brojknjizenja, g.opis, g.sifradokumenta, g.vrstaKnjige, g.broj, g.brzahteva, "
         "v.naziv as `Naziv dokumenta`"_s,
         u"from finglava g, sifrarnici v"_s,
         u"where g.sifradokumenta=v.sifra and v.sifrarnik='Dokument glavna knjige' and"_s,
         u"vrstaKnjige='Pomocna'"_s, u"order by g.brojknjizenja"_s},
        this);
    karGlKnj->readOnly = true;
    karGlKnj->afterOpen = [](db::Dataset& d) { labelPostingOrderFields(d); };

    auto* root = new QVBoxLayout(this);
    Label26 = new QLabel(kSubsidiaryHeading, this);
    Label26->setObjectName(u"Label26"_s);
    QFont bold = Label26->font();
    bold.setBold(true);
    Label26->setFont(bold);
    root->addWidget(Label26);

    auto* search = new QHBoxLayout;
    Label40 = new QLabel(u"Traži:"_s, this);
    Label40->setObjectName(u"Label40"_s);
    ComboBox4 = new QComboBox(this);
    ComboBox4->setObjectName(u"ComboBox4"_s);
    ComboBox4->addItem(u"Broj knjizenja"_s);
    Edit13 = new QLineEdit(this);
    Edit13->setObjectName(u"Edit13"_s);
    search->addWidget(Label40);
    search->addWidget(ComboBox4);
    search->addWidget(Edit13, 1);
    root->addLayout(search);

    DBGrid3 = ui::recordGrid(u"DBGrid3"_s, this);
    root->addWidget(DBGrid3, 1);

    auto* title = new QHBoxLayout;
    Label25 = new QLabel(u"Naslov:"_s, this);
    Label25->setObjectName(u"Label25"_s);
    Edit7 = new QLineEdit(kSubsidiaryTitle, this);
    Edit7->setObjectName(u"Edit7"_s);
    title->addWidget(Label25);
    title->addWidget(Edit7, 1);
    root->addLayout(title);

    auto* bottom = new QHBoxLayout;
    auto* boxes = new QVBoxLayout;
    CheckBox14 = new QCheckBox(kLineNumbers, this);
    CheckBox14->setObjectName(u"CheckBox14"_s);
    // Both boxes start hidden and the openers show what fits the page. BitBtn8Click reads their
    // ticks whether they are visible or not.
    CheckBox14->hide();
    CheckBox17 = new QCheckBox(u"Šifra transakcije"_s, this);
    CheckBox17->setObjectName(u"CheckBox17"_s);
    CheckBox17->hide();
    boxes->addWidget(CheckBox14);
    boxes->addWidget(CheckBox17);
    bottom->addLayout(boxes);
    bottom->addStretch(1);
    BitBtn8 = new QPushButton(u"Ispis"_s, this);
    BitBtn8->setObjectName(u"BitBtn8"_s);
    bottom->addWidget(BitBtn8);
    root->addLayout(bottom);

    connect(Edit13, &QLineEdit::textChanged, this, [this] { ui::runGuarded([this] { Edit13Change(); }); });
    connect(ComboBox4, &QComboBox::currentIndexChanged, this,
            [this] { ui::runGuarded([this] { ComboBox4Change(); }); });
    // A list without documents has none to print.
    ui::enableWhile(BitBtn8, ui::DatasetNeed::Row, [this] { return list_; });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn8Click(); }); });
    // The close event goes to the window, not to this page, so the page has to watch the window to
    // learn of it.
    window.installEventFilter(this);
}

TDocumentPage::~TDocumentPage() = default;

// Clearing the text fires textChanged, so Edit13Change runs once more and leaves a request list
// with the own-documents condition alone. With an empty text there is no search to take back.
bool TDocumentPage::eventFilter(QObject* watched, QEvent* event)
{
    // The request headers are shared with the request lists: the window
    // takes its search with it when it closes.
    if (watched == &window_ && event->type() == QEvent::Close && !Edit13->text().isEmpty())
        ui::runGuarded([this] { Edit13->clear(); });
    // The base class answers false, so the event goes on to the window and closing is not held up.
    return QWidget::eventFilter(watched, event);
}

void TDocumentPage::bindList(db::Dataset* dataset, const QList<std::pair<QString, int>>& columns)
{
    // A new model is built for the first binding or another dataset. Binding the same dataset
    // again keeps the model, so the grid is not set up a second time.
    if (dataset != list_ || !model_) {
        delete model_;
        list_ = dataset;
        model_ = new ui::DatasetModel(dataset, DBGrid3);
        ui::showRecords(DBGrid3, model_);
        ui::keepSelectionOnRecord(DBGrid3, model_);
        ui::updateDatasetButtons(this);
    }
    // Without a column list the fields' own visibility decides, which for posting orders was set
    // by labelPostingOrderFields.
    if (columns.isEmpty())
        return;
    QStringList names;
    for (const auto& c : columns)
        names << c.first;
    ui::showOnlyColumns(DBGrid3, model_, names);
    QHeaderView* header = DBGrid3->horizontalHeader();
    int visual = 0;
    // The position advances only when a field is found, so a missing name leaves no gap: for X, Y,
    // Z without a Y field, X goes to 0 and Z to 1. Names match regardless of case, and the width
    // is set by the model's column number, which moving a section does not change.
    for (const auto& [name, width] : columns) {
        for (int i = 0; i < model_->columnCount(); ++i) {
            const db::Field* f = model_->fieldOfColumn(i);
            if (!f || f->name().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            header->moveSection(header->visualIndex(i), visual++);
            DBGrid3->setColumnWidth(i, width);
            break;
        }
    }
}

void TDocumentPage::setSearchItems(const QStringList& items)
{
    // Refilling the box changes its index several times. Unblocked, each change would reach
    // ComboBox4Change, which empties the search text that is to be kept here.
    const QSignalBlocker block(ComboBox4);
    ComboBox4->clear();
    ComboBox4->addItems(items);
    ComboBox4->setCurrentIndex(0);
}

void TDocumentPage::Edit13Change()
{
    const QString caption = window_.caption();
    ui::BusyCursor busy;
    if (IsPostingOrderCaption(caption)) {
        // Taken before the filter changes and used after it, so that the search tries to stay on
        // the order the user stood on. Request lists go to their first record instead.
        const db::Dataset::Bookmark here = karGlKnj->bookmark();
        karGlKnj->setFilter(PostingOrderSearchFilter(window_.podaci().budzet, bookOf(caption),
                                                     ComboBox4->currentIndex(), Edit13->text()));
        karGlKnj->gotoBookmark(here);
        return;
    }
    // No opener has bound a list yet, so there is nothing to filter.
    if (!list_)
        return;
    const shell::Session& session = window_.podaci().session();
    // The own-documents condition is built from the session on each change and goes into every
    // request filter, so emptying the search text does not lift it.
    list_->setFilter(RequestSearchFilter(caption, requests::OwnDocumentsCondition(session.OwnDocumentsOnly,
                                                                                   session.UserId),
                                         ComboBox4->currentIndex(), Edit13->text()));
    if (list_->active())
        list_->first();
}

void TDocumentPage::ComboBox4Change()
{
    // Clearing an empty field sends no textChanged, so the filter must be called directly.
    // Otherwise clear() sends the signal and Edit13Change runs through it; calling it here as well
    // would filter twice.
    if (Edit13->text().isEmpty())
        Edit13Change();
    else
        Edit13->clear(); // filters again
}

void TDocumentPage::BitBtn8Click()
{
    shell::TPodaciF& podaci = window_.podaci();
    // CheckBox14 is passed as the NIP box even on posting-order pages, where it means line
    // numbers. That does no harm to the choice, because the posting-order rows of the table accept
    // either state.
    const std::optional<DocumentPrint> print = DispatchDocumentPrint(
        window_.caption(), CheckBox14->isChecked(), requests::TreasuryLayoutsOption(podaci));
    if (!print)
        return;
    if (print->what == DocumentPrint::What::RequestForm) {
        printRequest(print->form);
        return;
    }
    // The button is tied to a current row, but this method is public and can be called without it,
    // so the list is checked again.
    if (!karGlKnj->active() || karGlKnj->isEmpty())
        return;
    const bool general = print->what == DocumentPrint::What::GeneralPostingOrder;
    ledger::PostingOrderOptions options;
    options.title = Edit7->text();
    options.lineNumbers = CheckBox14->isChecked();
    // The general ledger page hides CheckBox17, which may still carry a tick from the subsidiary
    // ledger, so its state is ignored there.
    options.transactionCodes = !general && CheckBox17->isChecked();
    ledger::PrintPostingOrder(podaci, general ? u"Glavna"_s : u"Pomocna"_s,
                              karGlKnj->field(u"record"_s).asInteger(), options);
}

void TDocumentPage::printRequest(RequestFormPrint print)
{
    shell::TPodaciF& podaci = window_.podaci();
    // An unbound, closed or empty list ends the print quietly, before the user is asked for
    // numbers.
    if (!list_ || !list_->active() || list_->isEmpty())
        return;
    RequestFormJob job;
    job.print = print;
    job.title = Edit7->text();
    // The Treasury's own numbers of the request (and of its commitment).
    if (IsTreasuryLayout(print) && !AskTreasuryNumbers(podaci, job))
        return;
    // A printer set through SetRequestFormPrinter takes the finished job, including the Treasury's
    // numbers where they were asked for.
    const RequestFormPrinter& printer = formPrinter();
    if (printer)
        printer(podaci, this, job);
    else
        PrintRequestForm(podaci, this, job);
}

void RegisterDocumentPage()
{
    // DocumentPage and openPage look the page up under this same key. The constructor makes the
    // window the page's parent, so Qt deletes the page together with the window.
    ledger::RegisterReportPage(u"2"_s, [](ledger::TIzvestajF& window) { return new TDocumentPage(window); });
}

TDocumentPage* DocumentPage(ledger::TIzvestajF& window)
{
    // Answers null when the window's page "2" is not a TDocumentPage.
    return qobject_cast<TDocumentPage*>(window.page(u"2"_s));
}

namespace {

/// The report window of `caption` turned to the document page.
TDocumentPage* openPage(shell::TGlavnaF& main, const QString& caption)
{
    ledger::TIzvestajF* window = ledger::TIzvestajF::Open(main, caption);
    if (!window)
        return nullptr;
    // The page is shown before it is fetched, and both openers set it up only afterwards.
    window->showPage(u"2"_s);
    return DocumentPage(*window);
}

} // namespace

TDocumentPage* OpenDocumentPage(shell::TGlavnaF& main, const requests::RequestPrintJob& job)
{
    // A posting-order job passes on just its number and search items. Heading, title and boxes
    // then come from OpenPostingOrders, always for the subsidiary ledger.
    if (job.what == requests::RequestPrintJob::What::PostingOrder) {
        PostingOrderList list;
        list.book = u"Pomocna"_s;
        list.order = job.postingOrder;
        list.searchItems = job.searchItems;
        return OpenPostingOrders(main, list);
    }
    shell::TPodaciF& podaci = *main.podaci();
    ui::BusyCursor busy;
    // The user list is refreshed first, so that the positioning works on current records.
    if (job.caption == u"Zahtev za promenu preuzete obaveze"_s)
        if (db::Dataset* direct = podaci.dataset(u"MyDirKorisnici"_s)) {
            podaci.RefreshIfChanged(*direct);
            codelists::PositionOnOwnDirectUser(podaci);
        }
    TDocumentPage* page = openPage(main, job.caption);
    if (!page)
        return nullptr;
    // Draft requests live under the same dataset names in a separate module. Without that module
    // the answer is null, as for an unknown name.
    const auto dataset = [&podaci, &job](const QString& name) -> db::Dataset* {
        if (!job.drafts)
            return podaci.dataset(name);
        requests::TZahteviTempDM* drafts = requests::TZahteviTempDM::of(podaci);
        return drafts ? drafts->dataset(name) : nullptr;
    };
    db::Dataset* header = dataset(job.headerDataset);
    // A missing header dataset is an error, since there would be nothing to list; missing line or
    // further datasets are simply skipped.
    if (!header)
        throw std::logic_error("no request headers " + job.headerDataset.toStdString());
    podaci.RefreshIfChanged(*header, job.headerFilter);
    if (db::Dataset* lines = dataset(job.lineDataset))
        podaci.RefreshIfChanged(*lines);
    // These are taken from the main data module even for drafts. The two attachment tables are
    // matched by the start of their name, so a name with a suffix after "MyPrilogVezaEk" also gets
    // the EK condition.
    for (const QString& name : job.furtherDatasets) {
        db::Dataset* d = podaci.dataset(name);
        if (!d)
            continue;
        if (name.startsWith(u"MyPrilogVezaEk"_s, Qt::CaseInsensitive))
            podaci.RefreshIfChanged(*d, u"Vrsta='EK'"_s);
        else if (name.startsWith(u"MyPrilogVezaIF"_s, Qt::CaseInsensitive))
            podaci.RefreshIfChanged(*d, u"Vrsta='IF'"_s);
        else
            podaci.RefreshIfChanged(*d);
    }
    // Comes before Edit13Change below, which filters whatever list_ points at.
    page->bindList(header, job.columns);
    page->Label26->setText(job.heading);
    page->Edit7->setText(job.title);
    page->setSearchItems(job.searchItems);
    // Only the width changes, and only when the report window sits in an MDI subwindow.
    if (job.wide)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(page->window().parentWidget()))
            sub->resize(532, sub->height());
    // Called directly because filling the search items sends no signal. It also applies the
    // own-documents condition when the search text is empty, and any text left from earlier use
    // when it is not.
    page->Edit13Change();
    if (job.nipBox) {
        page->CheckBox14->setText(kNipProject);
        page->CheckBox14->show();
    }
    return page;
}

// The order is part of the search: the index chosen here reaches PostingOrderSearchFilter, which
// turns items 2 to 8 into request kinds 0 to 6. "Broj zahteva - Pl SPO" is item 4 and so kind 2.
// Inserting or moving an entry changes what the later ones look for.
QStringList PostingOrderSearchItems(const QString& book)
{
    if (book == u"Glavna"_s)
        return {u"Broj knjizenja"_s, u"Broj dokumenta"_s, u"Broj zahteva"_s};
    return {u"Broj knjizenja"_s,          u"Broj dokumenta"_s,       u"Broj zahteva - OB"_s,
            u"Broj zahteva - OB SPO"_s,    u"Broj zahteva - Pl SPO"_s, u"Broj zahteva - OB BPO"_s,
            u"Broj zahteva - Pl BPO"_s,    u"Broj zahteva - OB Transferi"_s,
            u"Broj zahteva - Pl Transferi"_s};
}

TDocumentPage* OpenPostingOrders(shell::TGlavnaF& main, const PostingOrderList& list)
{
    ui::BusyCursor busy;
    const bool general = list.book == u"Glavna"_s;
    TDocumentPage* page = openPage(main, general ? kGeneralOrderCaption : kSubsidiaryOrderCaption);
    if (!page)
        return nullptr;
    db::QueryDataset& orders = *page->karGlKnj;
    // The book is part of the SQL text, so the query is closed, its book line replaced and the
    // query run again. Positioning has to wait for the reopened records.
    orders.close();
    orders.sql()[kBookLine] = u"vrstaKnjige="_s + db::sql::text(list.book);
    orders.open();
    // A posting number wins over a document code; with neither, the list stays where opening left
    // it.
    if (list.order)
        orders.locate(u"brojknjizenja"_s, *list.order);
    else if (!list.documentCode.isEmpty())
        orders.locate(u"sifradokumenta;vrstaKnjige"_s, {list.documentCode, list.book});
    page->bindList(&orders, {});
    // What the window hands over for the chosen order: its posting number.
    page->DBGrid3->setProperty("keyField", u"brojknjizenja"_s);
    // Items supplied by the caller must follow the same order as the book's own, because the
    // filter knows them only by index.
    page->setSearchItems(list.searchItems.isEmpty() ? PostingOrderSearchItems(list.book) : list.searchItems);
    page->Label26->setText(general ? kGeneralHeading : kSubsidiaryHeading);
    page->Edit7->setText(general ? kGeneralTitle : kSubsidiaryTitle);
    page->CheckBox14->setText(kLineNumbers);
    page->CheckBox14->show();
    // Set in both directions, since the same page can be reopened for the other book.
    page->CheckBox17->setVisible(!general);
    // Without tickOptions the boxes keep their present state; they are not unticked.
    if (list.tickOptions) {
        page->CheckBox14->setChecked(true);
        page->CheckBox17->setChecked(!general);
    }
    return page;
}

RequestFormPrinter SetRequestFormPrinter(RequestFormPrinter printer)
{
    // Hands the previous printer back, so a caller can restore it later.
    return std::exchange(formPrinter(), std::move(printer));
}

} // namespace treasury
