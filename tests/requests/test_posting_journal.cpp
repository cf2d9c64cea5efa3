// The posting journal of requests: which ledger lines a request line with
// its split rows turns into, for the cash principle, the accrual postings
// and commitments; every order balances.

#include "requests/posting/PostingJournal.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using core::Money;
using requests::JournalLine;
using requests::LineForPosting;
using requests::OrderChoice;
using requests::OrderPlan;
using requests::RequestForPosting;
using requests::PostingSplit;

namespace {

Money m(double amount)
{
    return Money::fromAmount(amount);
}

/// The lines of a plan as "D 425111 100.00 P" / "C 699999 100.00 -".
QStringList linesOf(const OrderPlan& plan)
{
    // A line is printed as a debit whenever its debit is not zero, so one carrying both amounts
    // would show only the debit. The plan's order is kept, which makes the comparisons below fix
    // the sequence of postings as well as their content.
    QStringList out;
    for (const JournalLine& l : plan.lines) {
        const bool debit = l.debit != Money();
        out << (debit ? u"D "_s : u"C "_s) + l.account + u' ' + (debit ? l.debit : l.credit).plainText() + u' '
                + (l.partner.isEmpty() ? u"-"_s : l.partner);
    }
    return out;
}

// The partner is fixed, so "P1" in a printed line shows that the posting took the partner of the
// request, and "-" that it carries none.
RequestForPosting request(int kind, std::vector<LineForPosting> lines)
{
    RequestForPosting r;
    r.kind = kind;
    r.number = u"000007"_s;
    r.partner = u"P1"_s;
    r.lines = std::move(lines);
    return r;
}

// The line has no split rows and no kontoNip, so it posts on `ek` until a test adds more.
LineForPosting line(const QString& ek, double amount)
{
    LineForPosting l;
    l.ek = ek;
    l.amount = m(amount);
    return l;
}

// The two choices differ in date and code, so a test can tell which of them an order was made
// from.
const OrderChoice kPay{QDate(2024, 3, 5), u"002X3"_s, std::nullopt};
const OrderChoice kCalc{QDate(2024, 3, 1), u"001X3"_s, std::nullopt};

// Across the two orders the passed account 131211 is debited 100 and then credited 100, and 252111
// is credited and then debited, so both end at zero. The payment order alone has debits of 425111
// and 252111 against credits of 131211 and 791111, 200 on each side.
TEST(PostingJournal, AccrualOfAClassFourLineBalancesBothOrders)
{
    LineForPosting l = line(u"425111"_s, 100);
    l.ek1 = {{u"252111"_s, m(100)}};
    l.if1 = {{u"791111"_s, m(100)}};
    const auto plans = requests::AccrualOrders(request(2, {l}), kCalc, kPay, u"131211"_s, {});
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(linesOf(plans[0]), (QStringList{u"D 131211 100.00 -"_s, u"C 252111 100.00 P1"_s}));
    EXPECT_EQ(linesOf(plans[1]), (QStringList{u"D 425111 100.00 -"_s, u"C 131211 100.00 -"_s,
                                              u"C 791111 100.00 -"_s, u"D 252111 100.00 P1"_s}));
    EXPECT_EQ(plans[0].description, requests::kCalculationOrderText);
    EXPECT_EQ(plans[1].description, requests::kPaymentOrderText);
    EXPECT_EQ(plans[0].date, kCalc.date);
    EXPECT_EQ(plans[1].code, u"002X3"_s);
    for (const OrderPlan& p : plans)
        EXPECT_EQ(requests::Imbalance(p), Money());
}

TEST(PostingJournal, CashPrincipleOfAClassSixLine)
{
    LineForPosting l = line(u"621111"_s, 300);
    l.ek1 = {{u"121111"_s, m(300)}};
    // The third value picks the side: the row with 1 is posted as a debit, the row with 2 as a
    // credit. Both are 300, so the pair balances by itself.
    l.ek3 = {{u"311111"_s, m(300), 1}, {u"321121"_s, m(300), 2}};
    l.if1 = {{u"721111"_s, m(300)}};
    const OrderPlan plan = requests::CashPrincipleOrder(request(1, {l}), kPay);
    // No debit of the EK/1 accounts after the IF/1 rows: class 6 has no step 7.
    EXPECT_EQ(linesOf(plan), (QStringList{u"D 621111 300.00 -"_s, u"C 699999 300.00 -"_s, u"D 121111 300.00 P1"_s,
                                          u"D 311111 300.00 -"_s, u"C 321121 300.00 -"_s, u"C 721111 300.00 -"_s}));
    EXPECT_EQ(plan.description, requests::kCashOrderText);
    EXPECT_EQ(requests::Imbalance(plan), Money());
}

// A funding account of class 8 closes on 899999 and one of class 9 on 999999, by a debit equal to
// its credit. The other pairs are 425111 with 252111 and 254111 with 771111, so each side adds up
// to 150.
TEST(PostingJournal, OffBalanceFundingClosesOnItsClosingAccount)
{
    const struct {
        QString fundingAccount;
        QString closing;
    } cases[] = {{u"811111"_s, u"899999"_s}, {u"911111"_s, u"999999"_s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fundingAccount.toStdString());
        LineForPosting l = line(u"425111"_s, 50);
        l.ek1 = {{u"252111"_s, m(50)}};
        l.ek2 = {{u"254111"_s, m(50)}};
        l.if1 = {{c.fundingAccount, m(50)}};
        l.if2 = {{u"771111"_s, m(50)}};
        const OrderPlan plan = requests::CashPrincipleOrder(request(2, {l}), kPay);
        EXPECT_EQ(linesOf(plan),
                  (QStringList{u"D 425111 50.00 -"_s, u"C 252111 50.00 P1"_s, u"C "_s + c.fundingAccount + u" 50.00 -"_s,
                               u"D "_s + c.closing + u" 50.00 P1"_s, u"C 771111 50.00 P1"_s,
                               u"D 254111 50.00 P1"_s}));
        EXPECT_EQ(requests::Imbalance(plan), Money());
    }
}

TEST(PostingJournal, ALineWithItsOwnPostingAccountPostsOnIt)
{
    LineForPosting l = line(u"425111"_s, 10);
    l.kontoNip = u"425119"_s;
    EXPECT_EQ(l.postingAccount(), u"425119"_s);
    l.kontoNip = u"425111"_s;
    EXPECT_EQ(l.postingAccount(), u"425111"_s);
    // The class follows the posting account and not `ek`: 425111 would give '4', but kontoNip
    // 523111 gives '5'.
    l.kontoNip = u"523111"_s;
    EXPECT_EQ(l.accountClass(), u'5');
}

// The function passed in maps 011111 to 311111, which is credited 80 against the debit of 011111.
// With 512111 and 252111 debited and 131211 and 791111 credited, each side reaches 240. Here
// 252111 comes from the ek2 rows, not from ek1.
TEST(PostingJournal, ClassFiveAccrualPairsClassZeroSplitsWithTheirClassThreeAccount)
{
    LineForPosting l = line(u"512111"_s, 80);
    l.ek1 = {{u"011111"_s, m(80)}};
    l.ek2 = {{u"252111"_s, m(80)}};
    l.if1 = {{u"791111"_s, m(80)}};
    // Without a calculation choice the payment order moves to index 0; with both choices it is at
    // index 1.
    const auto plans = requests::AccrualOrders(request(2, {l}), std::nullopt, kPay, u"131211"_s,
                                               [](const QString& a) { return a == u"011111"_s ? u"311111"_s : QString(); });
    ASSERT_EQ(plans.size(), 1u); // the calculation order skipped
    EXPECT_EQ(linesOf(plans[0]), (QStringList{u"D 512111 80.00 -"_s, u"C 311111 80.00 -"_s, u"D 011111 80.00 -"_s,
                                              u"C 131211 80.00 -"_s, u"C 791111 80.00 -"_s,
                                              u"D 252111 80.00 P1"_s}));
    EXPECT_EQ(requests::Imbalance(plans[0]), Money());
}

TEST(PostingJournal, ACommitmentOfSevenLinesPostsEachLineWithItsOwnAmountAndAccount)
{
    std::vector<LineForPosting> lines;
    // Runs parallel to `lines`: the counter account at an index belongs to the request line at
    // that index, so the two must grow together.
    std::vector<QString> counters;
    // Account endings and amounts differ from line to line, so a mixed-up index shows: i = 3 gives
    // 425113, 30.00 and counter 252113.
    for (int i = 1; i <= 7; ++i) {
        lines.push_back(line(u"42511"_s + QString::number(i), 10.0 * i));
        counters.push_back(u"25211"_s + QString::number(i));
    }
    lines.push_back(line(u"512111"_s, 5)); // class 5: always 252111
    // Given but not used: the last credit is expected on 252111 all the same.
    counters.push_back(u"254111"_s);
    RequestForPosting r = request(5, lines);
    r.userCode = u"12345"_s;
    const OrderPlan plan = requests::CommitmentOrder(r, kCalc, u"131211"_s, counters);
    // Eight request lines give a debit and a credit each. The assertion stops the test here if
    // there are fewer, before the fixed indexes below read past the end.
    ASSERT_EQ(plan.lines.size(), 16u);
    // Request line i fills places 2i and 2i + 1, debit first: i = 2 is at 4 and 5, with 30.00 on
    // both.
    for (int i = 0; i < 7; ++i) {
        const JournalLine& debit = plan.lines[2 * i];
        const JournalLine& credit = plan.lines[2 * i + 1];
        EXPECT_EQ(debit.account, u"131211"_s);
        EXPECT_EQ(debit.debit, m(10.0 * (i + 1)));
        EXPECT_EQ(credit.account, counters[i]);
        EXPECT_EQ(credit.credit, m(10.0 * (i + 1)));
        EXPECT_EQ(credit.partner, u"P1"_s);
        // The credit keeps the zero-based index of the request line it came from.
        EXPECT_EQ(credit.line, i);
    }
    // Place 15 is the credit of the eighth line, the class 5 one: 2 * 7 + 1.
    EXPECT_EQ(plan.lines[15].account, u"252111"_s);
    EXPECT_TRUE(plan.userFromHeader);
    EXPECT_EQ(requests::Imbalance(plan), Money());
}


} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
