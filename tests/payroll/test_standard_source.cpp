// The standard edition's source of financing typed at its prompt.

#include "payroll/PayrollPosting.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

TEST(StandardSourceOfFinancing, AWholeNumberFromOneToFifteenElseTheDefaultAsItStands)
{
    struct Case {
        std::optional<QString> answer;
        QString fallback;
        QString source;
        bool replaced;
    };
    const Case cases[] = {
        {u"7"_s, u"01"_s, u"07"_s, false},  {u"1"_s, u"04"_s, u"01"_s, false},   {u"15"_s, u"01"_s, u"15"_s, false},
        {u" 07 "_s, u"01"_s, u"07"_s, false}, {u"16"_s, u"04"_s, u"04"_s, true}, {u"0"_s, u"4"_s, u"04"_s, true},
        {u"abc"_s, u"01"_s, u"01"_s, true}, {u""_s, u"1"_s, u"01"_s, true},      {u"-3"_s, u"01"_s, u"01"_s, true},
        // Cancelled: the default, told only when it is no source itself.
        {std::nullopt, u"3"_s, u"03"_s, false}, {std::nullopt, u"99"_s, u"99"_s, true},
    };
    for (const Case& c : cases) {
        const payroll::SourceOfFinancing s = payroll::StandardSourceOfFinancing(c.answer, c.fallback);
        EXPECT_EQ(s.source, c.source) << c.answer.value_or(u"(cancelled)"_s).toStdString();
        EXPECT_EQ(s.replaced, c.replaced) << c.answer.value_or(u"(cancelled)"_s).toStdString();
    }
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
