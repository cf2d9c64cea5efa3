/*
 * Converts cell addresses to 0-based positions and back, and dates to workbook serial numbers and
 * back. Column letters are base-26 digits from 1 to 26 with no zero, hence the 1 added or taken
 * off at each step. Both date directions must switch at day 61, or early dates would not come back
 * as themselves.
 */
#include "platform/office/CellAddress.h"

#include "platform/office/OfficeError.h"

#include <cmath>

namespace office {

CellPos parseCellAddress(const QString& address)
{
    const QString a = address.trimmed().toUpper();
    int i = 0;
    if (i < a.size() && a[i] == u'$')
        ++i;
    qint64 col = 0;
    const int colStart = i;
    // "AB" gives 1 * 26 + 2 = 28, so index 27. The limits on letters and digits keep the numbers
    // small; characters left over are refused below.
    while (i < a.size() && a[i] >= u'A' && a[i] <= u'Z' && i - colStart < 3)
        col = col * 26 + (a[i++].unicode() - 'A' + 1);
    const int colLen = i - colStart;
    if (i < a.size() && a[i] == u'$')
        ++i;
    const int rowStart = i;
    qint64 row = 0;
    while (i < a.size() && a[i].isDigit() && i - rowStart < 8)
        row = row * 10 + a[i++].digitValue();
    if (colLen == 0 || i == rowStart || i != a.size() || row < 1 || row > 1048576 || col > 16384)
        throw OfficeError(OfficeError::Kind::BadAddress,
                          QStringLiteral("Neispravna adresa ćelije: \"%1\"").arg(address));
    return {static_cast<int>(row - 1), static_cast<int>(col - 1)};
}

QString columnName(int column)
{
    QString s;
    // Index 27 starts as 28: 27 % 26 gives "B", then c is 1 and gives "A" in front: "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

QString cellAddress(int row, int column)
{
    return columnName(column) + QString::number(row + 1);
}

namespace {
const QDate kBase1900(1899, 12, 30);
const QDate kBase1904(1904, 1, 1);
} // namespace

double toSerial(const QDate& d, bool date1904)
{
    if (date1904)
        return static_cast<double>(kBase1904.daysTo(d));
    qint64 days = kBase1900.daysTo(d);
    if (days < 61) // before 1900-03-01 the count includes no false 29 February
        days -= 1;
    return static_cast<double>(days);
}

double toSerial(const QDateTime& dt, bool date1904)
{
    const double day = toSerial(dt.date(), date1904);
    return day + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime fromSerial(double serial, bool date1904)
{
    // Rounds down for negative serials too: -0.25 is day -1 at 18:00.
    double whole = std::floor(serial);
    qint64 ms = std::llround((serial - whole) * 86400000.0);
    // Rounding can reach 24:00, which QTime cannot hold: 1.9999999999 becomes midnight of day 2.
    if (ms >= 86400000) {
        whole += 1;
        ms -= 86400000;
    }
    auto days = static_cast<qint64>(whole);
    QDate d;
    // Undoes the shift of toSerial(): serial 59 is 60 days after the base, 28 February 1900.
    if (date1904)
        d = kBase1904.addDays(days);
    else
        d = kBase1900.addDays(days < 61 ? days + 1 : days);
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

} // namespace office
