#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QString>

namespace db {
class Dataset;
class Field;
} // namespace db

namespace ui {

/// A line edit bound to a field of a dataset: it shows the field's screen
/// text and follows the dataset's signals (record changed, scrolled, state
/// changed, rows reset). Typing puts a browsing dataset into edit mode and
/// stores the text into the record as it is typed, so that a post by any
/// command keeps it; a text the field refuses (a number or date still being
/// typed) is stored when editing finishes, where a refusal is shown through
/// the prompt seam and the field's value comes back. Nothing can be typed
/// when the control is read-only or the dataset cannot be edited.
class DbLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DbLineEdit(QWidget* parent = nullptr);

    db::Dataset* dataSource() const { return dataset_.data(); }
    void setDataSource(db::Dataset* dataset);
    QString dataField() const { return fieldName_; }
    void setDataField(const QString& name);
    bool isFieldReadOnly() const { return readOnly_; }
    void setFieldReadOnly(bool on);

    /// The bound field; null when unbound or the dataset is closed or lacks it.
    db::Field* field() const;
    /// Shows the field's value.
    void DataChange();

protected:
    void focusOutEvent(class QFocusEvent* event) override;

private:
    bool canEdit() const;
    bool putInEditMode();
    void store(bool report);

    QPointer<db::Dataset> dataset_;
    QString fieldName_;
    bool readOnly_ = false;
    bool updating_ = false;
    bool pending_ = false;
};

} // namespace ui
