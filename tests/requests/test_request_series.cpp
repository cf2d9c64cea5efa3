#include "requests/RequestNumbers.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

TEST(RequestSeries, ThePrefixIsMatchedLiterallyNotAsAPattern)
{
    // "%" or "_" in a prefix would widen the series to other users' numbers.
    EXPECT_EQ(requests::RequestSeriesWhere(u"12"_s), u"where (T.BrojZahteva like '12%')"_s);
    EXPECT_EQ(requests::RequestSeriesWhere(u"1_"_s), u"where (T.BrojZahteva like '1\\\\_%')"_s);
    EXPECT_EQ(requests::RequestSeriesWhere(u"%"_s), u"where (T.BrojZahteva like '\\\\%%')"_s);
    EXPECT_EQ(requests::RequestSeriesWhere(u"'"_s), u"where (T.BrojZahteva like '\\'%')"_s);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
