// The number of per diems of a trip from its departure, its return and the
// month's three rules, and the rule texts that cannot count.

#include "compensations/PerDiemTime.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using compensations::CheckPerDiemRules;
using compensations::PerDiemCount;
using compensations::PerDiemRules;

// The three rules meet without a gap: a remainder below 8:00 adds nothing, one from 8:00 up to
// 12:00 a half, and one from 12:00 a whole per diem.
const PerDiemRules kUsual{QStringLiteral("d<8"), QStringLiteral("8<=d<12"), QStringLiteral("d>=12")};

// The day is one of April 2024, so a row shows only the days and hours that matter to it.
QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2024, 4, day), QTime(hour, minute));
}

TEST(PerDiemCount, WholeDaysAndTheRemainderByTheRules)
{
    struct Case {
        QDateTime from, to;
        double count;
        const char* why;
    };
    // The first row traced: 10 April 07:00 to 12 April 19:00 is 60 hours, two whole days and 12:00
    // left over; d>=12 holds for the remainder, so 2 + 1 = 3. The rows around 7:59, 8:00, 11:59
    // and 12:00 pin each limit to the minute.
    const Case cases[] = {
        {at(10, 7), at(12, 19), 3, "two days and 12:00 -> a whole one more"},
        {at(10, 6), at(11, 15, 30), 1.5, "a day and 9:30 -> a half"},
        {at(10, 22), at(11, 4), 0, "6:00 -> nothing"},
        {at(1, 8), at(3, 20, 30), 3, "12:30"},
        {at(1, 8), at(3, 17), 2.5, "9:00"},
        {at(1, 8), at(3, 15, 59), 2, "7:59 is below 8"},
        {at(1, 8), at(3, 16), 2.5, "exactly 8:00 is a half"},
        {at(1, 8), at(3, 19, 59), 2.5, "11:59"},
        {at(1, 8), at(3, 20), 3, "exactly 12:00 is whole"},
        {at(1, 8), at(1, 8), 0, "no time at all"},
        {at(12, 19), at(10, 7), 3, "the order of the two moments does not matter"},
        {QDateTime(QDate(2024, 3, 30), QTime(20, 0)), QDateTime(QDate(2024, 3, 31), QTime(20, 0)), 1,
         "a night of summer time still counts a whole day by the clock"},
    };
    // Counts are whole or halves, which a double holds exactly, so plain equality is enough.
    for (const Case& c : cases)
        EXPECT_EQ(PerDiemCount(c.from, c.to, kUsual), c.count) << c.why;
}

TEST(PerDiemCount, ALaterRuleThatHoldsReplacesAnEarlierOne)
{
    // Overlapping rules: at 10:00 both the first and the second hold.
    const PerDiemRules overlapping{QStringLiteral("d<=12"), QStringLiteral("8<=d<=12"), QStringLiteral("d>12")};
    // The first rule alone would give 0 here; the second holds too and is taken after it, so the
    // half stands. At 7:00 only the first holds, and at 13:00 only the third.
    EXPECT_EQ(PerDiemCount(at(1, 0), at(1, 10), overlapping), 0.5);
    EXPECT_EQ(PerDiemCount(at(1, 0), at(1, 7), overlapping), 0);
    EXPECT_EQ(PerDiemCount(at(1, 0), at(1, 13), overlapping), 1);
}

TEST(PerDiemRules, TextsThatCannotCountAreRefused)
{
    struct Case {
        PerDiemRules rules;
        const char* inMessage;
    };
    auto r = [](const char* a, const char* b, const char* c) {
        return PerDiemRules{QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c)};
    };
    // The first seven rows each hold one text that cannot be read: minutes, an hour of 24, spaces,
    // a lone equals sign, a missing d or an empty text. The last two read well one by one but
    // leave a remainder no rule covers: with d<8 and 9<=d<12 the first such moment is 8:00.
    const Case cases[] = {
        {r("d<8:30", "8<=d<12", "d>=12"), "'0' dnevnica [d<8:30]"},
        {r("d<24", "8<=d<12", "d>=12"), "'0' dnevnica [d<24]"},
        {r("d < 8", "8<=d<12", "d>=12"), "'0' dnevnica [d < 8]"},
        {r("d=8", "8<=d<12", "d>=12"), "'0' dnevnica [d=8]"},
        {r("d<8", "8<=12", "d>=12"), "'1/2' dnevnice [8<=12]"},
        {r("d<8", "8<=d<12", ""), "'1' dnevnica []"},
        {r("d<8", "24<=d<12", "d>=12"), "'1/2' dnevnice [24<=d<12]"},
        {r("d<8", "9<=d<12", "d>=12"), "ostatak vremena 8:00"},
        {r("d<8", "8<=d<12", "d>12"), "ostatak vremena 12:00"},
    };
    for (const Case& c : cases) {
        const QString message = CheckPerDiemRules(c.rules);
        // Only the part that names the rule or the uncovered time is compared; the ending is
        // checked apart.
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.inMessage))) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("\r\nOperacija otkazana."))) << message.toStdString();
        // A count with them is refused, never left undefined.
        EXPECT_THROW(PerDiemCount(at(1, 8), at(2, 9), c.rules), std::invalid_argument) << c.inMessage;
    }
    // Every rule out of its form is named in one refusal, each with an
    // example of its form; the cover is judged once all of them read.
    const QString two = CheckPerDiemRules(r("d<8:30", "8-12", "d>=12"));
    for (const char* part : {"Pravilo za '0' dnevnica [d<8:30] nije ispravno: upišite ga u obliku d<8,",
                             "Pravilo za '1/2' dnevnice [8-12] nije ispravno: upišite ga u obliku 8<=d<12,"})
        EXPECT_TRUE(two.contains(QString::fromUtf8(part))) << part << "\n" << two.toStdString();
    // With two rules unreadable no gap is reported, although the third rule reads well.
    EXPECT_FALSE(two.contains(QStringLiteral("ostatak vremena"))) << two.toStdString();
    EXPECT_EQ(two.count(QStringLiteral("Operacija otkazana.")), 1);
    EXPECT_EQ(CheckPerDiemRules(kUsual), QString());
    // A capital D is read as the small one.
    EXPECT_EQ(CheckPerDiemRules({QStringLiteral("D<8"), QStringLiteral("8<=D<12"), QStringLiteral("D>=12")}),
              QString());
}

TEST(PerDiemRules, AMonthWithoutRulesMaySaveButNotCount)
{
    // Three empty texts pass the check, unlike one empty text among filled ones, which is refused
    // above. The count must therefore refuse the empty set by itself.
    EXPECT_EQ(CheckPerDiemRules({}), QString());
    try {
        PerDiemCount(at(1, 8), at(2, 9), {});
        ADD_FAILURE() << "counted without rules";
    } catch (const std::invalid_argument& e) {
        // The exception carries its text as bytes, decoded as UTF-8 before the search; -1 would
        // mean that the phrase is absent.
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("nisu popunjena pravila")), -1) << e.what();
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
