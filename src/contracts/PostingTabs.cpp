/*
 * Builds the two tabs that show the requests and posting orders made from a contract calculation;
 * no posting is done here. The constructors lay out the grids, order fields and buttons and pass
 * clicks and print choices on as signals of the page. Data comes in through bind(), which puts a
 * new model over each dataset and points the order fields at the dataset that feeds the posting
 * lines. Both pages are put together from the same local helpers, so a change in one of those
 * reaches both tabs.
 */
#include "contracts/PostingTabs.h"

#include "platform/db/Dataset.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/FormButton.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;

namespace contracts {

namespace {

/// The three read-only fields of a posting order above its lines.
QList<ui::DbLineEdit*> addOrderFields(QHBoxLayout* row, QWidget* owner)
{
    // The list is only a handle for bind(), which later gives all the fields one data source; the
    // widgets themselves belong to `owner`.
    QList<ui::DbLineEdit*> out;
    const std::pair<const char16_t*, const char16_t*> fields[] = {
        {u"Datum:", u"datum"}, {u"Broj knjiženja:", u"brojknjizenja"}, {u"Broj prom.:", u"broj"}};
    for (const auto& [caption, field] : fields) {
        row->addWidget(new QLabel(QString::fromUtf16(caption), owner));
        auto* e = new ui::DbLineEdit(owner);
        e->setObjectName(QString::fromUtf16(field));
        e->setDataField(QString::fromUtf16(field));
        // Read-only and without focus, the fields mirror the order and are skipped when the user
        // tabs through the page.
        e->setFieldReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        row->addWidget(e);
        out << e;
    }
    return out;
}

/// A row of buttons (component name, caption) under the grids, in order.
QList<QPushButton*> addButtonRow(QVBoxLayout* layout, QWidget* owner,
                                 std::initializer_list<std::pair<const char16_t*, const char16_t*>> buttons)
{
    auto* row = new QHBoxLayout;
    QList<QPushButton*> out;
    for (const auto& [name, caption] : buttons) {
        out << ui::formButton(QString::fromUtf16(name), QString::fromUtf16(caption), owner);
        row->addWidget(out.back());
    }
    // The stretch takes the spare width, so the buttons stay together at the left.
    row->addStretch(1);
    layout->addLayout(row);
    return out;
}

// Splits a row of two buttons for std::tie. The order of the names given to addButtonRow decides
// which member gets which button, so swapping two entries there swaps the members too. Both
// entries must exist, as at() requires a valid index.
std::pair<QPushButton*, QPushButton*> pairOf(const QList<QPushButton*>& two)
{
    return {two.at(0), two.at(1)};
}

/// A grid's popup menu of one item that emits `signal` of `owner`.
template <class Owner>
void addPrintMenu(QTableView* grid, Owner* owner, void (Owner::*signal)())
{
    auto* menu = new QMenu(grid);
    QAction* print = menu->addAction(u"Ispis naloga za knjizenje"_s);
    QObject::connect(print, &QAction::triggered, owner, signal);
    // Without this policy Qt does not emit customContextMenuRequested and the menu would never
    // open. An item view reports the position in viewport coordinates, hence the mapping through
    // viewport().
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [menu, grid](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
}

// Puts a new model on the grid and returns it. The caller must store the result over `old`, which
// may have been deleted here and would otherwise dangle at the next bind.
ui::DatasetModel* showPostingRows(QTableView* grid, ui::DatasetModel* old, db::Dataset* dataset)
{
    // On the first bind `old` is null. Later the previous model is a child of the grid, so without
    // this delete the models would pile up until the grid itself goes.
    if (old && old->parent() == grid)
        delete old;
    auto* model = new ui::DatasetModel(dataset, grid);
    ui::showRecords(grid, model, ui::runGuarded);
    return model;
}

} // namespace

TFrame7::TFrame7(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"Frame71"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // The requests, then the payment's order: its fields, its lines, its buttons.
    DBGrid1 = ui::recordGrid(u"DBGrid1"_s, this);
    layout->addWidget(DBGrid1, 1);
    std::tie(BitBtnGenerisanje, BitBtnBrisanje) = pairOf(addButtonRow(
        layout, this,
        {{u"BitBtnGenerisanje", u"Generisanje zahteva na osnovu ugovora"}, {u"BitBtnBrisanje", u"Brisanje zahteva"}}));
    auto* order = new QHBoxLayout;
    paymentFields_ = addOrderFields(order, this);
    layout->addLayout(order);
    DBGrid2 = ui::recordGrid(u"DBGrid2"_s, this);
    layout->addWidget(DBGrid2, 1);
    std::tie(BitBtn7, BitBtn8) = pairOf(addButtonRow(
        layout, this, {{u"BitBtn7", u"Knjizenje placanja ugovora"}, {u"BitBtn8", u"Otknjizavanje placanja ugovora"}}));

    // Signals are connected to signals: the page decides nothing, and a click has an effect only
    // once someone has connected to the page.
    connect(BitBtnGenerisanje, &QPushButton::clicked, this, &TFrame7::generateRequestsClicked);
    connect(BitBtnBrisanje, &QPushButton::clicked, this, &TFrame7::deleteRequestsClicked);
    connect(BitBtn7, &QPushButton::clicked, this, &TFrame7::postPaymentClicked);
    connect(BitBtn8, &QPushButton::clicked, this, &TFrame7::unpostPaymentClicked);
    // The clicked index is dropped because printRequestRequested takes no arguments; the receiver
    // has to find out by itself which request is meant.
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFrame7::printRequestRequested);
    // Built here and not by addPrintMenu, whose caption is fixed to the posting order's print.
    auto* requestMenu = new QMenu(DBGrid1);
    connect(requestMenu->addAction(u"Ispis zahteva"_s), &QAction::triggered, this, &TFrame7::printRequestRequested);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, requestMenu,
            [this, requestMenu](const QPoint& at) { requestMenu->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    addPrintMenu(DBGrid2, this, &TFrame7::printPaymentOrderRequested);
}

void TFrame7::bind(db::Dataset* requests, db::Dataset* payments)
{
    requests_ = showPostingRows(DBGrid1, requests_, requests);
    payments_ = showPostingRows(DBGrid2, payments_, payments);
    // The fields read the dataset behind DBGrid2, not the requests, so they and the grid of lines
    // speak of the same order.
    for (ui::DbLineEdit* e : paymentFields_)
        e->setDataSource(payments);
}

// The page keeps no dataset pointer of its own; the model made by the last bind() is asked, and
// before that there is no model.
db::Dataset* TFrame7::requests() const
{
    return requests_ ? requests_->dataset() : nullptr;
}

db::Dataset* TFrame7::payments() const
{
    return payments_ ? payments_->dataset() : nullptr;
}

// Laid out like the payment half of TFrame7, with the fields above the lines they belong to.
// Double click and menu item end in one signal, so a single handler serves both.
TCalculationPostingPage::TCalculationPostingPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"CalculationPostingPage"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* order = new QHBoxLayout;
    fields_ = addOrderFields(order, this);
    layout->addLayout(order);
    DBGrid2 = ui::recordGrid(u"DBGrid2"_s, this);
    layout->addWidget(DBGrid2, 1);
    std::tie(BitBtnKnjizenje, BitBtnOtknjizavanje) = pairOf(addButtonRow(
        layout, this, {{u"BitBtnKnjizenje", u"Knjiženje ugovora"}, {u"BitBtnOtknjizavanje", u"Otknjižavanje ugovora"}}));
    connect(BitBtnKnjizenje, &QPushButton::clicked, this, &TCalculationPostingPage::postCalculationClicked);
    connect(BitBtnOtknjizavanje, &QPushButton::clicked, this, &TCalculationPostingPage::unpostCalculationClicked);
    connect(DBGrid2, &QTableView::doubleClicked, this, &TCalculationPostingPage::printCalculationOrderRequested);
    addPrintMenu(DBGrid2, this, &TCalculationPostingPage::printCalculationOrderRequested);
}

// Can be called again with another dataset: the grid's old model is replaced first, then the three
// fields are moved to the same dataset.
void TCalculationPostingPage::bind(db::Dataset* postings)
{
    postings_ = showPostingRows(DBGrid2, postings_, postings);
    for (ui::DbLineEdit* e : fields_)
        e->setDataSource(postings);
}

db::Dataset* TCalculationPostingPage::postings() const
{
    return postings_ ? postings_->dataset() : nullptr;
}

} // namespace contracts
