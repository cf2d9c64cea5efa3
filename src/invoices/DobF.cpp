/*
 * Builds a read-only window of linked lists (suppliers, their documents, the payments and, for
 * invoices, the advance invoices with their payments) beside a box of totals for the current
 * document. The datasets come from the data module, and the window only points its grids at them.
 * The constructor lays out widgets and connects the search controls; configure() must follow, as
 * it picks invoices or advances, rereads the queries and binds the grids. From then on a move in
 * the supplier or document dataset refreshes the totals, and typing in the search box filters the
 * supplier dataset itself.
 */
#include "invoices/DobF.h"

#include "invoices/SupplierQueries.h"
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/db/FilterParser.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "platform/ui/ScrollingPage.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

const QString kInvoiceOverview = u"Pregled prometa po ulaznim racunima i vezanim avansima"_s;
const QString kAdvanceOverview = u"Pregled prometa po avansima"_s;

// The grid may come without a parent: addTab() takes it over, and the tab widget gets its own
// parent once the caller puts it in a layout.
QTabWidget* onePage(const QString& name, const QString& title, QTableView* grid)
{
    auto* tabs = new QTabWidget;
    tabs->setObjectName(name);
    tabs->addTab(grid, title);
    return tabs;
}

} // namespace

TDobF::TDobF(shell::TPodaciF& podaci, QWidget* parent) : QWidget(parent), podaci_(podaci)
{
    setObjectName(u"DobF"_s);
    // Has to precede configure(), which looks the queries up by name and uses them at once.
    EnsureSupplierQueries(podaci_);
    // Five lists of three rows at least are higher than a window opened on a
    // small screen: the window scrolls them rather than squeeze them.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* lists = new QWidget;
    lists->setObjectName(u"Lists"_s);
    auto* layout = new QVBoxLayout(lists);
    supplierGrid_ = ui::recordGrid(u"DBGrid1"_s, lists);
    layout->addWidget(supplierGrid_, 2);

    auto* searchBar = new QHBoxLayout;
    searchBar->addWidget(new QLabel(u"Traži:"_s));
    fieldCombo_ = new QComboBox;
    fieldCombo_->setObjectName(u"ComboBox4"_s);
    searchBar->addWidget(fieldCombo_);
    search_ = new QLineEdit;
    search_->setObjectName(u"Edit13"_s);
    searchBar->addWidget(search_, 1);
    layout->addLayout(searchBar);

    auto* middle = new QHBoxLayout;
    documentGrid_ = ui::recordGrid(u"DBGrid2"_s, nullptr);
    documentPage_ = onePage(u"PageControl1"_s, u"Ulazni računi"_s, documentGrid_);
    middle->addWidget(documentPage_, 3);
    auto* totalsBox = new QWidget;
    totalsBox->setObjectName(u"Panel1"_s);
    auto* totalsGrid = new QGridLayout(totalsBox);
    // The document's value must stay first: totalCaption_ is taken from the front entry, and
    // configure() rewords it for advances.
    const std::pair<const char16_t*, const char16_t*> totals[] = {{u"Vrednost računa:", u"iznossapdv"},
                                                                  {u"Placanja:", u"uplaceno"},
                                                                  {u"Ostatak plaćanja:", u"placenoostatak"},
                                                                  {u"Uplaćeno:", u"upl2"}};
    for (const auto& [caption, field] : totals) {
        auto* c = new QLabel(QString::fromUtf16(caption));
        auto* v = new QLabel;
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Read once for both cells, because adding the caption already raises rowCount(). An empty
        // QGridLayout reports one row, so the four totals land in rows 1 to 4, kind_ in row 5 and
        // the advance panel in row 6.
        const int row = totalsGrid->rowCount();
        totalsGrid->addWidget(c, row, 0);
        totalsGrid->addWidget(v, row, 1);
        totals_.push_back({c, v, QString::fromUtf16(field)});
    }
    totalCaption_ = totals_.front().caption;
    kind_ = new QLabel;
    kind_->setObjectName(u"DBText6"_s);
    kind_->setAlignment(Qt::AlignCenter);
    totalsGrid->addWidget(kind_, totalsGrid->rowCount(), 0, 1, 2);
    advancePaidPanel_ = new QWidget;
    advancePaidPanel_->setObjectName(u"Panel4"_s);
    auto* paidLine = new QHBoxLayout(advancePaidPanel_);
    auto* paidCaption = new QLabel(u"Uplaćeno na osnovu računa za date avanse:"_s);
    auto* paidValue = new QLabel;
    paidLine->addWidget(paidCaption);
    paidLine->addWidget(paidValue);
    // Joins the same list, so showTotals() fills it like the others even though it sits in a panel
    // of its own.
    totals_.push_back({paidCaption, paidValue, u"avupl2"_s});
    totalsGrid->addWidget(advancePaidPanel_, totalsGrid->rowCount(), 0, 1, 2);
    middle->addWidget(totalsBox, 1);
    layout->addLayout(middle, 3);

    paymentGrid_ = ui::recordGrid(u"DBGrid3"_s, nullptr);
    paymentPage_ = onePage(u"PageControl2"_s, u"Plaćanja na osnovu ulaznih računa"_s, paymentGrid_);
    layout->addWidget(paymentPage_, 2);

    auto* linked = new QHBoxLayout;
    advanceGrid_ = ui::recordGrid(u"DBGrid4"_s, nullptr);
    advancePanel_ = new QWidget;
    advancePanel_->setObjectName(u"Panel2"_s);
    auto* advanceBox = new QHBoxLayout(advancePanel_);
    advanceBox->setContentsMargins(0, 0, 0, 0);
    advanceBox->addWidget(onePage(u"PageControl3"_s, u"Računi za date avanse"_s, advanceGrid_));
    advancePaymentGrid_ = ui::recordGrid(u"DBGrid5"_s, nullptr);
    advanceBox->addWidget(
        onePage(u"PageControl4"_s, u"Plaćanja na osnovu računa za date avanse"_s, advancePaymentGrid_));
    linked->addWidget(advancePanel_);
    layout->addLayout(linked, 2);
    outer->addWidget(new ui::ScrollingPage(lists, this));

    // Clearing the box by code also emits textChanged, so the combo handler below and closeEvent()
    // both drop the filter through this connection.
    connect(search_, &QLineEdit::textChanged, this, [this] { ui::runGuarded([this] { searchChanged(); }); });
    connect(fieldCombo_, &QComboBox::currentIndexChanged, this, [this] { search_->clear(); });
}

// Does nothing when the grid already shows this dataset, so a repeated configure() keeps the model
// and its selection handling. Otherwise a new model, owned by the grid, takes over.
void TDobF::bind(QTableView* grid, db::Dataset* dataset, const QStringList& columns)
{
    auto* current = qobject_cast<ui::DatasetModel*>(grid->model());
    if (current && current->dataset() == dataset)
        return;
    auto* model = new ui::DatasetModel(dataset, grid);
    ui::showRecords(grid, model, ui::runGuarded);
    ui::showOnlyColumns(grid, model, columns);
    ui::keepSelectionOnRecord(grid, model);
    // The old model goes only after the new one is in place, and through the event loop, so that
    // calls still running on it can end first.
    if (current)
        current->deleteLater();
}

// May be called again on an open window, for the same mode or the other one.
void TDobF::configure(bool advances)
{
    advances_ = advances;
    const auto ds = [this](const QString& name) { return podaci_.dataset(name); };
    suppliers_ = ds(advances ? u"DobAv"_s : u"DobRac"_s);
    documents_ = ds(advances ? u"AvDob"_s : u"RacDob"_s);
    db::Dataset* payments = ds(advances ? u"AvPlac"_s : u"RacPlac"_s);
    QStringList reopened = advances ? QStringList{u"DobAv"_s, u"AvDob"_s, u"AvPlac"_s}
                                    : QStringList{u"DobRac"_s, u"RacDob"_s, u"RacPlac"_s, u"AvRac"_s, u"AvRacPlac"_s};
    // All are closed before the first is opened, so no list keeps old rows. They open from
    // suppliers down to payments, and one already open by its turn is skipped.
    for (const QString& name : reopened)
        ds(name)->close();
    for (const QString& name : reopened)
        if (!ds(name)->active())
            ds(name)->open();
    // The grids show the titled fields only.
    const QStringList documentColumns = {u"brojracuna"_s, u"brojpromene"_s, u"vezbroj"_s, u"datumknj"_s,
                                         u"iznossapdv"_s};
    const QStringList paymentColumns = {u"datum"_s,   u"iznossapdv"_s,    u"zahtevbroj"_s,
                                        u"finbroj"_s, u"datumplacanja"_s, u"pl"_s};
    bind(supplierGrid_, suppliers_, {u"KomNaz"_s});
    bind(documentGrid_, documents_, documentColumns);
    bind(paymentGrid_, payments, paymentColumns);
    if (!advances) {
        bind(advanceGrid_, ds(u"AvRac"_s), documentColumns);
        bind(advancePaymentGrid_, ds(u"AvRacPlac"_s), paymentColumns);
    }
    totalCaption_->setText(advances ? u"Vrednost avansa"_s : u"Vrednost računa:"_s);
    documentPage_->setTabText(0, advances ? u"Avansi za date račune"_s : u"Ulazni računi"_s);
    paymentPage_->setTabText(0, advances ? u"Plaćanja na osnovu avansa za date račune"_s
                                         : u"Plaćanja na osnovu ulaznih računa"_s);
    advancePanel_->setVisible(!advances);
    advancePaidPanel_->setVisible(!advances);
    {
        // Without the blocker, refilling the combo would run the handler that empties the search
        // box.
        const QSignalBlocker quiet(fieldCombo_);
        fieldCombo_->clear();
        // The order matters: searchChanged() takes index 1 as the name and any other index as the
        // code.
        fieldCombo_->addItems({u"Šifra"_s, u"Naziv firme"_s});
        fieldCombo_->setCurrentIndex(0);
    }
    for (db::Dataset* d : {suppliers_, documents_})
        for (auto signal : {&db::Dataset::scrolled, &db::Dataset::rowsReset})
            connect(d, signal, this, &TDobF::showTotals, Qt::UniqueConnection);
    showTotals();
}

// Reads whatever documents_ points to now, whichever dataset sent the signal. With no current
// document, or a field the query lacks, the label is blanked so that no figure of an earlier
// document stays.
void TDobF::showTotals()
{
    if (!documents_)
        return;
    const bool row = documents_->active() && !documents_->isEmpty();
    for (const Total& t : totals_) {
        const db::Field* f = row ? documents_->findField(t.field) : nullptr;
        t.value->setText(f ? f->asMoney().text() : QString());
    }
    const db::Field* kind = row ? documents_->findField(u"vrsta"_s) : nullptr;
    kind_->setText(kind ? kind->asString() : QString());
}

// Matches the caption exactly as it is shown now: the first one is "Vrednost računa:" for invoices
// but "Vrednost avansa", without a colon, for advances. An unknown caption gives an empty string.
QString TDobF::total(const QString& caption) const
{
    for (const Total& t : totals_)
        if (t.caption->text() == caption)
            return t.value->text();
    return {};
}

void TDobF::searchChanged()
{
    if (!suppliers_)
        return;
    const QString field = fieldCombo_->currentIndex() == 1 ? u"Naziv"_s : u"SifraPartnera"_s;
    const QString text = search_->text();
    // The trailing star makes it a prefix search: 12 typed with "Šifra" chosen compares
    // SifraPartnera with 12*. Empty text sets an empty filter instead of a lone star.
    suppliers_->setFilter(text.isEmpty() ? QString()
                                         : u'(' + field + u" like "_s + db::filterText(text + u'*') + u')');
    suppliers_->first();
}

void TDobF::closeEvent(QCloseEvent* event)
{
    // The filter sits on the data module's dataset, not on this window, so it would otherwise
    // outlast it.
    search_->clear();
    event->accept();
}

TDobF* OpenSupplierOverview(shell::TPodaciF& podaci, shell::TGlavnaF& window, bool advances)
{
    ui::BusyCursor busy;
    QMdiSubWindow* sub = window.OpenMdiChild(advances ? kAdvanceOverview : kInvoiceOverview,
                                             [&podaci] { return new TDobF(podaci); });
    auto* f = sub ? qobject_cast<TDobF*>(sub->widget()) : nullptr;
    // Runs for a new and for an already open window alike, which is what gives both fresh data.
    // The result is null when there is no child window or it holds another kind of widget.
    if (f)
        f->configure(advances);
    return f;
}

} // namespace invoices
