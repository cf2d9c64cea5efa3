#include "platform/ui/DatasetModel.h"

#include "platform/ui/ColumnCaptions.h"
#include <utility>

namespace ui {

DatasetModel::CreatedHook DatasetModel::setCreatedHook(CreatedHook hook)
{
    return std::exchange(createdHook_, std::move(hook));
}

DatasetModel::DatasetModel(db::Dataset* dataset, QObject* parent)
    : QAbstractTableModel(parent)
    , dataset_(dataset)
{
    rebuildColumns();
    if (dataset_)
        follow();
    if (createdHook_)
        createdHook_(*this);
}

void DatasetModel::follow()
{
    auto reset = [this] {
        beginResetModel();
        rebuildColumns();
        endResetModel();
    };
    connect(dataset_, &db::Dataset::rowsReset, this, reset);
    connect(dataset_, &db::Dataset::stateChanged, this, reset);
    connect(dataset_, &db::Dataset::recordChanged, this, [this] {
        const int row = dataset_->recNo();
        if (row >= 0 && !columns_.isEmpty())
            Q_EMIT dataChanged(index(row, 0), index(row, static_cast<int>(columns_.size()) - 1));
    });
    connect(dataset_, &QObject::destroyed, this, reset);
}

void DatasetModel::rebuildColumns()
{
    columns_.clear();
    if (!dataset_ || !dataset_->active())
        return;
    for (db::Field* f : dataset_->fields())
        if (f->visible)
            columns_.append(f->index());
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !dataset_ || !dataset_->active() || dataset_->controlsDisabled())
        return 0;
    return dataset_->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

db::Field* DatasetModel::fieldOfColumn(int column) const
{
    if (!dataset_ || column < 0 || column >= columns_.size())
        return nullptr;
    const QList<db::Field*> all = dataset_->fields();
    const int i = columns_[column];
    return i < all.size() ? all[i] : nullptr;
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const db::Field* f = fieldOfColumn(index.column());
    if (!f)
        return {};
    const QVariant v = dataset_->valueAt(index.row(), f->index());
    switch (role) {
    case Qt::DisplayRole:
        return db::format::displayText(v, f->type());
    case Qt::EditRole:
        return v;
    case Qt::TextAlignmentRole:
        if (f->type() == db::FieldType::Integer || f->type() == db::FieldType::Float)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const db::Field* f = fieldOfColumn(section);
    if (!f)
        return {};
    // A field without a label of its own is titled in words, never by its name.
    return f->displayLabel() == f->name() ? columnCaption(f->name()) : f->displayLabel();
}

void DatasetModel::setCurrentRow(int row)
{
    if (dataset_ && dataset_->active() && row != dataset_->recNo())
        dataset_->setRecNo(row);
}

} // namespace ui
