/*
 * Converts the stored values of a record into text, money, dates and integers for printing. A
 * missing field reads as an invalid variant and so gives empty text, zero or an invalid date
 * instead of an error.
 */
#include "treasury/FormRequest.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace treasury {

QString FormRecord::text(const QString& field) const
{
    const QVariant v = value(field);
    if (!v.isValid() || v.isNull())
        return {};
    // Dates need their own format here, since QVariant's conversion to text would give the ISO
    // form.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(u"dd.MM.yyyy"_s);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(u"dd.MM.yyyy"_s);
    QString t = v.toString();
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    return t;
}

core::Money FormRecord::money(const QString& field) const
{
    const QVariant v = value(field);
    return v.isNull() ? core::Money() : core::Money::fromAmount(v.toDouble());
}

QDate FormRecord::date(const QString& field) const
{
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

qint64 FormRecord::integer(const QString& field) const
{
    return value(field).toLongLong();
}

QString FormRecord::dateText(const QString& field) const
{
    // Going through date() also converts a date held as ISO text, which text() would return
    // unchanged.
    const QDate d = date(field);
    return d.isValid() ? d.toString(u"dd.MM.yyyy"_s) : QString();
}

} // namespace treasury
