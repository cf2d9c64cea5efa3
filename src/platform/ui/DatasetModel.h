#pragma once

#include "platform/db/Dataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace ui {

/// A grid's view of a dataset: one column per visible field (caption from
/// DisplayLabel), one row per record, values in the system's screen format.
/// The current record is the dataset's; selecting a row in the view moves
/// the dataset (setCurrentRow). Follows the dataset's notifications and
/// shows nothing while its controls are disabled.
///
/// A large result shows its first rows at once: the model counts the rows the
/// dataset holds so far and takes over the rest while it arrives, a step at a
/// time, so that the view paints the first screen without waiting. A list
/// read a screen at a time (Dataset::setScreenRows) reads its next screen
/// when the view scrolls to the end of the rows held (fetchMore).
///
/// The model does not own the dataset; the dataset must outlive it or be
/// destroyed first (the model then shows nothing).
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    /// Called with every model when it is made (the test library attaches
    /// Qt's model checker in fatal mode to each, also to those that forms
    /// make for their grids).
    using CreatedHook = std::function<void(DatasetModel&)>;
    /// Installs the hook (empty: none) and returns the previous one.
    static CreatedHook setCreatedHook(CreatedHook hook);

    explicit DatasetModel(db::Dataset* dataset, QObject* parent = nullptr);

    db::Dataset* dataset() const { return dataset_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// The field shown in a column.
    db::Field* fieldOfColumn(int column) const;

    /// The background of a row, from its values (an invalid colour: the
    /// grid's own). A coloured row's text is black.
    using RowColour = std::function<QColor(const db::Dataset& dataset, int row)>;
    void setRowColour(RowColour colour);
    /// Titles each row (the grid's row header, which stays in view while the
    /// columns scroll across) with its value of `field` instead of its
    /// number; empty: the number again.
    void setRowTitleField(const QString& field);

    /// Moves the dataset to a row (posting or cancelling a pending edit).
    void setCurrentRow(int row);

    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void rebuildColumns();
    void follow();
    void rowsArrived();
    void followArrivals();

    static inline CreatedHook createdHook_;
    QPointer<db::Dataset> dataset_;
    QList<int> columns_; // field indexes of the visible fields
    int shown_ = 0;      // rows the view has been told of
    bool resetting_ = false; ///< between beginResetModel and the end of modelReset
    bool inserting_ = false; ///< between beginInsertRows and the end of rowsInserted
    QTimer* arrivals_ = nullptr;
    RowColour rowColour_;
    QString rowTitleField_;
};

} // namespace ui
