#include "platform/ui/RecordGrid.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DatasetButtons.h"
#include "platform/ui/DatasetModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

namespace ui {

namespace {

// The records a list shows at least.
constexpr int kLeastRows = 3;

void keepLeastRows(QTableView* view)
{
    const QHeaderView* titles = view->horizontalHeader();
    const int least = 2 * view->frameWidth() + (titles->isHidden() ? 0 : titles->sizeHint().height())
                      + view->horizontalScrollBar()->sizeHint().height()
                      + kLeastRows * view->verticalHeader()->defaultSectionSize();
    view->setMinimumHeight(least);
    // A list kept low (beside a form) still shows as many.
    if (view->maximumHeight() < least)
        view->setMaximumHeight(least);
}

} // namespace

void setUpRecordGrid(QTableView* view, const RecordGridLook& look)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (look.singleSelection)
        view->setSelectionMode(QAbstractItemView::SingleSelection);
    offerSelectAllWhileRows(view);
    view->verticalHeader()->setVisible(look.rowIndicator);
    view->horizontalHeader()->setStretchLastSection(look.stretchLastColumn);
    if (look.greySelection)
        view->setStyleSheet(QStringLiteral("QTableView::item:selected { background: #EAEAEA; color: black; }"));
    // A list shows a few of its records however its window is laid out (a
    // window lower than its content squeezed a grid to a single row). Its
    // titles take their height once it has columns: an empty header asks
    // for none.
    keepLeastRows(view);
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionCountChanged, view,
                     [view] { keepLeastRows(view); });
}

QTableView* recordGrid(const QString& name, QWidget* parent, const RecordGridLook& look)
{
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    setUpRecordGrid(view, look);
    return view;
}

void showRecords(QTableView* view, DatasetModel* model, const GridCommandRunner& run)
{
    view->setModel(model);
    offerSelectAllWhileRows(view);
    hideInternalColumns(view, model);
    fitColumns(view);
    followSelection(view, model, run);
}

void fitColumns(QTableView* view)
{
    QHeaderView* header = view->horizontalHeader();
    header->setStretchLastSection(true);
    // The width comes from the rows on screen, not from every row of a long
    // list. The columns the first screen shows are fitted at once; the ones
    // to their right follow once that screen is painted, so a list of many
    // columns shows its first rows as soon as they arrive.
    header->setResizeContentsPrecision(0);
    auto fitColumn = [view, header](int c) {
        view->resizeColumnToContents(c);
        // A long value is cut, its column's title never; an amount column
        // is wide enough for the amounts a budget holds ("2.000.000.000,00"),
        // so that what is typed into it reads back whole.
        const int title = header->isVisibleTo(view) ? header->sectionSizeHint(c) : 0;
        int least = title;
        if (const auto* model = qobject_cast<const DatasetModel*>(view->model()))
            if (const db::Field* f = model->fieldOfColumn(c); f && f->displayFormat == db::format::kAmount)
                least = std::max(least, view->fontMetrics().horizontalAdvance(QStringLiteral("2.000.000.000,00")) + 12);
        const int widest = std::max({120, view->viewport()->width() / 3, least});
        const int width = std::clamp(view->columnWidth(c), least, widest);
        if (width != view->columnWidth(c))
            view->setColumnWidth(c, width);
    };
    auto fitRest = [view, fitColumn](int from) {
        if (!view->model())
            return;
        for (int c = from; c < view->model()->columnCount(); ++c)
            if (!view->isColumnHidden(c))
                fitColumn(c);
    };
    auto fit = [view, fitColumn, fitRest] {
        QAbstractItemModel* model = view->model();
        if (!model)
            return;
        const int columns = model->columnCount();
        const int screen = std::max(view->viewport()->width(), 1);
        int right = -view->horizontalScrollBar()->value();
        int c = 0;
        for (; c < columns && right < screen; ++c) {
            if (view->isColumnHidden(c))
                continue;
            fitColumn(c);
            right += view->columnWidth(c);
        }
        if (c < columns)
            QTimer::singleShot(0, view, [fitRest, c] { fitRest(c); });
    };
    fit();
    if (QAbstractItemModel* model = view->model()) {
        QObject::connect(model, &QAbstractItemModel::modelReset, view, fit);
        QObject::connect(model, &QAbstractItemModel::columnsInserted, view, fit);
        // A list opened empty takes its widths from its first rows, not from
        // the titles alone.
        QObject::connect(model, &QAbstractItemModel::rowsInserted, view,
                         [model, fit](const QModelIndex& parent, int first, int last) {
                             if (!parent.isValid() && first == 0 && last + 1 == model->rowCount())
                                 fit();
                         });
        // A value typed into a row (a new row's code, say) widens its column
        // up to the same cap, never narrows it, so that it reads back whole;
        // the changes of one turn of the event loop are measured once.
        auto widened = std::make_shared<std::pair<int, int>>(-1, -1);
        QObject::connect(model, &QAbstractItemModel::dataChanged, view,
                         [view, fitColumn, widened](const QModelIndex& from, const QModelIndex& to) {
                             const bool pending = widened->first >= 0;
                             widened->first = pending ? std::min(widened->first, from.column()) : from.column();
                             widened->second = pending ? std::max(widened->second, to.column()) : to.column();
                             if (pending)
                                 return;
                             QTimer::singleShot(0, view, [view, fitColumn, widened] {
                                 const auto [first, last] = std::exchange(*widened, {-1, -1});
                                 if (!view->model())
                                     return;
                                 for (int c = first; c <= last && c < view->model()->columnCount(); ++c) {
                                     if (view->isColumnHidden(c))
                                         continue;
                                     const int before = view->columnWidth(c);
                                     fitColumn(c);
                                     if (view->columnWidth(c) < before)
                                         view->setColumnWidth(c, before);
                                 }
                             });
                         });
    }
}

void keepColumnTitlesWhole(QTableView* view)
{
    QHeaderView* header = view->horizontalHeader();
    const auto widen = [view, header] {
        if (!view->model() || !header->isVisibleTo(view))
            return;
        for (int c = 0; c < header->count(); ++c)
            if (!view->isColumnHidden(c) && view->columnWidth(c) < header->sectionSizeHint(c))
                view->setColumnWidth(c, header->sectionSizeHint(c));
    };
    widen();
    const char* const connected = "brenvikTitlesWhole";
    if (view->property(connected).toBool())
        return;
    view->setProperty(connected, true);
    // Later than the form's own widths: once the events of the change are done.
    const auto soon = [view, widen] { QTimer::singleShot(0, view, widen); };
    QObject::connect(header, &QHeaderView::sectionCountChanged, view, soon);
    QObject::connect(header, &QHeaderView::geometriesChanged, view, soon);
}

void followSelection(QTableView* view, DatasetModel* model, const GridCommandRunner& run)
{
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [model, run](const QModelIndex& current) {
                         if (!current.isValid())
                             return;
                         if (run)
                             run([&] { model->setCurrentRow(current.row()); });
                         else
                             model->setCurrentRow(current.row());
                     });
}

QMetaObject::Connection keepSelectionOnRecord(QTableView* view, DatasetModel* model)
{
    db::Dataset* dataset = model->dataset();
    auto follow = [view, dataset] {
        if (!dataset->active() || dataset->isEmpty())
            return;
        const QModelIndex current = view->currentIndex();
        if (current.isValid() && current.row() == dataset->recNo())
            return;
        view->selectRow(dataset->recNo());
    };
    QMetaObject::Connection scrolled = QObject::connect(dataset, &db::Dataset::scrolled, view, follow);
    QObject::connect(model, &QAbstractItemModel::modelReset, view, follow);
    follow();
    return scrolled;
}

void showOnlyColumns(QTableView* view, DatasetModel* model, const QStringList& columns)
{
    auto apply = [view, model, columns] {
        for (int c = 0; c < model->columnCount(); ++c) {
            const db::Field* f = model->fieldOfColumn(c);
            view->setColumnHidden(c, !f || !columns.contains(f->name(), Qt::CaseInsensitive));
        }
    };
    apply();
    QObject::connect(model, &QAbstractItemModel::modelReset, view, apply);
    QObject::connect(model, &QAbstractItemModel::columnsInserted, view, apply);
}

bool isInternalColumn(const QString& field, const QString& filter)
{
    static const QStringList internal = {QStringLiteral("record"),    QStringLiteral("recgla"),
                                         QStringLiteral("recfin"),    QStringLiteral("rec_fir"),
                                         QStringLiteral("sifrarnik"), QStringLiteral("srknaziv")};
    if (internal.contains(field, Qt::CaseInsensitive))
        return true;
    return field.compare(QStringLiteral("status"), Qt::CaseInsensitive) == 0
        && filter.contains(QStringLiteral("status"), Qt::CaseInsensitive);
}

void hideInternalColumns(QTableView* view, DatasetModel* model)
{
    auto apply = [view, model] {
        const QString filter = model->dataset() ? model->dataset()->filter() : QString();
        for (int c = 0; c < model->columnCount(); ++c)
            if (const db::Field* f = model->fieldOfColumn(c); f && isInternalColumn(f->name(), filter))
                view->setColumnHidden(c, true);
    };
    apply();
    QObject::connect(model, &QAbstractItemModel::modelReset, view, apply);
    QObject::connect(model, &QAbstractItemModel::columnsInserted, view, apply);
}

} // namespace ui
