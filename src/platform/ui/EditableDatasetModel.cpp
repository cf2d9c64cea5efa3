/*
 * Lets a grid cell write typed text into its dataset row. flags() tells the view which cells open
 * an editor; setData() makes the row current, edits the field and posts, all inside runGuarded, so
 * that a failure ends as a message and a false result.
 */
#include "platform/ui/EditableDatasetModel.h"

#include "platform/db/Dataset.h"
#include "platform/ui/GuardedCommand.h"

namespace ui {

Qt::ItemFlags EditableDatasetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = DatasetModel::flags(index);
    const db::Field* field = fieldOfColumn(index.column());
    if (field && !field->readOnly && field->kind() == db::FieldKind::Data)
        f |= Qt::ItemIsEditable;
    return f;
}

bool EditableDatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !dataset())
        return false;
    bool done = false;
    runGuarded([&] {
        db::Dataset& d = *dataset();
        setCurrentRow(index.row());
        db::Field* field = fieldOfColumn(index.column());
        if (!field)
            return;
        if (field->asString() == value.toString())
            return;
        // An edit begun here is also cancelled here; a row already in edit or insert keeps its
        // other unsaved values.
        const bool began = d.state() == db::Dataset::State::Browse;
        if (began)
            d.edit();
        try {
            field->setAsString(value.toString());
        } catch (...) {
            // A value the field refuses leaves the row as it was.
            if (began)
                d.cancel();
            throw;
        }
        // The state is asked again because the field's handlers may have posted or cancelled the
        // row.
        if (d.state() == db::Dataset::State::Edit || d.state() == db::Dataset::State::Insert)
            d.post();
        done = true;
    });
    return done;
}

} // namespace ui
