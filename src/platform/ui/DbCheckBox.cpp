/*
 * Draws a checkbox differently while it has the focus, and binds one to a dataset field. A click
 * or key reaches nextCheckState(), which starts an edit, lets Qt advance the state and has
 * storeState() write it to the field; DataChange() brings the field's value back to the box.
 * updating_ silences DataChange() during the control's own writes, while modified_ and
 * valueBefore_ hold what reset() puts back on Escape.
 */
#include "platform/ui/DbCheckBox.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/prompt/Prompter.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace ui {

// --- TJRCheckBox -------------------------------------------------------------

TJRCheckBox::TJRCheckBox(QWidget* parent) : QCheckBox(parent)
{
    onEnterFont_ = font();
    onEnterFont_.setBold(true);
}

QFont TJRCheckBox::CopyFontAttributes(QFont to, const QFont& from)
{
    to.setBold(from.bold());
    to.setItalic(from.italic());
    to.setUnderline(from.underline());
    to.setStrikeOut(from.strikeOut());
    // A QFont has its size in pixels or in points and returns -1 for the other, so only the unit
    // that `from` uses is copied.
    if (from.pixelSize() > 0)
        to.setPixelSize(from.pixelSize());
    else if (from.pointSizeF() > 0)
        to.setPointSizeF(from.pointSizeF());
    to.setFamily(from.family());
    return to;
}

void TJRCheckBox::focusInEvent(QFocusEvent* event)
{
    // A second focus-in without a focus-out between must not save the focus font and colours as
    // the control's own.
    if (!fontSaved_) {
        savedFont_ = font();
        savedPalette_ = palette();
        fontSaved_ = true;
    }
    setFont(CopyFontAttributes(font(), onEnterFont_));
    QPalette p = palette();
    p.setColor(QPalette::WindowText, onEnterColor_);
    p.setColor(QPalette::ButtonText, onEnterColor_);
    setPalette(p);
    QCheckBox::focusInEvent(event);
}

void TJRCheckBox::focusOutEvent(QFocusEvent* event)
{
    if (fontSaved_) {
        setFont(savedFont_);
        setPalette(savedPalette_);
        fontSaved_ = false;
    }
    QCheckBox::focusOutEvent(event);
}

// --- TJRDBCheckBoxMySQL --------------------------------------------------------

TJRDBCheckBoxMySQL::TJRDBCheckBoxMySQL(QWidget* parent) : TJRCheckBox(parent), link_(this, [this] { DataChange(); })
{
    setCheckState(Qt::Unchecked);
}

void TJRDBCheckBoxMySQL::setDataSource(db::Dataset* dataset)
{
    if (link_.dataSource() == dataset)
        return;
    // The value kept for Escape belongs to the former binding and must not be written into the new
    // one.
    modified_ = false;
    link_.setDataSource(dataset);
}

void TJRDBCheckBoxMySQL::setDataField(const QString& name)
{
    modified_ = false;
    link_.setDataField(name);
}

void TJRDBCheckBoxMySQL::DataChange()
{
    if (updating_)
        return;
    const db::Field* f = field();
    Qt::CheckState state = Qt::Unchecked;
    if (!f || f->isNull() || f->asString().isEmpty()) {
        state = allowGrayed() ? Qt::PartiallyChecked : Qt::Unchecked;
    } else {
        bool ok = false;
        const qlonglong v = f->value().toLongLong(&ok);
        // Only 1 is checked: 0, 2 and a text such as "abc" all show unchecked.
        state = ok && v == 1 ? Qt::Checked : Qt::Unchecked;
    }
    setCheckState(state);
}

void TJRDBCheckBoxMySQL::storeState()
{
    db::Field* f = field();
    if (!f)
        return;
    // Only the first change of a run keeps the old value: from 0, clicks to 1, 0 and 1 leave
    // valueBefore_ at 0, which Escape restores.
    if (!modified_) {
        valueBefore_ = f->value();
        modified_ = true;
    }
    updating_ = true;
    try {
        switch (checkState()) {
        case Qt::Checked:
            f->type() == db::FieldType::Text ? f->setValue(QStringLiteral("1")) : f->setValue(qlonglong(1));
            break;
        case Qt::Unchecked:
            f->type() == db::FieldType::Text ? f->setValue(QStringLiteral("0")) : f->setValue(qlonglong(0));
            break;
        case Qt::PartiallyChecked:
            f->type() == db::FieldType::Text ? f->setValue(QString()) : f->clear();
            break;
        }
    } catch (const db::Abort&) {
    } catch (const db::DbError& e) {
        // The field refused the value (its validation): the control shows
        // the field again.
        updating_ = false;
        // Needs updating_ cleared first, or it would return at once and leave the refused state
        // showing behind the message.
        DataChange();
        showMessage(e.message());
        return;
    }
    updating_ = false;
    DataChange();
}

void TJRDBCheckBoxMySQL::nextCheckState()
{
    // Editing starts before the state advances: a signal it raises may run DataChange(), which
    // would undo the new state.
    if (!link_.startEdit())
        return;
    TJRCheckBox::nextCheckState();
    storeState();
}

void TJRDBCheckBoxMySQL::reset()
{
    db::Field* f = field();
    if (modified_ && f && link_.editing()) {
        updating_ = true;
        try {
            f->setValue(valueBefore_);
        } catch (const db::Abort&) {
        } catch (const db::DbError& e) {
            updating_ = false;
            showMessage(e.message());
        }
        updating_ = false;
    }
    modified_ = false;
    DataChange();
}

void TJRDBCheckBoxMySQL::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Space:
        // A refused Space ends here, so Qt never shows the box pressed; Backspace goes on to the
        // base class either way.
        if (!link_.startEdit() && event->key() == Qt::Key_Space) {
            event->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        reset();
        event->accept();
        return;
    default:
        break;
    }
    TJRCheckBox::keyPressEvent(event);
}

void TJRDBCheckBoxMySQL::focusOutEvent(QFocusEvent* event)
{
    // The value is in the record already: leaving only ends what Escape can
    // take back.
    modified_ = false;
    TJRCheckBox::focusOutEvent(event);
}

} // namespace ui
