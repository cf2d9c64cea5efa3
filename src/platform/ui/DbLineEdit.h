#pragma once

#include "platform/ui/DataLink.h"

#include <QLineEdit>
#include <QString>

#include <functional>

namespace db {
class Dataset;
class Field;
enum class FieldType;
} // namespace db

namespace ui {

/// A line edit bound to a field of a dataset: it shows the field's screen
/// text and follows the dataset's signals (record changed, scrolled, state
/// changed, rows reset). Typing puts a browsing dataset into edit mode and
/// stores the text into the record as it is typed, so that a post by any
/// command keeps it; a text the field refuses (a number or date still being
/// typed) is stored when editing finishes, where a refusal is shown through
/// the prompt seam and the field's value comes back. Nothing can be typed
/// when the control is read-only or the dataset cannot be edited. A number
/// field takes only what a number is written with (digits, a sign, and for
/// a decimal number points and a comma): a letter typed there is refused at
/// once and the keys after it go in.
class DbLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DbLineEdit(QWidget* parent = nullptr);

    db::Dataset* dataSource() const { return link_.dataSource(); }
    void setDataSource(db::Dataset* dataset) { link_.setDataSource(dataset); }
    QString dataField() const { return link_.dataField(); }
    void setDataField(const QString& name) { link_.setDataField(name); }
    bool isFieldReadOnly() const { return link_.readOnly(); }
    void setFieldReadOnly(bool on);

    /// What the box says where the user types when its validator (the
    /// field's or one the form set) refuses a key; empty: the number
    /// boxes' own "Polje prima samo ceo broj." / "Polje prima samo broj.".
    void setRejectedInputHint(const QString& hint) { rejectedHint_ = hint; }

    /// A box bound to a looked-up field shows a value of another list's row
    /// (the payment code of a constant's payee); with a writer it takes
    /// typing too, and the writer stores the finished text into that row.
    void setLookupWriter(std::function<void(const QString&)> writer);

    /// A box whose field holds fewer characters than a user may type says
    /// so: its placeholder and tooltip give the field's length ("najviše 20
    /// znakova"), which the box keeps to.
    void setShowLengthLimit(bool on);

    /// Stores a text still waiting for the end of typing (as leaving the box
    /// does); a command that saves calls it first.
    void storePending()
    {
        if (pending_)
            store(true);
    }

    /// The bound field; null when unbound or the dataset is closed or lacks it.
    db::Field* field() const { return link_.field(); }
    /// Shows the field's value.
    void DataChange();

protected:
    void focusInEvent(class QFocusEvent* event) override;
    void focusOutEvent(class QFocusEvent* event) override;

private:
    void store(bool report);

    bool writesThroughLookup() const;
    /// The text the box shows for its field: an amount (display format
    /// db::format::kAmount) as an amount ("60.000,00") while the box is not
    /// being typed into, the number itself while it is.
    QString shownText(const db::Field& f) const;

    FieldLink link_;
    std::function<void(const QString&)> lookupWriter_;
    bool showLengthLimit_ = false;
    QString rejectedHint_;
    QValidator* numberValidator_ = nullptr;       ///< owned (a child); null for a field that is no number
    db::FieldType validatorType_{};               ///< the field type numberValidator_ was made for
    bool updating_ = false;
    bool pending_ = false;
};

} // namespace ui
