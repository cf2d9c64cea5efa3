/*
 * Pins down that money behaves as a whole number of cents. A double is rounded to cents on the way
 * in, sums and comparisons after that are exact, and the amount goes out as text with a decimal
 * comma for the screen or a decimal point for files. Both forms must parse back to the cents they
 * came from.
 */
#include "platform/core/Money.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using core::Money;

TEST(Money, AmountsBecomeCentsThroughTheOneRounding)
{
    // The cents are those of RoundTo2: 2.675 is stored just below the half,
    // and halves that are exact go to the even cent.
    struct Case {
        double amount;
        std::int64_t cents;
    };
    const Case cases[] = {
        {0.0, 0}, {0.01, 1}, {100000.0, 10000000}, {0.1 + 0.2, 30}, {2.675, 267}, {1.005, 100}, {0.125, 12}, {0.375, 38},
        {-3.5, -350}, {59.995, 5999}, {999999999999.99, 99999999999999},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Money::fromAmount(c.amount).cents(), c.cents) << c.amount;
}

TEST(Money, SumsAndComparisonsAreExact)
{
    Money sum;
    // Ten additions of 0.1 as doubles end at 0.9999999999999999; ten times 10 cents is exactly 100
    // cents, which is why the sum may be compared for equality.
    for (int i = 0; i < 10; ++i)
        sum += Money::fromAmount(0.1);
    EXPECT_EQ(sum, Money::fromAmount(1.0));
    const Money remaining = Money::fromAmount(100000.00) - Money::fromAmount(60000.00) - Money::fromAmount(40000.00);
    EXPECT_TRUE(remaining.isZero());
    EXPECT_TRUE((remaining - Money::fromCents(1)).isNegative());
    EXPECT_LT(Money::fromCents(-1), Money());
    EXPECT_EQ(Money::fromCents(123).toDouble(), 1.23);
}

TEST(Money, TextOnScreenAndInFiles)
{
    struct Case {
        std::int64_t cents;
        const char* screen;
        const char* plain;
    };
    const Case cases[] = {
        {0, "0,00", "0.00"},          {1, "0,01", "0.01"},           {-1, "-0,01", "-0.01"},
        {100000, "1.000,00", "1000.00"}, {120000, "1.200,00", "1200.00"}, {-123456789, "-1.234.567,89", "-1234567.89"},
        {99999, "999,99", "999.99"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Money::fromCents(c.cents).text(), QString::fromUtf8(c.screen));
        EXPECT_EQ(Money::fromCents(c.cents).plainText(), QString::fromUtf8(c.plain));
        EXPECT_EQ(Money::parse(QString::fromUtf8(c.screen)).cents(), c.cents) << c.screen;
        EXPECT_EQ(Money::parse(QString::fromUtf8(c.plain)).cents(), c.cents) << c.plain;
    }
    EXPECT_EQ(Money::parse(QStringLiteral("1.200")).cents(), 120000); // a thousands point, not decimals
    EXPECT_EQ(Money::parse(QStringLiteral("1200,5")).cents(), 120050);
    EXPECT_EQ(Money::parse(QString()).cents(), 0);
    // "1,234" is refused because three digits follow the decimal comma, while the point in "1.200"
    // above groups thousands and is accepted.
    for (const char* bad : {"abc", "1,234", "12-3", ",", "1,2,3"})
        EXPECT_THROW(Money::parse(QString::fromUtf8(bad)), std::invalid_argument) << bad;
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
