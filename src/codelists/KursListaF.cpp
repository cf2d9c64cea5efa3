/*
 * Builds the exchange-rate dialog and keeps its widgets in step with logic_, which holds the state
 * and carries out the commands. Buttons and a double-click on a rate call logic_ through
 * ui::runGuarded; syncControls then copies the enabled state, caption colour and page from logic_
 * to the widgets, called directly or by the changed signal. A successful transfer accepts the
 * dialog, and the caller reads the chosen rate through it from logic_. Both reject and the close
 * event ask logic_.canClose first.
 */
#include "codelists/KursListaF.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/CloseWindow.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FormButton.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/RecordGrid.h"
#include "shell/PodaciF.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace codelists {

TKursListaF::TKursListaF(shell::TPodaciF& podaci, QWidget* parent)
    : QDialog(parent), podaci_(podaci), logic_(podaci, this)
{
    setObjectName(u"KursListaF"_s);
    setWindowTitle(u"Kursna lista"_s);
    move(0, 0); // the top left corner

    auto* root = new QVBoxLayout(this);

    // The button panel with the navigator on the rates.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_s);
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(0, 0, 0, 0);
    // Taken once and captured by value below, so the buttons, the navigator, the table and the two
    // edits all work on the same dataset and share its current row.
    db::Dataset* rates = &logic_.rates();
    // The button pointers are null until this call fills them through their addresses, so it must
    // come before the connects and the first syncControls.
    ui::recordButtons(Panel1, bar, {&BitBtn1, &BitBtn2, &BitBtn3, &BitBtn4, &BitBtn5, &BitBtn6, &BitBtn8},
                      [rates] { return rates; });
    DBNavigator1 = new ui::DbNavigator(u"DBNavigator1"_s, Panel1, [rates] { return rates; }, ui::runGuarded);
    bar->addWidget(DBNavigator1);
    bar->addStretch();
    root->addWidget(Panel1);

    // Currencies beside the kinds.
    auto* lists = new QHBoxLayout;
    DBGrid1 = makeGrid(u"DBGrid1"_s, podaci_.dataset(u"MyValute"_s), {u"KomNaz"_s}, this);
    lists->addWidget(DBGrid1);
    Panel3 = new QWidget(this);
    Panel3->setObjectName(u"Panel3"_s);
    auto* kinds = new QVBoxLayout(Panel3);
    kinds->setContentsMargins(0, 0, 0, 0);
    DBGrid2 = makeGrid(u"DBGrid2"_s, podaci_.dataset(u"MyVrsKurs"_s), {u"KomNaz"_s}, Panel3);
    kinds->addWidget(DBGrid2);
    lists->addWidget(Panel3);
    root->addLayout(lists);

    // The rates: a table page and a single-record page.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    auto* table = new QWidget;
    table->setObjectName(u"TabSheet1"_s);
    auto* tableLayout = new QVBoxLayout(table);
    DBGrid3 = makeGrid(u"DBGrid3"_s, rates, {u"Datum"_s, u"Kurs"_s}, table);
    tableLayout->addWidget(DBGrid3);
    PageControl1->addTab(table, u"Tabelarni prikaz"_s);
    auto* single = new QWidget;
    single->setObjectName(u"TabSheet2"_s);
    auto* form = new QFormLayout(single);
    DBEdit1 = new ui::DbLineEdit(single);
    DBEdit1->setObjectName(u"DBEdit1"_s);
    DBEdit1->setDataSource(rates);
    DBEdit1->setDataField(u"Datum"_s);
    DBEdit2 = new ui::DbLineEdit(single);
    DBEdit2->setObjectName(u"DBEdit2"_s);
    DBEdit2->setDataSource(rates);
    DBEdit2->setDataField(u"kurs"_s);
    form->addRow(u"Datum:"_s, DBEdit1);
    form->addRow(u"Kurs:"_s, DBEdit2);
    PageControl1->addTab(single, u"Pojedinacni prikaz"_s);
    root->addWidget(PageControl1);

    // The controls are synchronised before the focus moves, so that a page change made by logic_
    // is already applied when the rate field is given the focus. BitBtn2 follows the same order.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] { logic_.Novi(); });
        syncControls();
        DBEdit2->setFocus();
    });
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] { logic_.Izmeni(); });
        syncControls();
        DBEdit2->setFocus();
    });
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        // A value still being typed goes into the record first.
        if (QWidget* f = focusWidget())
            f->clearFocus();
        ui::runGuarded([this] { logic_.Prihvati(); });
    });
    // This handler does not call syncControls, nor do those of Prihvati and Odustani; after them
    // the widgets follow logic_ only through its changed signal.
    connect(BitBtn4, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { logic_.Obrisi(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { logic_.Odustani(); }); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { ui::closeWindowOf(this); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] {
        // Stays false when Prenos refuses or throws, so the dialog is accepted only after a
        // completed transfer.
        bool done = false;
        ui::runGuarded([this, &done] { done = logic_.Prenos(); });
        if (done)
            accept();
    });
    connect(DBGrid3, &QTableView::doubleClicked, this, &TKursListaF::gridDoubleClicked);
    connect(&logic_, &KursLista::changed, this, &TKursListaF::syncControls);

    PageControl1->setCurrentIndex(0);
    // Set together with the tab index, because syncControls moves the tab to whatever logic_.page
    // says.
    logic_.page = 0;
    syncControls();
}

TKursListaF::~TKursListaF() = default;

QTableView* TKursListaF::makeGrid(const QString& name, db::Dataset* dataset, const QStringList& columns,
                                  QWidget* parent)
{
    QTableView* view = ui::recordGrid(name, parent, {.rowIndicator = false});
    // A dataset the data module does not have gives an empty grid without a model, so the form can
    // still be built.
    if (!dataset)
        return view;
    auto* model = new ui::DatasetModel(dataset, view);
    ui::showRecords(view, model, ui::runGuarded);
    // Only the grid's own columns; the model follows the dataset's fields.
    ui::showOnlyColumns(view, model, columns);
    // The current row is the dataset's, both ways.
    ui::keepSelectionOnRecord(view, model);
    return view;
}

void TKursListaF::setTransferMode(const QString& mode)
{
    // The button is shown here as well as flagged in logic_, since syncControls does not apply
    // transferVisible.
    logic_.TransferMode = mode;
    logic_.transferVisible = true;
    BitBtn8->setVisible(true);
}

void TKursListaF::syncControls()
{
    const bool enabled = logic_.controlsEnabled();
    Panel3->setEnabled(enabled);
    DBNavigator1->setEnabled(enabled);
    BitBtn1->setEnabled(enabled);
    DBGrid1->setEnabled(enabled);
    DBGrid2->setEnabled(enabled);
    DBGrid3->setEnabled(enabled);

    const QColor red(Qt::red);
    for (QPushButton* b : {BitBtn3, BitBtn5}) {
        QPalette pal = b->palette();
        // The normal colour comes from the dialog's palette, because the button's own may still
        // hold the red of an earlier call.
        pal.setColor(QPalette::ButtonText, logic_.captionsRed ? red : palette().color(QPalette::ButtonText));
        b->setPalette(pal);
    }
    if (PageControl1->currentIndex() != logic_.page)
        PageControl1->setCurrentIndex(logic_.page);
}

void TKursListaF::gridDoubleClicked()
{
    // A double-click either picks the rate, which closes the dialog, or leaves it open; if the
    // grids are then locked, the focus goes to the rate field as after Novi.
    bool done = false;
    ui::runGuarded([this, &done] { done = logic_.GridDoubleClick(); });
    syncControls();
    if (done)
        accept();
    else if (!logic_.controlsEnabled())
        DBEdit2->setFocus();
}

void TKursListaF::reject()
{
    if (logic_.canClose())
        QDialog::reject();
}

void TKursListaF::closeEvent(QCloseEvent* event)
{
    // QDialog::closeEvent itself calls the virtual reject on a visible dialog, so canClose can be
    // asked twice for one close and has to give the same answer both times.
    if (logic_.canClose())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace codelists
