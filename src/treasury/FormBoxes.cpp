/*
 * Prepares codes, dates and accounts for the boxes of the printed forms and counts the sheets a
 * request takes. The text helpers settle length and padding first; BoxChars then cuts the result
 * into single characters, so an empty text from a helper ends as a row of empty boxes.
 */
#include "treasury/FormBoxes.h"

using namespace Qt::StringLiterals;

namespace treasury {

QStringList BoxChars(const QString& value, int boxes)
{
    QStringList out;
    out.reserve(boxes);
    if (value.isEmpty()) {
        for (int i = 0; i < boxes; ++i)
            out.append(QString());
        return out;
    }
    const QString padded = value.rightJustified(boxes, u' ');
    for (int i = 0; i < boxes; ++i) {
        const QChar c = padded.at(i);
        out.append(c == u' ' ? QString() : QString(c));
    }
    return out;
}

QString ProjectBoxText(const QString& project)
{
    if (project.size() == 4)
        return u"00"_s + project;
    return project.size() == 6 ? project : QString();
}

QString DateBoxText(const QDate& date)
{
    return date.isValid() ? date.toString(u"ddMMyyyy"_s) : QString();
}

QString DayMonthBoxText(const QString& dayMonth)
{
    if (dayMonth.isEmpty())
        return {};
    const QString t = dayMonth.rightJustified(4, u' ');
    QString out;
    // Index 2, the separator, is skipped: "05.03" gives "0503".
    for (const int i : {0, 1, 3, 4})
        out += i < t.size() ? t.at(i) : u' ';
    return out;
}

QString AccountBoxText(const QString& account)
{
    QString digits = account;
    digits.remove(u'-');
    return digits.trimmed().isEmpty() ? QString() : digits.rightJustified(18, u' ');
}

QStringList FirstSheetEconomicBoxes(const QString& ek)
{
    if (ek.isEmpty())
        return BoxChars(QString(), 6);
    if (ek.size() == 6)
        return BoxChars(ek, 6);
    QStringList out = BoxChars(ek.rightJustified(5, u' ').left(5), 5);
    out.append(u"0"_s);
    return out;
}

int SheetCount(int lines, int firstSheet, int perSheet)
{
    if (lines <= firstSheet || perSheet <= 0)
        return 1;
    return 1 + (lines - firstSheet + perSheet - 1) / perSheet;
}

} // namespace treasury
