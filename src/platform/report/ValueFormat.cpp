/*
 * Turns field values into printed text, with a decimal comma and points between thousands.
 * formatValue() chooses by the type held in the QVariant: numbers go through a number mask or a
 * plain default, dates through a mask translated for Qt, the rest through toString().
 */
#include "platform/report/ValueFormat.h"

#include "platform/core/Rounding.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace report {

namespace {

bool isNumberMask(const QString& f)
{
    for (const QChar c : f)
        if (c != u'#' && c != u'0' && c != u',' && c != u'.')
            return false;
    // An empty mask is no number mask, so such values take the default format.
    return !f.isEmpty();
}

QString formatNumber(double v, const QString& mask)
{
    const qsizetype dot = mask.indexOf(u'.');
    // Only the digits after the point and the presence of a comma matter: "#,##0.00" has its point
    // at 5 and a length of 8, giving 2 decimals and grouping.
    const int decimals = dot < 0 ? 0 : static_cast<int>(mask.size() - dot - 1);
    const bool thousands = mask.contains(u',');
    if (decimals == 2)
        v = core::RoundTo2(v);
    QString digits = QString::number(std::abs(v), 'f', decimals);
    QString intPart = digits.section(u'.', 0, 0);
    const QString frac = decimals > 0 ? digits.section(u'.', 1, 1) : QString();
    // Works from the right so that earlier positions stay valid: 1234567 becomes 1234.567, then
    // 1.234.567.
    if (thousands) {
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, u'.');
    }
    QString out = intPart;
    if (decimals > 0)
        out += u',' + frac;
    // Looks at the rounded digits, so -0.4 without decimals prints as 0 and not as -0.
    bool nonZero = false;
    for (const QChar c : digits)
        if (c.isDigit() && c != u'0')
            nonZero = true;
    if (v < 0 && nonZero)
        out.prepend(u'-');
    return out;
}

QString toQtDateMask(const QString& f)
{
    // The layouts write Delphi masks: "mm" after "h" is minutes, else month.
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f.at(i).toLower();
        // A run of m is converted as a whole: "dd.mm.yyyy hh:mm" becomes "dd.MM.yyyy hh:mm",
        // because Qt takes M for months and m for minutes.
        if (c == u'm') {
            qsizetype n = 1;
            while (i + n < f.size() && f.at(i + n).toLower() == u'm')
                ++n;
            out += QString(n, afterHour ? u'm' : u'M');
            i += n - 1;
            continue;
        }
        if (c == u'h')
            afterHour = true;
        else if (c == u'd' || c == u'y')
            afterHour = false;
        out += (c == u'n') ? u'm' : c;
    }
    return out;
}

} // namespace

QString formatValue(const QVariant& value, const QString& format)
{
    // A missing value prints as nothing, not as 0.
    if (!value.isValid() || value.isNull())
        return {};
    const int type = value.typeId();
    const bool numeric = type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int
        || type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong;
    if (numeric) {
        if (isNumberMask(format))
            return formatNumber(value.toDouble(), format);
        if (type == QMetaType::Double || type == QMetaType::Float) {
            // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0,3.
            QString s = QString::number(value.toDouble(), 'g', 15);
            return s.replace(u'.', u',');
        }
        return QString::number(value.toLongLong());
    }
    if (type == QMetaType::QDate)
        return value.toDate().toString(format.isEmpty() ? QStringLiteral("dd.MM.yyyy") : toQtDateMask(format));
    if (type == QMetaType::QDateTime)
        return value.toDateTime().toString(format.isEmpty() ? QStringLiteral("dd.MM.yyyy HH:mm:ss")
                                                            : toQtDateMask(format));
    return value.toString();
}

} // namespace report
