/*
 * Keeps a combo box in step with two datasets: the list that supplies its rows and the header
 * whose field holds the chosen code. Each item carries its code as data, and item 0 is the empty
 * choice. A rebuild of the rows ends by selecting the field's code again, and a user's choice is
 * written to the field and then read back into the box. The updating_ flag keeps these paths from
 * running into each other.
 */
#include "requests/entry/EntryLookupBox.h"

#include "platform/ui/ListsShown.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace requests {

EntryLookupBox::EntryLookupBox(QWidget* parent) : QComboBox(parent), link_(this, [this] { showField(); })
{
    setEditable(false);
    // The activated signal comes only from the user, not from setCurrentIndex, so showing a
    // field's value never writes it back.
    connect(this, &QComboBox::activated, this, [this](int index) { choose(itemData(index).toString()); });
}

void EntryLookupBox::setList(db::Dataset* list, const QString& keyField, const QString& displayField)
{
    list_ = list;
    keyField_ = keyField;
    displayField_ = displayField;
    ui::markListShown(this, list);
    // The unique connection keeps a repeated call with the same list from reloading the box twice
    // on each reset.
    if (list)
        connect(list, &db::Dataset::rowsReset, this, &EntryLookupBox::reload, Qt::UniqueConnection);
    reload();
}

void EntryLookupBox::setEmptyHint(const QString& shown, const QString& tip)
{
    emptyShown_ = shown;
    emptyTip_ = tip;
    reload();
}

void EntryLookupBox::setOnly(const QString& field, const QStringList& values)
{
    onlyField_ = field;
    onlyValues_ = values;
    reload();
}

void EntryLookupBox::bind(db::Dataset* dataset, const QString& field)
{
    link_.setDataField(field);
    link_.setDataSource(dataset);
    setEnabled(dataset != nullptr);
    showField();
}

void EntryLookupBox::showPopup()
{
    // Reading the list again resets its rows, which reloads the box.
    if (list_)
        list_->readyForLookup();
    QComboBox::showPopup();
}

void EntryLookupBox::reload()
{
    updating_ = true;
    clear();
    addItem(QString(), QString());
    if (list_ && list_->active()) {
        const db::Field* key = list_->findField(keyField_);
        const db::Field* shown = list_->findField(displayField_);
        const db::Field* name = list_->findField(u"Naziv"_s);
        const db::Field* only = onlyField_.isEmpty() ? nullptr : list_->findField(onlyField_);
        const int rows = list_->recordCount();
        // A list without the key field gives no rows, since there would be no code to store.
        for (int row = 0; key && row < rows; ++row) {
            // A stored " ab " matches the value "AB". When the list lacks the filter field, every
            // row is offered.
            if (only
                && !onlyValues_.contains(list_->valueAt(row, only->index()).toString().trimmed(), Qt::CaseInsensitive))
                continue;
            const QString code = list_->valueAt(row, key->index()).toString();
            QString label = shown ? list_->valueAt(row, shown->index()).toString() : QString();
            // With code "12" and name "Papir", an empty display text becomes "12 Papir".
            if (label.isEmpty())
                label = name ? code + u' ' + list_->valueAt(row, name->index()).toString() : code;
            addItem(label, code);
        }
    }
    if (!emptyShown_.isEmpty() || !emptyTip_.isEmpty()) {
        // Only the empty choice is left, either because the list has no rows or because the filter
        // dropped them all.
        const bool none = count() == 1;
        setItemText(0, none ? emptyShown_ : QString());
        setToolTip(none ? emptyTip_ : QString());
    }
    updating_ = false;
    showField();
}

QString EntryLookupBox::code() const
{
    const db::Field* f = link_.field();
    return f ? f->asString() : QString();
}

void EntryLookupBox::showField()
{
    if (updating_)
        return;
    updating_ = true;
    const QString value = code();
    int index = findData(value);
    // The added item stays until the next reload, so findData finds it next time and it is not
    // added twice.
    if (index < 0 && !value.isEmpty()) {
        // A code the list no longer holds is shown as it is.
        addItem(value, value);
        index = count() - 1;
    }
    setCurrentIndex(index < 0 ? 0 : index);
    updating_ = false;
}

void EntryLookupBox::choose(const QString& code)
{
    // The field is written only once the link has agreed to start editing.
    if (updating_ || !link_.canEdit() || !link_.startEdit())
        return;
    link_.field()->setValue(code);
    // Runs before the box is refreshed, so a rule that changes this same field is reflected in
    // what the box shows.
    if (chosen)
        chosen(code);
    showField();
}

void EntryLookupBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        choose(QString());
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace requests
