// Which journal lines a payroll calculation posts.

#include "payroll/PayrollPosting.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using core::Money;
using payroll::CalculationLine;
using payroll::PostedLine;

// The reference points into the list PayrollKinds() returns, so that list has to outlive the call.
// An unknown kind throws, which fails the test at the lookup.
const payroll::PayrollKind& kindOf(const QString& kind)
{
    for (const payroll::PayrollKind& k : payroll::PayrollKinds())
        if (k.kind == kind)
            return k;
    throw std::logic_error("no kind");
}

Money m(double amount)
{
    return Money::fromAmount(amount);
}

// One string per line, in posting order, lets a single list comparison check content, order and
// count together.
QStringList render(const std::vector<PostedLine>& lines)
{
    QStringList out;
    for (const PostedLine& l : lines)
        out << l.account + u" D "_s + l.debit.text() + u" C "_s + l.credit.text() + u" | "_s + l.description;
    return out;
}

// The input mixes the classes to show the grouping: class four first, then class two credited,
// then the same class two lines debited. The closing credit is the class four sum, 100 + 50 = 150.
// The 511111 line and the zero 411112 line post nothing. Both sides come to 300.
TEST(PayrollJournalLines, ClassFourOnTheDebitClassTwoCreditedAndDebitedAndTheTotalCredited)
{
    const std::vector<CalculationLine> lines = {
        {u"411111"_s, u"Plate"_s, m(100)},       {u"231111"_s, u"Neto"_s, m(90)},
        {u"412111"_s, u"Doprinosi"_s, m(50)},     {u"231211"_s, u"Porez"_s, m(60)},
        {u"511111"_s, u"Drugo"_s, m(5)},          {u"411112"_s, u"Bez iznosa"_s, m(0)},
    };
    EXPECT_EQ(render(payroll::PayrollJournalLines(kindOf(u"zarade"_s), 7, lines)),
              (QStringList{u"411111 D 100,00 C 0,00 | Plate | Obracun zarade br. 7"_s,
                           u"412111 D 50,00 C 0,00 | Doprinosi | Obracun zarade br. 7"_s,
                           u"231111 D 0,00 C 90,00 | Neto | Obracun zarade br. 7"_s,
                           u"231211 D 0,00 C 60,00 | Porez | Obracun zarade br. 7"_s,
                           u"231111 D 90,00 C 0,00 | Neto | Obracun zarade br. 7"_s,
                           u"231211 D 60,00 C 0,00 | Porez | Obracun zarade br. 7"_s,
                           u"791111 D 0,00 C 150,00 | Obracun zarade br. 7"_s}));
}

// The first two kinds post 122192 and 291911 before the 791111 credit; odvojenZivot closes with
// 791111 alone.
TEST(PayrollJournalLines, TheRefundPairAndTheTextsFollowTheKind)
{
    const std::vector<CalculationLine> lines = {{u"414111"_s, u"Porodiljsko"_s, m(150.25)},
                                                {u"236111"_s, u"Neto"_s, m(150.25)}};
    struct Case {
        QString kind;
        QStringList closing;
    };
    const Case cases[] = {
        {u"porodiljsko"_s,
         {u"122192 D 150,25 C 0,00 | Obracun porodiljske naknade br. 2"_s,
          u"291911 D 0,00 C 150,25 | Obracun porodiljske naknade br. 2"_s,
          u"791111 D 0,00 C 150,25 | Obracun porodiljske naknade br. 2"_s}},
        {u"bolPreko30Dana"_s,
         {u"122192 D 150,25 C 0,00 | Obracun bolovanja preko 30 dana naknade br. 2"_s,
          u"291911 D 0,00 C 150,25 | Obracun bolovanja preko 30 dana naknade br. 2"_s,
          u"791111 D 0,00 C 150,25 | Obracun bolovanja preko 30 dana naknade br. 2"_s}},
        {u"odvojenZivot"_s, {u"791111 D 0,00 C 150,25 | Obracun troskova odvojenog zivota naknade br. 2"_s}},
    };
    for (const Case& c : cases) {
        const QStringList posted = render(payroll::PayrollJournalLines(kindOf(c.kind), 2, lines));
        // Three lines precede the closing ones: 414111 debited, then 236111 credited and debited.
        // The size is asserted first because mid(3) splits the list at that fixed place.
        ASSERT_EQ(posted.size(), 3 + c.closing.size()) << c.kind.toStdString();
        EXPECT_EQ(posted.mid(3), c.closing) << c.kind.toStdString();
        // The refund pair adds the same amount to both sides, so each side is 3 x 150,25 = 450,75
        // with it and 2 x 150,25 = 300,50 without it.
        Money debit, credit;
        for (const PostedLine& l : payroll::PayrollJournalLines(kindOf(c.kind), 2, lines)) {
            debit += l.debit;
            credit += l.credit;
        }
        EXPECT_EQ(debit, credit) << c.kind.toStdString() << " balances";
    }
}

// The zero 414111 line is dropped and the class four total is zero, so this kind's refund pair is
// left out along with 791111. Class two still posts 10 on each side and balances by itself.
TEST(PayrollJournalLines, NoClassFourAmountMeansNoClosingLine)
{
    const std::vector<CalculationLine> lines = {{u"414111"_s, u"Nula"_s, m(0)}, {u"236111"_s, u"Neto"_s, m(10)}};
    EXPECT_EQ(render(payroll::PayrollJournalLines(kindOf(u"porodiljsko"_s), 1, lines)),
              (QStringList{u"236111 D 0,00 C 10,00 | Neto | Obracun porodiljske naknade br. 1"_s,
                           u"236111 D 10,00 C 0,00 | Neto | Obracun porodiljske naknade br. 1"_s}));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
