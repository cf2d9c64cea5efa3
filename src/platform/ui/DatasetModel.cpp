#include "platform/ui/DatasetModel.h"

#include "platform/db/DbError.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/ColumnCaptions.h"

#include <QPointer>

#include <utility>

namespace ui {

DatasetModel::CreatedHook DatasetModel::setCreatedHook(CreatedHook hook)
{
    return std::exchange(createdHook_, std::move(hook));
}

DatasetModel::DatasetModel(db::Dataset* dataset, QObject* parent)
    : QAbstractTableModel(parent)
    , dataset_(dataset)
    , arrivals_(new QTimer(this))
{
    // Rows still arriving are taken over a step at a time between paints.
    arrivals_->setInterval(30);
    connect(arrivals_, &QTimer::timeout, this, [this] {
        if (dataset_ && dataset_->fetching())
            fetchMore({});
    });
    rebuildColumns();
    if (dataset_)
        follow();
    if (createdHook_)
        createdHook_(*this);
}

void DatasetModel::follow()
{
    auto reset = [this] {
        // Whoever hears of the reset and asks for more rows at once gets them
        // after it (the arrivals timer), not inserted inside it.
        resetting_ = true;
        beginResetModel();
        rebuildColumns();
        // A view that hears of the reset may let go of this model at once
        // (a form that puts a new model in its place): nothing of it is
        // touched after that.
        const QPointer<DatasetModel> alive(this);
        endResetModel();
        if (!alive)
            return;
        resetting_ = false;
        followArrivals();
    };
    // Every change of the rows or columns (open, close, insert, a cancelled
    // insert, refresh, controls enabled again) is told by rowsReset; a change
    // of state alone (edit, post) leaves them as they are and its record is
    // repainted through recordChanged. So a reopened list is laid out once.
    connect(dataset_, &db::Dataset::rowsReset, this, reset);
    connect(dataset_, &db::Dataset::rowsFetched, this, [this] { rowsArrived(); });
    connect(dataset_, &db::Dataset::recordChanged, this, [this] {
        const int row = dataset_->recNo();
        // A row the view has not been told of yet has nothing to repaint.
        if (row >= 0 && row < shown_ && !columns_.isEmpty())
            Q_EMIT dataChanged(index(row, 0), index(row, static_cast<int>(columns_.size()) - 1));
    });
    connect(dataset_, &QObject::destroyed, this, reset);
}

void DatasetModel::rebuildColumns()
{
    columns_.clear();
    shown_ = 0;
    if (!dataset_ || !dataset_->active())
        return;
    shown_ = dataset_->fetchedCount();
    for (db::Field* f : dataset_->fields())
        if (f->visible)
            columns_.append(f->index());
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !dataset_ || !dataset_->active() || dataset_->controlsDisabled())
        return 0;
    return shown_;
}

void DatasetModel::rowsArrived()
{
    if (!dataset_ || !dataset_->active() || dataset_->controlsDisabled())
        return;
    if (resetting_) {
        // Rows read while the reset is told are shown right after it.
        QTimer::singleShot(0, this, [this] { rowsArrived(); });
        return;
    }
    const int held = dataset_->fetchedCount();
    if (held > shown_) {
        // Whoever hears of the new rows and asks for more at once (a view
        // whose screen is still not full) asks again after them.
        inserting_ = true;
        beginInsertRows({}, shown_, held - 1);
        shown_ = held;
        endInsertRows();
        inserting_ = false;
    }
    followArrivals();
}

void DatasetModel::followArrivals()
{
    if (dataset_ && dataset_->active() && dataset_->fetching())
        arrivals_->start();
    else
        arrivals_->stop();
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !resetting_ && !inserting_ && dataset_ && dataset_->active()
        && (dataset_->fetching() || dataset_->moreScreens());
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        // Rows arriving are taken as they come; a list read a screen at a
        // time reads its next screen when the view has scrolled to its end.
        if (dataset_->fetching())
            dataset_->fetchArrived(); // rowsFetched() tells the view
        else
            dataset_->fetchScreen();
    } catch (const db::DbError& e) {
        // The rest of the result could not be read: the view keeps what it
        // shows, and the user hears that the list is incomplete.
        arrivals_->stop();
        ui::showMessage(e.message());
        return;
    }
    followArrivals();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

db::Field* DatasetModel::fieldOfColumn(int column) const
{
    if (!dataset_ || column < 0 || column >= columns_.size())
        return nullptr;
    const int i = columns_[column];
    return i < dataset_->fieldCount() ? dataset_->fieldAt(i) : nullptr;
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const db::Field* f = fieldOfColumn(index.column());
    if (!f)
        return {};
    // The view asks for many roles of each cell; only two need the value.
    switch (role) {
    case Qt::DisplayRole:
        return db::format::displayText(dataset_->valueAt(index.row(), f->index()), *f);
    case Qt::EditRole:
        return dataset_->valueAt(index.row(), f->index());
    case Qt::TextAlignmentRole:
        if (f->type() == db::FieldType::Integer || f->type() == db::FieldType::Float)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        if (!rowColour_)
            return {};
        const QColor colour = rowColour_(*dataset_, index.row());
        if (!colour.isValid())
            return {};
        return role == Qt::BackgroundRole ? colour : QColor(Qt::black);
    }
    default:
        return {};
    }
}

void DatasetModel::setRowColour(RowColour colour)
{
    rowColour_ = std::move(colour);
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical) {
        const db::Field* title = rowTitleField_.isEmpty() || !dataset_ ? nullptr : dataset_->findField(rowTitleField_);
        if (!title || section >= rowCount())
            return section + 1;
        return db::format::displayText(dataset_->valueAt(section, title->index()), *title);
    }
    const db::Field* f = fieldOfColumn(section);
    if (!f)
        return {};
    // A field without a label of its own is titled in words, never by its name.
    return f->displayLabel() == f->name() ? columnCaption(f->name()) : f->displayLabel();
}

void DatasetModel::setRowTitleField(const QString& field)
{
    rowTitleField_ = field;
    if (rowCount() > 0)
        Q_EMIT headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

void DatasetModel::setCurrentRow(int row)
{
    if (dataset_ && dataset_->active() && row != dataset_->recNo())
        dataset_->setRecNo(row);
}

} // namespace ui
