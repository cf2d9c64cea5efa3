#include "platform/ui/DbLineEdit.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/prompt/Prompter.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolTip>

namespace ui {

namespace {

/// What a number field lets be typed: digits, a sign, and for a decimal
/// number its points and comma. A letter is refused as it is typed (and the
/// keys after it go in), instead of being stored and reported when the
/// field is left.
QValidator* numberValidator(db::FieldType type, QObject* parent)
{
    static const QRegularExpression whole(QStringLiteral("\\s*[-+]?\\d*\\s*"));
    static const QRegularExpression decimal(QStringLiteral("\\s*[-+]?[\\d.]*,?\\d*\\s*"));
    return new QRegularExpressionValidator(type == db::FieldType::Integer ? whole : decimal, parent);
}

} // namespace

DbLineEdit::DbLineEdit(QWidget* parent) : QLineEdit(parent), link_(this, [this] { DataChange(); })
{
    connect(this, &QLineEdit::textEdited, this, [this] { store(false); });
    // A key a number box refuses is said, not dropped in silence: "AH-1"
    // typed into a whole number left "-1" without a word.
    connect(this, &QLineEdit::inputRejected, this, [this] {
        const QPoint under = mapToGlobal(QPoint(0, height()));
        if (!rejectedHint_.isEmpty()) {
            QToolTip::showText(under, rejectedHint_, this);
            return;
        }
        if (validator() != numberValidator_ || !numberValidator_)
            return;
        QToolTip::showText(under,
                           validatorType_ == db::FieldType::Integer ? QStringLiteral("Polje prima samo ceo broj.")
                                                                    : QStringLiteral("Polje prima samo broj."),
                           this);
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (pending_)
            store(true);
    });
}

void DbLineEdit::setFieldReadOnly(bool on)
{
    link_.setReadOnly(on);
    DataChange();
}

void DbLineEdit::DataChange()
{
    if (updating_)
        return;
    pending_ = false;
    const db::Field* f = field();
    // The number validator follows the field; a validator a form set itself stays.
    const db::FieldType type = f ? f->type() : db::FieldType::Text;
    const bool number = type == db::FieldType::Integer || type == db::FieldType::Float;
    if (validator() == numberValidator_ && (number != (numberValidator_ != nullptr) || validatorType_ != type)) {
        setValidator(nullptr);
        delete numberValidator_;
        numberValidator_ = number ? numberValidator(type, this) : nullptr;
        validatorType_ = type;
        setValidator(numberValidator_);
    }
    setText(f ? shownText(*f) : QString());
    setReadOnly(!link_.canEdit() && !writesThroughLookup());
    const int limit = f && f->type() == db::FieldType::Text && f->size > 0 ? f->size : 0;
    setMaxLength(limit > 0 ? limit : 32767);
    if (showLengthLimit_) {
        const QString said = limit > 0 ? QStringLiteral("najviše %1 znakova").arg(limit) : QString();
        setPlaceholderText(said);
        setToolTip(said);
    }
}

void DbLineEdit::setShowLengthLimit(bool on)
{
    showLengthLimit_ = on;
    DataChange();
}

void DbLineEdit::setLookupWriter(std::function<void(const QString&)> writer)
{
    lookupWriter_ = std::move(writer);
    DataChange();
}

bool DbLineEdit::writesThroughLookup() const
{
    const db::Field* f = field();
    return lookupWriter_ && f && f->kind() == db::FieldKind::Lookup && !link_.readOnly();
}

void DbLineEdit::store(bool report)
{
    const QString typed = text();
    if (writesThroughLookup()) {
        // Into the other row once the text is finished.
        pending_ = !report;
        if (!report)
            return;
        QString refused;
        updating_ = true;
        try {
            lookupWriter_(typed);
        } catch (const db::DbError& e) {
            refused = e.message();
        }
        updating_ = false;
        DataChange();
        if (!refused.isEmpty())
            showMessage(refused);
        return;
    }
    updating_ = true;
    const bool editing = link_.startEdit();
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

QString DbLineEdit::shownText(const db::Field& f) const
{
    if (f.displayFormat == db::format::kAmount && !hasFocus())
        return db::format::displayText(f.value(), f);
    return f.asString();
}

void DbLineEdit::focusInEvent(QFocusEvent* event)
{
    // An amount is typed as a number: the box shows it so while it has the
    // keyboard.
    if (const db::Field* f = field(); f && f->displayFormat == db::format::kAmount && !pending_) {
        const QSignalBlocker quiet(this);
        setText(f->asString());
    }
    QLineEdit::focusInEvent(event);
}

void DbLineEdit::focusOutEvent(QFocusEvent* event)
{
    if (pending_)
        store(true);
    QLineEdit::focusOutEvent(event);
    if (const db::Field* f = field(); f && f->displayFormat == db::format::kAmount && !pending_) {
        const QSignalBlocker quiet(this);
        setText(shownText(*f));
    }
}

} // namespace ui
