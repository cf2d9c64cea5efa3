#pragma once

#include "platform/db/Dataset.h"

#include <QPointer>
#include <QString>

#include <functional>

namespace ui {

/// The link of a data-aware control to one field of a dataset, shared by the
/// edit and the checkbox (and the editors of later forms): it holds the
/// dataset and the field name, follows the dataset's signals (record changed,
/// scrolled, state changed, rows reset) and its destruction, and decides
/// whether the control may change the field.
///
/// `changed` runs whenever the control must show the field again: on each of
/// those signals, after a rebinding and when the dataset goes away. The
/// signal connections end with `control`, which owns the link.
///
/// @code
/// DbLineEdit::DbLineEdit(QWidget* parent) : QLineEdit(parent), link_(this, [this] { DataChange(); }) {}
/// void DbLineEdit::DataChange() { const db::Field* f = link_.field(); setText(f ? f->asString() : QString()); }
/// @endcode
class FieldLink {
public:
    FieldLink(QObject* control, std::function<void()> changed);
    FieldLink(const FieldLink&) = delete;
    FieldLink& operator=(const FieldLink&) = delete;

    db::Dataset* dataSource() const { return dataset_.data(); }
    /// Binds another dataset (null unbinds); the field name stays.
    void setDataSource(db::Dataset* dataset);
    QString dataField() const { return fieldName_; }
    void setDataField(const QString& name);
    /// The control's own read-only switch.
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }

    /// The bound field; null when unbound or the dataset is closed or lacks it.
    db::Field* field() const;
    /// Whether the control may change the field: it is not read-only, the
    /// dataset is open and is no read-only query, and the field is a
    /// writable data field (not calculated, not a lookup).
    bool canEdit() const;
    /// Whether the dataset is inserting or editing a record.
    bool editing() const;
    /// Makes the dataset ready to take the control's value: a browsing
    /// dataset is put into edit mode. A silent abort (db::Abort) of its
    /// handlers answers false; a database error is shown through the prompt
    /// seam and answers false. Answers whether the dataset is editing.
    bool startEdit();

private:
    QObject* control_;
    std::function<void()> changed_;
    QPointer<db::Dataset> dataset_;
    QString fieldName_;
    bool readOnly_ = false;
};

} // namespace ui
