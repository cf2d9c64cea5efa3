#include "payroll/PayrollDates.h"

namespace payroll {

int WorkingDaysBetween(const QDate& start, const QDate& end)
{
    if (!start.isValid() || !end.isValid() || end < start)
        return 0;
    // Qt numbers Monday 1 .. Sunday 7. Count the working days left in the
    // start's week (from the start on), those of the end's week up to the
    // end, and five for every whole week between; when both lie in one week
    // the two partial counts overlap by exactly one week's five days.
    const int s = start.dayOfWeek();
    const int e = end.dayOfWeek();
    const int fromStart = s <= 5 ? 6 - s : 0;
    const int toEnd = e <= 5 ? e : 5;
    const QDate mondayOfStart = start.addDays(1 - s);
    const QDate mondayOfEnd = end.addDays(1 - e);
    const qint64 weeksBetween = mondayOfStart.daysTo(mondayOfEnd) / 7 - 1;
    return static_cast<int>(fromStart + toEnd + 5 * weeksBetween);
}

QDate LastDayOfMonth(const QDate& date)
{
    if (!date.isValid())
        return {};
    return QDate(date.year(), date.month(), date.daysInMonth());
}

} // namespace payroll
