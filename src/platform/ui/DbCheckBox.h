#pragma once

#include "platform/ui/DataLink.h"

#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QVariant>

namespace db {
class Dataset;
class Field;
} // namespace db

namespace ui {

/// A checkbox that shows its caption in another font while it has the focus
/// (`OnEnterTextFont`, blue and bold unless set) and gives the font it had
/// back exactly when the focus leaves.
///
/// `Flat`, `MultiLine`, `PushLike` and `AllowStandardization` are kept as
/// properties for the forms that set them; Qt's checkbox draws one style.
class TJRCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TJRCheckBox(QWidget* parent = nullptr);

    /// The font used while the control has the focus; setting it copies the
    /// attributes CopyFontAttributes copies.
    QFont onEnterTextFont() const { return onEnterFont_; }
    void setOnEnterTextFont(const QFont& font) { onEnterFont_ = CopyFontAttributes(onEnterFont_, font); }
    /// The text colour used while the control has the focus.
    QColor onEnterTextColor() const { return onEnterColor_; }
    void setOnEnterTextColor(const QColor& colour) { onEnterColor_ = colour; }

    bool allowStandardization = false;
    bool flat = true;
    bool multiLine = false;
    bool pushLike = false;

    /// `to` with the style (bold, italic, underline, strike-out), size, name
    /// and character set of `from`; the colour travels in the palette.
    static QFont CopyFontAttributes(QFont to, const QFont& from);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QFont onEnterFont_;
    QColor onEnterColor_ = Qt::blue;
    QFont savedFont_;
    QPalette savedPalette_;
    bool fontSaved_ = false;
};

/// A checkbox bound to a flag field of a dataset: 1 shows checked, any other
/// value unchecked, null unchecked (grayed when AllowGrayed). Checking stores
/// 1, unchecking 0, grayed null (empty text in a text field).
///
/// A click or Space changes the flag only when the dataset can be edited:
/// the control is not read-only, the dataset is open (a read-only query
/// dataset refuses) and the field is a writable data field; a browsing
/// dataset is put into edit mode first. The new value goes into the record at
/// once, so that a post by a command or shortcut never loses it. Escape
/// takes back the control's own changes since it last took the focus and
/// shows the field's value again.
///
/// The control follows the dataset's signals (record changed, scrolled,
/// state changed, rows reset). A destroyed dataset unbinds itself. Forms
/// rebind the control at run time with setDataSource.
class TJRDBCheckBoxMySQL : public TJRCheckBox {
    Q_OBJECT
public:
    explicit TJRDBCheckBoxMySQL(QWidget* parent = nullptr);

    db::Dataset* dataSource() const { return link_.dataSource(); }
    void setDataSource(db::Dataset* dataset);
    QString dataField() const { return link_.dataField(); }
    void setDataField(const QString& name);

    bool readOnly() const { return link_.readOnly(); }
    void setReadOnly(bool on) { link_.setReadOnly(on); }
    bool allowGrayed() const { return isTristate(); }
    void setAllowGrayed(bool on) { setTristate(on); }

    /// The bound field; null when no dataset, no field name or the dataset
    /// is closed or lacks it.
    db::Field* field() const { return link_.field(); }
    /// Shows the field's value (the data link's "data changed").
    void DataChange();

protected:
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void storeState();
    void reset();

    FieldLink link_;
    bool modified_ = false;    // changed by the control since it took the focus
    QVariant valueBefore_;     // the field's value before that change
    bool updating_ = false;
};

} // namespace ui
