#pragma once

#include "platform/ui/DataLink.h"

#include <QComboBox>
#include <QString>

namespace ui {

/// A list of fixed texts bound to a text field of a dataset: it selects the
/// entry equal to the field's value (none when no entry is) and follows the
/// dataset's signals. Choosing an entry puts a browsing dataset into edit
/// mode and stores the entry's text into the record. Nothing can be chosen
/// when the control is read-only or the dataset cannot be edited.
///
/// @code
///   auto* kind = new ui::DbComboBox(page);
///   kind->addItems({"normirani", "stvarni"});
///   kind->setDataField("VrstaObracuna");
///   kind->setDataSource(headers);
/// @endcode
class DbComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DbComboBox(QWidget* parent = nullptr);

    db::Dataset* dataSource() const { return link_.dataSource(); }
    void setDataSource(db::Dataset* dataset) { link_.setDataSource(dataset); }
    QString dataField() const { return link_.dataField(); }
    void setDataField(const QString& name) { link_.setDataField(name); }
    /// Shows the field's value.
    void DataChange();

private:
    void store();

    FieldLink link_;
    bool updating_ = false;
};

} // namespace ui
