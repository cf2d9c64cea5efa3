#include "platform/ui/DbLineEdit.h"

#include "platform/ui/DataLink.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/prompt/Prompter.h"

#include <QFocusEvent>

namespace ui {

DbLineEdit::DbLineEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { store(false); });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (pending_)
            store(true);
    });
}

void DbLineEdit::setDataSource(db::Dataset* dataset)
{
    if (dataset_ == dataset)
        return;
    if (dataset_)
        disconnect(dataset_, nullptr, this, nullptr);
    dataset_ = dataset;
    if (dataset) {
        followDataset(this, dataset, [this] { DataChange(); }, [this] {
            dataset_ = nullptr;
            DataChange();
        });
    }
    DataChange();
}

void DbLineEdit::setDataField(const QString& name)
{
    fieldName_ = name;
    DataChange();
}

void DbLineEdit::setFieldReadOnly(bool on)
{
    readOnly_ = on;
    DataChange();
}

db::Field* DbLineEdit::field() const
{
    if (!dataset_ || fieldName_.isEmpty() || !dataset_->active())
        return nullptr;
    return dataset_->findField(fieldName_);
}

bool DbLineEdit::canEdit() const
{
    const db::Field* f = field();
    if (readOnly_ || !f || f->kind() != db::FieldKind::Data || f->readOnly)
        return false;
    if (auto* q = qobject_cast<db::QueryDataset*>(dataset_.data()); q && q->readOnly)
        return false;
    return true;
}

void DbLineEdit::DataChange()
{
    if (updating_)
        return;
    pending_ = false;
    const db::Field* f = field();
    setText(f ? f->asString() : QString());
    setReadOnly(!canEdit());
    if (f && f->type() == db::FieldType::Text && f->size > 0)
        setMaxLength(f->size);
    else
        setMaxLength(32767);
}

bool DbLineEdit::putInEditMode()
{
    if (!canEdit())
        return false;
    if (dataset_->state() == db::Dataset::State::Browse) {
        try {
            dataset_->edit();
        } catch (const db::Abort&) {
            return false;
        } catch (const db::DbError& e) {
            showMessage(e.message());
            return false;
        }
    }
    return dataset_ && (dataset_->state() == db::Dataset::State::Edit
                        || dataset_->state() == db::Dataset::State::Insert);
}

void DbLineEdit::store(bool report)
{
    const QString typed = text();
    updating_ = true;
    const bool editing = putInEditMode();
    updating_ = false;
    if (!editing) {
        DataChange();
        return;
    }
    db::Field* f = field();
    updating_ = true;
    try {
        f->setAsString(typed);
        pending_ = false;
    } catch (const db::DbError& e) {
        pending_ = true;
        if (report) {
            updating_ = false;
            pending_ = false;
            DataChange();
            showMessage(e.message());
            return;
        }
    }
    updating_ = false;
    if (text() != typed)
        setText(typed);
}

void DbLineEdit::focusOutEvent(QFocusEvent* event)
{
    if (pending_)
        store(true);
    QLineEdit::focusOutEvent(event);
}

} // namespace ui
