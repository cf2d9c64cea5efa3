/*
 * Ties a combo box to a dataset field both ways: DataChange() selects the entry matching the
 * field's text, and a user's choice goes through store() into the field.
 */
#include "platform/ui/DbComboBox.h"

#include "platform/db/Field.h"

namespace ui {

DbComboBox::DbComboBox(QWidget* parent) : QComboBox(parent), link_(this, [this] { DataChange(); })
{
    connect(this, &QComboBox::activated, this, [this] { store(); });
}

void DbComboBox::DataChange()
{
    if (updating_)
        return;
    const db::Field* f = link_.field();
    const QSignalBlocker quiet(this);
    setCurrentIndex(f ? findText(f->asString()) : -1);
}

void DbComboBox::store()
{
    const QString chosen = currentText();
    updating_ = true;
    const bool editing = link_.canEdit() && link_.startEdit();
    if (editing)
        link_.field()->setValue(chosen);
    updating_ = false;
    // A choice that could not be stored gives way to the field's entry here.
    DataChange();
}

} // namespace ui
