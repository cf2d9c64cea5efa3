// Which columns of the book of invoices an invoice fills, by its kind of
// incoming turnover and whether its supplier is a VAT payer.

#include "invoices/IzvFaktF.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using core::Money;

namespace {

Money m(double amount)
{
    return Money::fromAmount(amount);
}

// The amounts are chosen so that a column shows where it came from: the total of 300 and the VAT
// of 40 are not the sums of the parts below (309 and 34), so a book that added them up itself
// would fail.
invoices::BookDocument document(const char* kind, bool vatPayer)
{
    invoices::BookDocument d;
    d.kind = QString::fromLatin1(kind);
    d.vatPayer = vatPayer;
    d.total = m(300);
    d.vat = m(40);
    d.exempt = m(5);
    d.baseNoDeduct1 = m(10), d.vatNoDeduct1 = m(1), d.baseNoDeduct2 = m(20), d.vatNoDeduct2 = m(2);
    d.baseNoDeduct4 = m(30), d.vatNoDeduct4 = m(3);
    d.baseDeduct1 = m(100), d.vatDeduct1 = m(18), d.baseDeduct2 = m(50), d.vatDeduct2 = m(4);
    d.baseDeduct4 = m(60), d.vatDeduct4 = m(6);
    return d;
}

// Rows with vatPayer false also expect the whole total in column 1, whatever their kind. The 150
// and 22 are the first two deductible pairs added up, 100 + 50 and 18 + 4, while kinds 005 and 011
// expect the third pair alone, 60 and 6.
TEST(BookLines, EachKindFillsItsOwnGroupOfColumns)
{
    // Columns filled besides the total (0), the exempt purchases (2) and the two VAT totals (16, 17).
    const struct {
        const char* kind;
        bool vatPayer;
        std::vector<std::pair<int, double>> filled;
    } cases[] = {
        {"009", true, {{3, 300}, {6, 30}, {7, 3}, {12, 150}, {13, 22}}},
        {"003", false, {{1, 300}, {3, 300}, {6, 30}, {7, 3}, {12, 150}, {13, 22}}},
        {"001", false, {{1, 300}, {4, 30}, {5, 3}, {10, 150}, {11, 22}}},
        {"012", true, {{4, 30}, {5, 3}, {10, 150}, {11, 22}}},
        {"005", true, {{8, 30}, {9, 3}, {14, 60}, {15, 6}}},
        {"011", false, {{1, 300}, {8, 30}, {9, 3}, {14, 60}, {15, 6}}},
        {"004", true, {}},
        {"010", false, {{1, 300}}},
    };
    for (const auto& c : cases) {
        invoices::BookLine expected{};
        expected[0] = m(300);
        expected[2] = m(5);
        expected[16] = m(40);
        // The deductible VAT of all three pairs, 18 + 4 + 6, expected even of kind 004, which
        // fills no group.
        expected[17] = m(28);
        for (const auto& [column, amount] : c.filled)
            expected[column] = m(amount);
        const invoices::BookLine line = invoices::BookLineOf(document(c.kind, c.vatPayer));
        for (int i = 0; i < 18; ++i)
            EXPECT_EQ(line[i], expected[i]) << c.kind << " column " << i;
    }
}

TEST(BookLines, TheBookByGroupsPrintsTheRatesAsTheyAre)
{
    const invoices::GroupLine line = invoices::GroupLineOf(document("004", true));
    // The closing 22 is 18 + 4: unlike column 17 of the other book, it leaves out the 6 of
    // vatDeduct4.
    const double expected[] = {300, 10, 1, 20, 2, 100, 18, 50, 4, 5, 40, 22};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(line[i], m(expected[i])) << "column " << i;
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
