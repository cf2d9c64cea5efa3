// Working days between two dates and the last day of a month, as the
// foreign-currency salaries count them.

#include "payroll/PayrollDates.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

struct DaysCase {
    QDate start;
    QDate end;
    int days;
};

TEST(WorkingDaysBetween, CountsMondayToFridayWithBothEndsIncluded)
{
    // 2026-12-15 is a Tuesday.
    const DaysCase cases[] = {
        {QDate(2026, 12, 15), QDate(2026, 12, 17), 3},  // Tuesday to Thursday
        {QDate(2026, 12, 14), QDate(2026, 12, 25), 10}, // Monday to the next week's Friday
        {QDate(2026, 12, 15), QDate(2026, 12, 15), 1},  // one working day
        {QDate(2026, 12, 19), QDate(2026, 12, 20), 0},  // a weekend
        {QDate(2026, 12, 13), QDate(2026, 12, 19), 5},  // Sunday to Saturday
        {QDate(2026, 12, 18), QDate(2026, 12, 21), 2},  // Friday over the weekend to Monday
        {QDate(2026, 12, 1), QDate(2026, 12, 31), 23},  // a whole month
        {QDate(2024, 2, 1), QDate(2024, 2, 29), 21},    // a leap February
        {QDate(2026, 1, 1), QDate(2026, 12, 31), 261},  // a whole year
        {QDate(2026, 12, 17), QDate(2026, 12, 15), 0},  // the end before the start
        {QDate(), QDate(2026, 12, 15), 0},
    };
    for (const DaysCase& c : cases)
        EXPECT_EQ(payroll::WorkingDaysBetween(c.start, c.end), c.days)
            << c.start.toString(Qt::ISODate).toStdString() << " .. " << c.end.toString(Qt::ISODate).toStdString();
}

TEST(WorkingDaysBetween, AgreesWithCountingDayByDayOverEveryPairOfTenWeeks)
{
    const QDate first(2026, 11, 1);
    for (int a = 0; a < 70; ++a)
        for (int b = a; b < 70; ++b) {
            const QDate start = first.addDays(a);
            const QDate end = first.addDays(b);
            int counted = 0;
            for (QDate d = start; d <= end; d = d.addDays(1))
                counted += d.dayOfWeek() <= 5 ? 1 : 0;
            ASSERT_EQ(payroll::WorkingDaysBetween(start, end), counted)
                << start.toString(Qt::ISODate).toStdString() << " .. " << end.toString(Qt::ISODate).toStdString();
        }
}

TEST(LastDayOfMonth, IsTheMonthsOwnLastDayAndTheTwentyNinthOfALeapFebruary)
{
    const std::pair<QDate, QDate> cases[] = {
        {QDate(2026, 12, 15), QDate(2026, 12, 31)}, {QDate(2026, 2, 1), QDate(2026, 2, 28)},
        {QDate(2024, 2, 10), QDate(2024, 2, 29)},   {QDate(2000, 2, 29), QDate(2000, 2, 29)},
        {QDate(1900, 2, 3), QDate(1900, 2, 28)},    {QDate(2026, 4, 30), QDate(2026, 4, 30)},
        {QDate(2026, 1, 31), QDate(2026, 1, 31)},   {QDate(), QDate()},
    };
    for (const auto& [date, last] : cases)
        EXPECT_EQ(payroll::LastDayOfMonth(date), last) << date.toString(Qt::ISODate).toStdString();
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
