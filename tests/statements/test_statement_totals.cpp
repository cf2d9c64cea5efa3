// The result lines of the older form: the sums of revenues and
// expenditures, the surplus or deficit pairs decided column by column, in
// both numberings.

#include "statements/StatementLines.h"
#include "statements/StatementTotals.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

using statements::Column;

/// A form of the given codes, every line carrying `template` in each column.
statements::StatementLines formOf(std::initializer_list<const char*> codes, double templateAmount = 0)
{
    std::vector<statements::StatementLine> lines;
    for (const char* code : codes) {
        statements::StatementLine line;
        line.code = QString::fromLatin1(code);
        // Every column gets the same amount, so a test has to set only the columns it computes
        // with.
        for (auto& amount : line.amounts)
            amount = core::Money::fromAmount(templateAmount);
        lines.push_back(line);
    }
    return statements::StatementLines(std::move(lines));
}

// The code must be on the form: the result of byCode() is dereferenced without a check. Only the
// one column changes; the line's other amounts keep what formOf() gave them.
void set(statements::StatementLines& lines, const char* code, Column column, double amount)
{
    (*lines.byCode(QString::fromLatin1(code)))[column] = core::Money::fromAmount(amount);
}

// The same precondition as set(). The amounts in these tests are whole numbers, which a double
// holds exactly, so they can be compared with EXPECT_EQ.
double at(const statements::StatementLines& lines, const char* code, Column column)
{
    return (*lines.byCode(QString::fromLatin1(code)))[column].toDouble();
}

// Two columns are filled so that the pairs fall on opposite sides: column 4 has a surplus and
// column 6 a deficit, which shows that each column is decided by its own amounts.
TEST(StatementTotals, ResultLinesOfThePrintedStatementFollowEachOtherColumnByColumn)
{
    // Template lines hold 9 so that a line left alone shows.
    statements::StatementLines lines =
        formOf({"5001", "5096", "5097", "5122", "5163", "5164", "5321", "5322", "5362", "5403", "5404", "5405",
                "5406", "5407", "5408", "5409", "5410", "5411", "5412", "5413"},
               9);
    struct Source {
        const char* code;
        double kolona4, kolona6;
    };
    // Current revenues 100 / 50, expenditures 80 / 70; receipts 5097 + 5122
    // of 30 / 0 against outlays 5322 + 5362 of 10 / 10.
    for (const Source& s : std::initializer_list<Source>{{"5001", 100, 50},
                                                         {"5164", 80, 70},
                                                         {"5097", 20, 0},
                                                         {"5122", 10, 0},
                                                         {"5322", 6, 4},
                                                         {"5362", 4, 6}}) {
        set(lines, s.code, Column::Kolona4, s.kolona4);
        set(lines, s.code, Column::Kolona6, s.kolona6);
    }
    // Has to run after all the source amounts are set, and only once here: the overall result
    // takes in what the pair lines hold at that moment, so amounts left from an earlier run could
    // change it.
    statements::ApplyStatementTotals(lines, statements::TotalsCodes::Report);

    struct Expected {
        const char* code;
        double kolona4, kolona6;
        const char* why;
    };
    // Sums are written even when they are zero: 5096 in column 6 becomes 0 + 0 and loses its
    // template 9. Of a surplus or deficit pair only the side that applies is written. Column 4
    // gives 100 - 80 = 20 on 5406 and leaves 5407 at 9, while column 6 gives 70 - 50 = 20 on 5407
    // and leaves 5406 at 9. The totals build on the sums before them, as in 5163 = 100 + 30 and
    // 5403 = 80 + 10.
    const Expected expected[] = {
        {"5404", 100, 50, "revenues"},
        {"5405", 80, 70, "expenditures"},
        {"5096", 30, 0, "receipts"},
        {"5408", 30, 0, "receipts again"},
        {"5163", 130, 50, "revenues and receipts"},
        {"5321", 10, 10, "outlays"},
        {"5409", 10, 10, "outlays again"},
        {"5403", 90, 80, "expenditures and outlays"},
        {"5406", 20, 9, "surplus in column 4; column 6 keeps the template"},
        {"5407", 9, 20, "deficit in column 6; column 4 keeps the template"},
        {"5410", 20, 9, "receipts above outlays in column 4"},
        {"5411", 9, 10, "outlays above receipts in column 6"},
        // The overall result reads the pairs as they now stand, the kept
        // template amounts included: 20 + 20 - 9 - 9 and 9 + 9 - 20 - 10.
        {"5412", 22, 9, "overall surplus in column 4"},
        {"5413", 9, 12, "overall deficit in column 6"},
    };
    // Both columns of a line are checked without stopping, so one run names every line that is
    // off, with its reason.
    for (const Expected& e : expected) {
        EXPECT_EQ(at(lines, e.code, Column::Kolona4), e.kolona4) << e.code << ": " << e.why;
        EXPECT_EQ(at(lines, e.code, Column::Kolona6), e.kolona6) << e.code << ": " << e.why;
    }
    EXPECT_EQ(at(lines, "5404", Column::Kolona11), 9) << "the social-insurance column takes no part";
}

// The form is made with the default template amount 0, so kept template amounts add nothing to the
// overall result, unlike in the test above. The receipts keep their codes in both numberings; the
// outlays' total moves from 5321 to 5320 and the result lines after it move down by one as well.
TEST(StatementTotals, TheWorkbookNumberingIsOneLowerFromTheOutlaysOnAndMissingLinesCountAsZero)
{
    // Neither 5361 nor 5122 is on this form.
    statements::StatementLines lines = formOf({"5001", "5096", "5097", "5163", "5164", "5320", "5321", "5402",
                                               "5403", "5404", "5405", "5406", "5407", "5408", "5409", "5410",
                                               "5411", "5412"});
    set(lines, "5001", Column::Kolona10, 5);
    set(lines, "5164", Column::Kolona10, 5);
    set(lines, "5097", Column::Kolona10, 3);
    set(lines, "5321", Column::Kolona10, 1);
    // The codes passed must match the form. Here 5321 is an outlay that is read, whereas under the
    // Report codes the same number is the outlays' total that is written.
    statements::ApplyStatementTotals(lines, statements::TotalsCodes::Workbook);
    struct Expected {
        const char* code;
        double kolona10;
    };
    // Receipts are 3 and the missing 5122, so 5096 is 3; outlays are 1 and the missing 5361, so
    // 5320 is 1. That gives 5163 = 5 + 3 and 5402 = 5 + 1. Revenues and expenditures are both 5,
    // so neither 5405 nor 5406 shows an amount. Receipts exceed outlays by 3 - 1 = 2 on 5409, and
    // with nothing in the other pair the overall surplus on 5411 is the same 2.
    for (const Expected& e : std::initializer_list<Expected>{{"5403", 5},
                                                             {"5404", 5},
                                                             {"5096", 3},
                                                             {"5163", 8},
                                                             {"5320", 1},
                                                             {"5402", 6},
                                                             {"5405", 0},
                                                             {"5406", 0},
                                                             {"5409", 2},
                                                             {"5410", 0},
                                                             {"5411", 2},
                                                             {"5412", 0}})
        EXPECT_EQ(at(lines, e.code, Column::Kolona10), e.kolona10) << e.code;
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
