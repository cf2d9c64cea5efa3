#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantHash>

#include <vector>

namespace treasury {

/// One record of a request as its form prints it: the values of a header
/// or of a line by field name (any case). A missing field reads as empty.
class FormRecord {
public:
    void set(const QString& field, const QVariant& value) { values_.insert(field.toLower(), value); }
    bool has(const QString& field) const { return values_.contains(field.toLower()); }
    QVariant value(const QString& field) const { return values_.value(field.toLower()); }
    /// The value as text, trimmed of trailing blanks; empty when null.
    QString text(const QString& field) const;
    core::Money money(const QString& field) const;
    QDate date(const QString& field) const;
    qint64 integer(const QString& field) const;
    /// "dd.mm.yyyy", empty for no date.
    QString dateText(const QString& field) const;

private:
    QVariantHash values_;
};

/// A request on its way to the printed form: its header and its lines in
/// the order of their line numbers.
struct FormRequest {
    FormRecord header;
    std::vector<FormRecord> lines;
};

} // namespace treasury
