// The numbers and accounts of the restitution files.

#include "treasury/RestitutionExport.h"
#include "treasury/TreasuryAmount.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace treasury;

namespace {

// The base is a 9, the prefix, then zeros up to seven digits: 12 gives 9120000, so numbering
// starts at 9120001. Blanks around the prefix are dropped, as " 7 " shows.
TEST(RestitutionRules, TheFirstNumberOfAPrefixHasSevenDigits)
{
    const struct {
        QString prefix;
        qint64 base;
    } cases[] = {{u"5"_s, 9500000}, {u"12"_s, 9120000}, {u"123"_s, 9123000}, {u" 7 "_s, 9700000}};
    for (const auto& c : cases) {
        EXPECT_EQ(RestitutionBaseNumber(c.prefix), c.base) << c.prefix.toStdString();
        EXPECT_EQ(QString::number(RestitutionBaseNumber(c.prefix) + 1).size(), 7);
    }
    EXPECT_EQ(RestitutionBaseNumber(u"5"_s) + 1, 9500001);
    EXPECT_EQ(RestitutionBaseNumber(u"12"_s) + 1, 9120001);
}

// Refusing a bad prefix matters because a fourth digit or a sign would break the seven-digit
// pattern; the missing prefix throws as well and gets no default.
TEST(RestitutionRules, APrefixThatIsNotOneToThreeDigitsStopsTheExport)
{
    for (const QString& prefix : {QString(), u"1234"_s, u"5a"_s, u"-1"_s})
        EXPECT_THROW(RestitutionBaseNumber(prefix), std::runtime_error) << prefix.toStdString();
}

TEST(RestitutionRules, AccountsHaveTheirMiddlePartPaddedToThirteenDigits)
{
    const struct {
        QString stored, written;
    } cases[] = {{u"840-12345-67"_s, u"840000000001234567"_s},
                 {u"160-0000000012345-67"_s, u"160000000001234567"_s},
                 {u"16000000000123456"_s, u"160000000000123456"_s},
                 {u"1-2"_s, u"12"_s}};
    for (const auto& c : cases)
        EXPECT_EQ(RestitutionAccount(c.stored), c.written) << c.stored.toStdString();
}

TEST(RestitutionRules, AdvancesAreWrittenWithTwoDecimals)
{
    const struct {
        double stored;
        QString written;
    } cases[] = {{12.344, u"12.34"_s}, {12.346, u"12.35"_s}, {1000, u"1000.00"_s}};
    for (const auto& c : cases)
        EXPECT_EQ(TreasuryAmountText(c.stored), c.written) << c.stored;
}

} // namespace
