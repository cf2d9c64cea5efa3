#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace office {

/// A cell position, 0-based row and column ("A1" is {0, 0}).
struct CellPos {
    int row = 0;
    int column = 0;
    bool operator==(const CellPos&) const = default;
};

/// "B7" -> {6, 1}; absolute markers ("$B$7") are accepted. Throws
/// OfficeError (BadAddress) on anything else.
CellPos parseCellAddress(const QString& address);
/// {6, 1} -> "B7".
QString cellAddress(int row, int column);
/// 0 -> "A", 25 -> "Z", 26 -> "AA".
QString columnName(int column);

/// Workbook serial numbers of dates (days since 1899-12-30, as spreadsheets
/// count them, with the 1900 leap-year quirk below day 61; or since
/// 1904-01-01 in workbooks that use the 1904 system).
double toSerial(const QDateTime& dt, bool date1904 = false);
double toSerial(const QDate& d, bool date1904 = false);
QDateTime fromSerial(double serial, bool date1904 = false);

} // namespace office
