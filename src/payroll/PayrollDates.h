#pragma once

#include <QDate>

namespace payroll {

/// The number of days from Monday to Friday between `start` and `end`, both
/// included (Tuesday to Thursday of one week gives 3, a Monday to the Friday
/// of the next week 10). Holidays are not taken out. An end before the start
/// gives 0.
int WorkingDaysBetween(const QDate& start, const QDate& end);

/// The last day of the month of `date` (February 29 in leap years).
QDate LastDayOfMonth(const QDate& date);

} // namespace payroll
