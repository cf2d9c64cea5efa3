#include "requests/data/RequestNumbers.h"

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

TEST(RequestSeries, ANumberThatLeavesItsPrefixIsRefusedNamingThePrefix)
{
    // The next number of a full series no longer begins with its prefix: the
    // reading of the series would give it again and again.
    const struct {
        const char16_t* prefix;
        qint64 number;
        bool inSeries;
    } cases[] = {
        {u"", 1, true},           {u"", 999999, true},       {u"", 1000000, false},
        {u"12", 120001, true},    {u"12", 129999, true},     {u"12", 130000, false},
        {u"7", 799999, true},     {u"7", 800000, false},     {u"9", 1000000, false},
        {u"0", 99999, true},      {u"0", 100000, false},     {u"12", 12, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(requests::InRequestSeries(c.number, QString::fromUtf16(c.prefix)), c.inSeries)
            << QString::fromUtf16(c.prefix).toStdString() << " " << c.number;
    EXPECT_EQ(requests::RequestSeriesFull(u"12"_s),
              u"Brojevi zahteva sa prefiksom 12 su iscrpljeni (najveći broj je 129999).\r\nOperacija otkazana."_s);
    EXPECT_EQ(requests::RequestSeriesFull(QString()),
              u"Brojevi zahteva su iscrpljeni (najveći broj je 999999).\r\nOperacija otkazana."_s);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
