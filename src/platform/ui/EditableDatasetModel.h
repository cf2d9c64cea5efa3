#pragma once

#include "platform/ui/DatasetModel.h"

namespace ui {

/// A grid model whose cells of editable data fields take typed values: the
/// row becomes current, goes into edit and takes the text; a row the
/// field's handlers did not settle themselves is posted. Failures are shown
/// through ui::runGuarded and leave the cell as it was.
class EditableDatasetModel : public DatasetModel {
public:
    using DatasetModel::DatasetModel;

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
};

} // namespace ui
