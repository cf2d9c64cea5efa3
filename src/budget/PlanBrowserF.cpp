/*
 * Shows a plan as a tree and, beside it, grids that follow the selected node. A selected node
 * becomes selection_, and from there the execution queries run as a chain: the appropriations give
 * account_, the rows by source for that account give source_, and both together filter the rows by
 * account. A click in the two upper grids re-enters that chain part way down. The plan and
 * execution views share the three grids, with bind swapping the dataset under them, while the
 * comparison has its own table. The constructor loads no data; content appears once BuildPlanTree
 * and setView have run.
 */
#include "budget/PlanBrowserF.h"

#include "budget/PlanEntry.h"
#include "budget/PlanWidgets.h"
#include "budget/ProgramDatasets.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace budget {

namespace {

// The execution queries have their SQL rewritten before they open, which needs the QueryDataset
// type. A dataset of another kind under that name throws here, before anything is written to it.
db::QueryDataset& query(shell::TPodaciF& podaci, const QString& name)
{
    auto* q = qobject_cast<db::QueryDataset*>(&podaci.requiredDataset(name));
    if (!q)
        throw std::invalid_argument(name.toStdString() + " is not a query");
    return *q;
}

// A missing dataset or field is passed over, so captionYears can run whichever datasets exist at
// the moment.
void caption(db::Dataset* ds, const QString& field, const QString& text)
{
    if (!ds)
        return;
    if (db::Field* f = ds->findField(field))
        f->setDisplayLabel(text);
}

/// Shows only `columns` of the model, in that order, again after every reset.
void arrange(QTableView* view, ui::DatasetModel* model, const QStringList& columns)
{
    ui::showOnlyColumns(view, model, columns);
    // Captures by value, because the lambda outlives this call as the slot of the connection made
    // below.
    const auto order = [view, model, columns] {
        QHeaderView* h = view->horizontalHeader();
        for (int want = 0; want < columns.size(); ++want) {
            for (int c = 0; c < model->columnCount(); ++c) {
                db::Field* f = model->fieldOfColumn(c);
                if (f && f->name().compare(columns[want], Qt::CaseInsensitive) == 0) {
                    // Positions are settled from left to right, so a move never disturbs those
                    // already placed. For EKDispl, apr with apr at visual 0 and EKDispl at 3, the
                    // first pass moves 3 to 0 and pushes apr to 1, where the second pass leaves
                    // it. A name without a column moves nothing.
                    h->moveSection(h->visualIndex(c), want);
                    view->resizeColumnToContents(c);
                    break;
                }
            }
        }
    };
    order();
    // The view is the context object, so the connection ends with whichever of model and view is
    // destroyed first.
    QObject::connect(model, &QAbstractItemModel::modelReset, view, order);
}

QString money(const core::Money& m)
{
    return m.text();
}

} // namespace

// Builds the widgets and connects them. The view box is filled before its signal is connected, so
// choosing its first entry here does not run setView, and the grids stay without a model until
// setView is called.
TPB_SifarnikF::TPB_SifarnikF(shell::TPodaciF& podaci, QWidget* parent) : QWidget(parent), podaci_(podaci)
{
    setObjectName(u"TPB_SifarnikF"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QHBoxLayout* strip = nullptr;
    layout->addWidget(titleStrip(this, Label18, strip));
    Label18->setObjectName(u"Label18"_s);
    auto* label5 = new QLabel(u"Vrsta pregleda:"_s, this);
    label5->setObjectName(u"Label5"_s);
    strip->addWidget(label5);
    viewBox_ = new QComboBox(this);
    viewBox_->setObjectName(u"cxComboBox1"_s);
    viewBox_->addItems({u"Plan"_s, u"Izvrsenje"_s, u"Plan - Izvrsenje"_s});
    strip->addWidget(viewBox_);
    strip->addSpacing(12);
    strip->addWidget(textCommand(u"Label19"_s, u"| Izlaz"_s, this, [this] { close(); }));

    auto* split = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(split, 1);
    tree_ = new QTreeWidget(split);
    tree_->setObjectName(u"cxTreeList1"_s);
    tree_->setColumnCount(4);
    tree_->setHeaderLabels({u"Budzetska struktura"_s, QString(), QString(), QString()});
    // Columns 1 to 3 carry the kind, code and record of a node as text; only the node's title in
    // column 0 is shown.
    for (int c = 1; c < 4; ++c)
        tree_->setColumnHidden(c, true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setMinimumWidth(280);

    auto* right = new QWidget(split);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(4, 4, 4, 4);
    upper_ = new QWidget(right);
    upper_->setObjectName(u"Panel8"_s);
    auto* ul = new QVBoxLayout(upper_);
    ul->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    Label2 = new QLabel(upper_);
    Label2->setObjectName(u"Label2"_s);
    Label4 = new QLabel(upper_);
    Label4->setObjectName(u"Label4"_s);
    for (QLabel* l : {Label2, Label4})
        l->setStyleSheet(u"font-weight: bold"_s);
    head->addWidget(Label2);
    head->addWidget(Label4);
    head->addStretch();
    ul->addLayout(head);
    auto* newRow = new QHBoxLayout;
    newAppropriation_ = newItemRow(u"NewAppropriation"_s, u"Kliknite ovde da unesete novu aproprijaciju"_s, upper_,
                                   [this] { OpenPlannedAppropriationEntry(podaci_, true); });
    newRow->addWidget(newAppropriation_, 1);
    auto* del = new QPushButton(u"Obriši"_s, upper_);
    del->setObjectName(u"cxNavigatorDelete"_s);
    deleteAppropriation_ = del;
    connect(del, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] {
            // Looked up at each click, since the dataset may be absent, closed or empty; in those
            // cases the button does nothing. The row removed is the dataset's current record.
            db::Dataset* d = podaci_.dataset(u"tabPB_Aproprijacije"_s);
            if (d && d->active() && !d->isEmpty())
                d->remove();
        });
    });
    newRow->addWidget(del);
    ul->addLayout(newRow);
    top_ = grid(u"cxGrid2"_s);
    ul->addWidget(top_, 1);
    Label3 = new QLabel(upper_);
    Label3->setObjectName(u"Label3"_s);
    ul->addWidget(Label3);
    middle_ = grid(u"cxGrid3"_s);
    ul->addWidget(middle_, 1);
    rl->addWidget(upper_, 2);

    Label1 = new QLabel(right);
    Label1->setObjectName(u"Label1"_s);
    rl->addWidget(Label1);
    newExpenditure_ = newItemRow(u"NewExpenditure"_s, u"Kliknite ovde da unesete novi kontot izvrsenja"_s, right,
                                 [this] { OpenPlannedExpenditureEntry(podaci_, true); });
    rl->addWidget(newExpenditure_);
    bottomStack_ = new QStackedWidget(right);
    bottom_ = grid(u"cxGrid1"_s);
    bottomStack_->addWidget(bottom_);
    comparison_ = new QTableWidget(bottomStack_);
    comparison_->setObjectName(u"cxGrid1TableView1"_s);
    comparison_->setColumnCount(8);
    // Two-line titles keep the code columns narrow.
    comparison_->setHorizontalHeaderLabels({u"Direktni\nkorisnik"_s, u"Program"_s, u"Funkcionalna\nklasifikacija"_s,
                                            u"Programska\naktivnost"_s, u"Ekonomska\nklasifikacija"_s, u"Naziv"_s,
                                            u"Plan"_s, u"Izvrsenje"_s});
    comparison_->verticalHeader()->setVisible(false);
    comparison_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    comparison_->setSelectionBehavior(QAbstractItemView::SelectRows);
    comparison_->horizontalHeader()->setStretchLastSection(true);
    bottomStack_->addWidget(comparison_);
    rl->addWidget(bottomStack_, 2);
    split->setStretchFactor(1, 1);

    // building_ keeps the signals sent while the tree is cleared and refilled from running the
    // queries for half-built contents.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] {
        if (!building_)
            ui::runGuarded([this] { selectionChanged(); });
    });
    connect(viewBox_, &QComboBox::currentIndexChanged, this, [this](int i) { ui::runGuarded([this, i] { setView(i); }); });
    // The clicked index is not used: the handlers read the current record of the datasets. The
    // view is tested because the same grid shows planned rows in view 0, where a click must not
    // reload the execution.
    connect(top_, &QTableView::clicked, this, [this] {
        if (view() == 1)
            ui::runGuarded([this] { FilterExecutionByAccount(); });
    });
    connect(middle_, &QTableView::clicked, this, [this] {
        if (view() == 1)
            ui::runGuarded([this] { FilterExecutionBySource(); });
    });
    // Double clicks open the entry window on the current row in the plan view alone; the execution
    // rows in the same grids are not edited here.
    connect(top_, &QTableView::doubleClicked, this, [this] {
        if (view() == 0)
            ui::runGuarded([this] { OpenPlannedAppropriationEntry(podaci_, false); });
    });
    connect(bottom_, &QTableView::doubleClicked, this, [this] {
        if (view() == 0)
            ui::runGuarded([this] { OpenPlannedExpenditureEntry(podaci_, false); });
    });
    resize(1100, 640);
}

QTableView* TPB_SifarnikF::grid(const QString& name)
{
    return ui::recordGrid(name, this, {.rowIndicator = false});
}

// Puts a dataset under a grid with the given columns. A grid that already shows this dataset is
// left as it is, which keeps its model and column layout when a view is chosen again.
void TPB_SifarnikF::bind(QTableView* view, const QString& dataset, const QStringList& columns)
{
    db::Dataset* ds = podaci_.dataset(dataset);
    auto* old = qobject_cast<ui::DatasetModel*>(view->model());
    if (old && old->dataset() == ds)
        return;
    auto* model = new ui::DatasetModel(ds, view);
    ui::showRecords(view, model);
    arrange(view, model, columns);
    // A view does not delete the model it is given in exchange, and this one has the view as
    // parent, so without this each change of view would leave one more model alive until the grid
    // is destroyed.
    if (old)
        old->deleteLater();
}

int TPB_SifarnikF::view() const
{
    return viewBox_->currentIndex();
}

// Fills nodes_ and the tree together, so that the position of a node in nodes_ is also the number
// stored on its item. Selection handling is held back until both are complete and then run once by
// hand.
void TPB_SifarnikF::BuildPlanTree()
{
    building_ = true;
    // Clears building_ on the way out even when loading the nodes throws; otherwise the tree would
    // ignore selections from then on.
    struct Done {
        bool& b;
        ~Done() { b = false; }
    } done{building_};
    tree_->clear();
    nodes_ = BuildPlanTreeNodes(podaci_, ActiveDirectUser(podaci_), podaci_.session().BudgetPlanRecord);
    std::vector<QTreeWidgetItem*> items;
    items.reserve(nodes_.size());
    const QIcon activityIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon projectIcon = style()->standardIcon(QStyle::SP_DirIcon);
    for (const PlanNode& n : nodes_) {
        // A parent has to come before its children in nodes_, because items holds just the nodes
        // created so far. A node with parent 2 is attached to the third item; a negative parent
        // makes a top-level item.
        QTreeWidgetItem* item = n.parent < 0 ? new QTreeWidgetItem(tree_)
                                             : new QTreeWidgetItem(items[static_cast<size_t>(n.parent)]);
        item->setText(0, n.text);
        item->setText(1, n.kind);
        item->setText(2, n.code);
        item->setText(3, QString::number(n.record));
        // items.size() is read before the push below, so the first item gets 0, the second 1,
        // matching nodes_.
        item->setData(0, Qt::UserRole, static_cast<int>(items.size()));
        if (n.kind == u"PA"_s)
            item->setIcon(0, activityIcon);
        else if (n.kind == u"PR"_s)
            item->setIcon(0, projectIcon);
        items.push_back(item);
    }
    tree_->expandAll();
    if (!items.empty())
        tree_->setCurrentItem(items.front());
    // Released before the explicit call, so a selection change raised from here on is handled
    // normally. The call also runs for an empty tree, where selectionChanged works with index -1.
    building_ = false;
    selectionChanged();
}

// Goes through the tree signal, so selecting the item that is already current does not run the
// handler again. An index no item carries leaves the selection as it is.
void TPB_SifarnikF::selectNode(int index)
{
    QTreeWidgetItemIterator it(tree_);
    for (; *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == index) {
            tree_->setCurrentItem(*it);
            return;
        }
}

// Turns the current item into selection_, moves the item dataset to the node's record and reloads
// the execution. It does so in every view, so the execution queries already match the node when
// the user switches to them.
void TPB_SifarnikF::selectionChanged()
{
    QTreeWidgetItem* item = tree_->currentItem();
    const int index = item ? item->data(0, Qt::UserRole).toInt() : -1;
    const QString dk = selection_.dk;
    selection_ = SelectionOf(nodes_, index);
    // A node that yields no dk keeps the one selected before it, so the queries still have a
    // direct user to filter by.
    if (selection_.dk.isEmpty())
        selection_.dk = dk;
    if (db::Dataset* items = podaci_.dataset(u"tabPB_Sifarnik"_s); items && items->active())
        items->locate(u"Record"_s, selection_.record);
    if (index >= 0) {
        const PlanNode& n = nodes_[static_cast<size_t>(index)];
        // For a DK node the name is read from the database and appended to the title, with the
        // code passed as an SQL literal. Other nodes show their own text.
        if (n.kind == u"DK"_s)
            Label2->setText(n.text + u' '
                            + podaci_.budzet
                                  .scalar(u"select naziv from mydirkorisnici where sifra="_s + db::sql::text(n.code))
                                  .toString());
        else
            Label2->setText(n.text);
    }
    LoadNodeExecution();
}

// Starts the chain at its top. The account is reset here from the first row, or to empty when
// there are no rows, because takeCurrentAccount would otherwise leave the previous node's account
// standing.
void TPB_SifarnikF::LoadNodeExecution()
{
    db::QueryDataset& current = query(podaci_, u"qPB_AprIzvr"_s);
    WriteCurrentAppropriationLines(current, selection_);
    current.open();
    current.first();
    account_ = current.isEmpty() ? QString() : current.field(u"Konto"_s).asString();
    FilterExecutionByAccount();
}

// Leaves account_ unchanged when the query is closed or empty.
void TPB_SifarnikF::takeCurrentAccount()
{
    db::QueryDataset& current = query(podaci_, u"qPB_AprIzvr"_s);
    if (current.active() && !current.isEmpty())
        account_ = current.field(u"Konto"_s).asString();
}

// Last link of the chain: account_, source_ and selection_ must be set before the call, as they
// make up the filter.
void TPB_SifarnikF::loadExecutionByAccount()
{
    db::QueryDataset& byAccount = query(podaci_, u"qPB_RashodiEK"_s);
    WriteExecutionByAccountLines(byAccount, account_, source_, selection_);
    byAccount.open();
    byAccount.first();
}

// A new account makes the old source meaningless, so the rows by source are reloaded and source_
// is taken from the first of them, or emptied, before the rows by account are read.
void TPB_SifarnikF::FilterExecutionByAccount()
{
    takeCurrentAccount();
    db::QueryDataset& bySource = query(podaci_, u"qPB_RashodiIzf"_s);
    WriteExecutionBySourceLines(bySource, account_, selection_);
    bySource.open();
    bySource.first();
    source_ = bySource.isEmpty() ? QString() : bySource.field(u"izf"_s).asString();
    loadExecutionByAccount();
    captionYears();
}

// Reads the source from the current row and does not reload the query by source, since that would
// move it back to its first row and lose the user's choice.
void TPB_SifarnikF::FilterExecutionBySource()
{
    takeCurrentAccount();
    db::QueryDataset& bySource = query(podaci_, u"qPB_RashodiIzf"_s);
    if (bySource.active() && !bySource.isEmpty())
        source_ = bySource.field(u"izf"_s).asString();
    loadExecutionByAccount();
}

void TPB_SifarnikF::captionYears()
{
    const shell::Session& s = podaci_.session();
    // With plan years 2024 to 2026, strGodina1 and god1 are headed 2024, strGodina3 and god3 2026.
    const QString years[3] = {QString::number(s.PlanYear1), QString::number(s.PlanYear2), QString::number(s.PlanYear3)};
    for (const QString& name : {u"tabPB_Aproprijacije"_s, u"tabPB_RashodiPlan"_s}) {
        db::Dataset* d = podaci_.dataset(name);
        for (int i = 0; i < 3; ++i)
            caption(d, u"strGodina"_s + QString::number(i + 1), years[i]);
    }
    db::Dataset* sums = podaci_.dataset(u"qPB_RashodiPlanIZF"_s);
    for (int i = 0; i < 3; ++i)
        caption(sums, u"god"_s + QString::number(i + 1), years[i]);
    const QString active = QString::number(s.ActiveYear);
    caption(podaci_.dataset(u"qPB_AprIzvr"_s), u"apr"_s, u"Aproprijacija za "_s + active + u". godinu"_s);
    db::Dataset* bySource = podaci_.dataset(u"qPB_RashodiIzf"_s);
    caption(bySource, u"izf"_s, u"Izvor finansiranja"_s);
    caption(bySource, u"dug"_s, u"Izvrsenje za "_s + active + u". godinu"_s);
    caption(podaci_.dataset(u"qPB_RashodiEK"_s), u"dug"_s, u"Izvrsenje"_s);
    // Changing a field's label does not reach the header by itself, so each model announces its
    // whole header. The max keeps the last section at 0 for a model without columns.
    for (QTableView* v : {top_, middle_, bottom_})
        if (v->model())
            v->model()->headerDataChanged(Qt::Horizontal, 0, std::max(0, v->model()->columnCount() - 1));
}

void TPB_SifarnikF::setView(int index)
{
    // The combo box holds the view number. Setting it emits the signal that calls this method with
    // the box already matching, so the work is done in that inner call and the outer one returns.
    if (viewBox_->currentIndex() != index) {
        viewBox_->setCurrentIndex(index); // runs this again
        return;
    }
    if (index == 0) {
        Label4->setText(u": Aproprijacije PLAN"_s);
        Label3->setText(u"Pregled unetih rashoda po izvorima finansija - PLAN"_s);
        Label1->setText(u"Pregled unetih rashoda po ekonomskoj klasifikaciji - PLAN"_s);
        upper_->setVisible(true);
        bind(top_, u"tabPB_Aproprijacije"_s, {u"EKDispl"_s, u"strGodina1"_s, u"strGodina2"_s, u"strGodina3"_s});
        bind(middle_, u"qPB_RashodiPlanIZF"_s, {u"IzFDispl"_s, u"god1"_s, u"god2"_s, u"god3"_s});
        bind(bottom_, u"tabPB_RashodiPlan"_s,
             {u"EKDispl"_s, u"IzFDispl"_s, u"strGodina1"_s, u"strGodina2"_s, u"strGodina3"_s});
        bottomStack_->setCurrentWidget(bottom_);
        newAppropriation_->setVisible(true);
        deleteAppropriation_->setVisible(true);
        newExpenditure_->setVisible(true);
    } else if (index == 1) {
        Label4->setText(u": Aproprijacije IZVRSENJE"_s);
        Label3->setText(u"Pregled unetih rashoda po izvorima finansija - IZVRSENJE"_s);
        Label1->setText(u"Pregled unetih rashoda po ekonomskoj klasifikaciji - IZVRSENJE"_s);
        upper_->setVisible(true);
        // Loaded before the grids are bound, so that they are attached to open queries for the
        // selected node.
        LoadNodeExecution();
        bind(top_, u"qPB_AprIzvr"_s, {u"EKDispl"_s, u"apr"_s});
        bind(middle_, u"qPB_RashodiIzf"_s, {u"izf"_s, u"dug"_s});
        bind(bottom_, u"qPB_RashodiEK"_s, {u"KontoDispl"_s, u"IzfDispl"_s, u"dug"_s});
        bottomStack_->setCurrentWidget(bottom_);
        newAppropriation_->setVisible(false);
        deleteAppropriation_->setVisible(false);
        newExpenditure_->setVisible(false);
    } else {
        // Any index other than 0 and 1 ends here. Hiding upper_ takes both upper grids and the
        // appropriation commands with it.
        Label1->setText(u"Uporedni pregled - PLAN : IZVRSENJE"_s);
        upper_->setVisible(false);
        newExpenditure_->setVisible(false);
        bottomStack_->setCurrentWidget(comparison_);
        ShowPlanExecutionComparison();
    }
    // Comes after the binding, so that models created just above also get the year captions.
    captionYears();
}

// Compares the whole plan of the active direct user; the selected tree node plays no part.
void TPB_SifarnikF::ShowPlanExecutionComparison()
{
    // Emptied before the query runs, so a failure leaves an empty table and not the figures of an
    // earlier run.
    comparison_->setRowCount(0);
    const std::vector<ComparisonRow> rows =
        PlanExecutionComparison(podaci_, ActiveDirectUser(podaci_), podaci_.session().BudgetPlanRecord);
    comparison_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const ComparisonRow& x = rows[static_cast<size_t>(r)];
        // Execution is filled in on account rows alone; on other rows the cell stays blank, so
        // that it is not read as an amount of zero.
        const QString cells[8] = {x.dk,   x.program,        x.fk, x.activity, x.account,
                                  x.name, money(x.plan), x.accountRow ? money(x.execution) : QString()};
        for (int c = 0; c < 8; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c >= 6)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            comparison_->setItem(r, c, item);
        }
    }
    comparison_->resizeColumnsToContents();
    // Long names are cut, so that the amounts stay in sight.
    comparison_->setColumnWidth(5, std::min(comparison_->columnWidth(5), 260));
}

} // namespace budget
