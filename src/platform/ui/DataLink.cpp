/*
 * Ties a control to one field by name: the field is looked up afresh at each use, so no pointer to
 * it is kept. Signals of the dataset lead to the control's callback, which reads the field again.
 * Before changing a value the control calls startEdit(), which may be refused.
 */
#include "platform/ui/DataLink.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/prompt/Prompter.h"

namespace ui {

FieldLink::FieldLink(QObject* control, std::function<void()> changed) : control_(control), changed_(std::move(changed))
{
}

void FieldLink::setDataSource(db::Dataset* dataset)
{
    // Binding the same dataset again must not connect its signals twice.
    if (dataset_ == dataset)
        return;
    // Cuts every connection from the old dataset to the control, including those the control made
    // itself.
    if (dataset_)
        QObject::disconnect(dataset_, nullptr, control_, nullptr);
    dataset_ = dataset;
    if (dataset) {
        const auto changed = [this] { changed_(); };
        QObject::connect(dataset, &db::Dataset::recordChanged, control_, changed);
        QObject::connect(dataset, &db::Dataset::scrolled, control_, changed);
        QObject::connect(dataset, &db::Dataset::stateChanged, control_, changed);
        QObject::connect(dataset, &db::Dataset::rowsReset, control_, changed);
        QObject::connect(dataset, &QObject::destroyed, control_, [this] {
            // Cleared before the callback, so that field() already answers null there.
            dataset_ = nullptr;
            changed_();
        });
    }
    changed_();
}

void FieldLink::setDataField(const QString& name)
{
    fieldName_ = name;
    changed_();
}

db::Field* FieldLink::field() const
{
    if (!dataset_ || fieldName_.isEmpty() || !dataset_->active())
        return nullptr;
    return dataset_->findField(fieldName_);
}

bool FieldLink::canEdit() const
{
    const db::Field* f = field();
    if (readOnly_ || !f || f->kind() != db::FieldKind::Data || f->readOnly)
        return false;
    if (auto* q = qobject_cast<db::QueryDataset*>(dataset_.data()); q && q->readOnly)
        return false;
    return true;
}

bool FieldLink::editing() const
{
    return dataset_
        && (dataset_->state() == db::Dataset::State::Edit || dataset_->state() == db::Dataset::State::Insert);
}

bool FieldLink::startEdit()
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
    // Asks the state reached, so a dataset already inserting passes without edit().
    return editing();
}

} // namespace ui
