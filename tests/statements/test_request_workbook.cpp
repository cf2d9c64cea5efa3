// The request workbook as the two imports read it: date rows, request rows,
// the amount's column and source, and the rows refused before anything is
// written.

#include "statements/RequestWorkbook.h"
#include "platform/office/Workbook.h"

#include <gtest/gtest.h>

#include <map>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

using Cells = std::map<char, QVariant>;

/// A sheet as selected from row 4: its first row (sheet row 5) is passed over.
office::SheetTable sheet(const QList<Cells>& rows)
{
    // The 24 columns A to X are named by their letters, so a cell's index is its letter's distance
    // from A.
    office::SheetTable t;
    for (char c = 'A'; c <= 'X'; ++c)
        t.columns << QString(QChar(c));
    // This blank row stands for sheet row 5, which makes the first row passed in sheet row 6. The
    // row numbers expected in the messages below depend on it.
    t.rows << QVariantList(24);
    for (const Cells& cells : rows) {
        QVariantList row(24);
        // Q lands at index 16, for example. A key outside A to X would index past the 24 cells.
        // Cells not named stay null variants, as in an empty sheet cell.
        for (const auto& [c, v] : cells)
            row[c - 'A'] = v;
        t.rows << row;
    }
    return t;
}

// Q, S, U and W are the four columns an amount can come from; those not given are numeric zero, so
// a test sets just the one it is about. The number gets the ZP- prefix that the reader has to
// strip again.
Cells request(const QString& number, const QString& mark, const QVariant& q, const QVariant& s = 0,
              const QVariant& u = 0, const QVariant& w = 0)
{
    return {{'C', u"ZP-"_s + number}, {'E', mark},   {'F', u"Dobavljac \"A\""_s}, {'J', u"160000000000000012"_s},
            {'M', u"130"_s},          {'N', u"425111"_s}, {'P', 7},              {'Q', q},
            {'S', s},                 {'U', u},      {'W', w}};
}

TEST(RequestWorkbook, DatesAndRequestsAsTheSheetHoldsThem)
{
    // The empty mark lets both PL and PO rows through, and true makes the reader look at column W.
    // In sheet terms the dates stand in rows 6 and 11 and the requests in rows 7, 10 and 12; rows
    // 8 and 9 must neither start a new date nor stop the import.
    const auto dates = statements::ReadRequestWorkbook(
        sheet({{{'B', u"7/4/2016"_s}},
               request(u"100001"_s, u"PL"_s, u"1500,5"_s),
               {{'A', u"zbir"_s}, {'B', u"7/4/2016"_s}}, // not a date row: column A is filled
               {{'B', u"?ukupno"_s}},                        // nor this one
               request(u"100002"_s, u"PO"_s, 0, u"0"_s, u"987,65"_s, 5),
               {{'B', u"07/12/2016"_s}},
               request(u"100003"_s, u"PO"_s, 0, 0, 0, 12.5)}),
        QString(), true, nullptr);
    ASSERT_TRUE(dates);
    ASSERT_EQ(dates->size(), 2u);
    // Day comes before month: 7/4/2016 is 7 April, and 07/12/2016 below is 7 December, with or
    // without leading zeros.
    EXPECT_EQ((*dates)[0].date, QDate(2016, 4, 7));
    EXPECT_EQ((*dates)[0].sheetRow, 6);
    EXPECT_EQ((*dates)[1].date, QDate(2016, 12, 7));
    ASSERT_EQ((*dates)[0].requests.size(), 2u);
    const statements::WorkbookRequest& pl = (*dates)[0].requests[0];
    EXPECT_EQ(pl.number, u"100001"_s);
    EXPECT_EQ(pl.name, u"Dobavljac A"_s);
    // The 18 digits are split 3-13-2: 160, then thirteen zeros, then 12.
    EXPECT_EQ(pl.account, u"160-0000000000000-12"_s);
    EXPECT_EQ(pl.item, 7);
    EXPECT_EQ(pl.amount.cents(), 150050);
    EXPECT_EQ(pl.source(), u"01"_s);
    // Q and S are zero here, S as text, while U holds 987,65 and W holds 5. The amount is U's and
    // the source 05, so a filled U is taken before W.
    EXPECT_EQ((*dates)[0].requests[1].amount.cents(), 98765);
    EXPECT_EQ((*dates)[0].requests[1].source(), u"05"_s);
    // With Q, S and U at zero the amount falls to W: 12.5 becomes 1250 cents with source 13.
    EXPECT_EQ((*dates)[1].requests[0].source(), u"13"_s);
    EXPECT_EQ((*dates)[1].requests[0].amount.cents(), 1250);

    // The commitment import reads no W and only its "PO" rows.
    const auto po = statements::ReadRequestWorkbook(
        sheet({{{'B', u"7/4/2016"_s}}, request(u"1"_s, u"PL"_s, u"x"_s), request(u"2"_s, u"PO"_s, 0, 0, 0, 5)}),
        u"PO"_s, false, nullptr);
    ASSERT_TRUE(po);
    ASSERT_EQ(po->front().requests.size(), 1u);
    EXPECT_EQ(po->front().requests[0].source(), u"01"_s) << "all zero: Q";
    EXPECT_TRUE(po->front().requests[0].amount.isZero());
}

TEST(RequestWorkbook, ARowThatDoesNotFitIsRefusedByItsPlace)
{
    Cells noAccount = request(u"1"_s, u"PL"_s, 1);
    // The dashes are in the right places, but there are only 8 digits instead of 18; a short
    // account is refused here, not padded.
    noAccount['J'] = u"160-123-45"_s;
    Cells fraction = request(u"1"_s, u"PL"_s, 1);
    fraction['P'] = 2.5;
    // Where a case opens with a date, that date is in row 6 and the request in row 7; "request
    // first" has no date, so its request is in row 6. The messages quote the cell as it was typed,
    // including the ZP- prefix and the dashes.
    const struct {
        const char* name;
        QList<Cells> rows;
        const char16_t* error;
    } cases[] = {
        {"thousands point", {{{'B', u"7/4/2016"_s}}, request(u"1"_s, u"PL"_s, u"1.234,56"_s)},
         u"U redu 7 kolona Q: iznos \"1.234,56\" nije ispravan broj.\r\nOperacija otkazana."},
        {"text in U", {{{'B', u"7/4/2016"_s}}, request(u"1"_s, u"PL"_s, 0, 0, u"n/a"_s)},
         u"U redu 7 kolona U: iznos \"n/a\" nije ispravan broj.\r\nOperacija otkazana."},
        {"no such day", {{{'B', u"31/2/2016"_s}}},
         u"U redu 6 kolona B: datum \"31/2/2016\" nije ispravan (dan/mesec/godina).\r\nOperacija otkazana."},
        {"two-digit year", {{{'B', u"7/4/16"_s}}},
         u"U redu 6 kolona B: datum \"7/4/16\" nije ispravan (dan/mesec/godina).\r\nOperacija otkazana."},
        {"request first", {request(u"1"_s, u"PL"_s, 1)},
         u"U redu 6 zahtev je pre prvog reda sa datumom.\r\nOperacija otkazana."},
        {"number", {{{'B', u"7/4/2016"_s}}, request(u"12a"_s, u"PL"_s, 1)},
         u"U redu 7 kolona C: broj zahteva \"ZP-12a\" nije ispravan.\r\nOperacija otkazana."},
        {"account", {{{'B', u"7/4/2016"_s}}, noAccount},
         u"U redu 7 kolona J: račun \"160-123-45\" nije ispravan (18 cifara).\r\nOperacija otkazana."},
        {"item", {{{'B', u"7/4/2016"_s}}, fraction},
         u"U redu 7 kolona P: stavka \"2.5\" nije ceo broj.\r\nOperacija otkazana."},
    };
    for (const auto& c : cases) {
        QString error;
        // The reader must both return nothing and set the whole message, since the message is what
        // tells the user which cell to correct.
        EXPECT_FALSE(statements::ReadRequestWorkbook(sheet(c.rows), QString(), true, &error)) << c.name;
        EXPECT_EQ(error, QString::fromUtf16(c.error)) << c.name;
    }
}

} // namespace BRENVIK_UNITY_ID
} // namespace
