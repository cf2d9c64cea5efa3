#pragma once

#include "platform/db/Connection.h"
#include "platform/core/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>

namespace db {

class Dataset;
class Field;

enum class FieldKind { Data, Calculated, Lookup };

/// Where a lookup field takes its value: the row of `dataset` whose
/// `lookupKeyFields` equal this dataset's `keyFields` gives `resultField`.
/// Key lists are ";"-separated ("Sifra;Status").
struct LookupSpec {
    Dataset* dataset = nullptr;
    QString keyFields;
    QString lookupKeyFields;
    QString resultField;
};

/// A field of a dataset: its definition and properties, and typed access to
/// its value in the current record. Obtained from Dataset::field(); lives as
/// long as the dataset's field list (until the dataset is reopened with other
/// columns).
///
/// Conversions follow the screen format of the system: dates "dd.mm.yyyy",
/// decimal comma. asString() of a null value is empty; null and empty text
/// are told apart by isNull().
class Field {
public:
    Field(Dataset* owner, QString name, FieldType type, FieldKind kind);

    Dataset& dataset() const { return *owner_; }
    QString name() const { return name_; }
    FieldType type() const { return type_; }
    FieldKind kind() const { return kind_; }
    int index() const { return index_; }

    // Properties the forms read and change.
    bool required = false;
    bool visible = true;
    bool readOnly = false;
    int displayWidth = 0;
    int size = 0;
    int tag = 0;
    QString displayFormat;
    QString displayLabel() const { return displayLabel_.isEmpty() ? name_ : displayLabel_; }
    void setDisplayLabel(const QString& label) { displayLabel_ = label; }

    /// Called after the value changed (also on assignments made by code).
    std::function<void(Field&)> onChange;
    /// Called before the value is stored; throws to refuse it.
    std::function<void(Field&, const QVariant& newValue)> onValidate;

    LookupSpec lookup;

    // Value access (current record).
    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    qint64 asInteger() const;
    double asFloat() const;
    /// The amount in cents (null is 0), rounded by the system's one rounding.
    core::Money asMoney() const { return core::Money::fromAmount(asFloat()); }
    QDate asDate() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;

    /// Stores a value in the current record; the dataset must be in edit or
    /// insert state (calculated fields may also be set inside OnCalcFields).
    /// Runs onValidate, then onChange. Throws DbError when not editable.
    void setValue(const QVariant& v);
    /// Parses screen text (decimal comma, "dd.mm.yyyy") by the field type;
    /// empty text is null for numbers and dates.
    void setAsString(const QString& text);
    void setAsInteger(qint64 v) { setValue(QVariant(v)); }
    void setAsFloat(double v) { setValue(QVariant(v)); }
    void setAsMoney(core::Money v) { setValue(QVariant(v.toDouble())); }
    void setAsDate(const QDate& d) { setValue(d.isValid() ? QVariant(d) : QVariant()); }
    void setAsDateTime(const QDateTime& d) { setValue(d.isValid() ? QVariant(d) : QVariant()); }
    void clear() { setValue(QVariant()); }

private:
    friend class Dataset;
    Dataset* owner_;
    QString name_;
    FieldType type_;
    FieldKind kind_;
    int index_ = -1;
    QString displayLabel_;
};

/// Screen formats of the system, used by Field conversions and the grid.
namespace format {
/// The display format of an amount field: thousands point, decimal comma,
/// two decimals ("1.000.000,00"), on screen as in workbooks.
inline const QString kAmount = QStringLiteral("#,##0.00");
QString displayText(const QVariant& v, FieldType type);
/// The text of a field's value as a grid shows it: an amount field
/// (displayFormat kAmount) as an amount, anything else as displayText.
QString displayText(const QVariant& v, const Field& field);
QVariant parse(const QString& text, FieldType type); ///< throws DbError on bad input
/// The refusal of a text that is no whole number, saying how to write one.
QString notWhole(const QString& text);
} // namespace format

} // namespace db
