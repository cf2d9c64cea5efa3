// The period controls of the compensation recapitulations: which date
// column the two boxes choose, the row filter, and the refusal to clear
// both boxes.

#include "collective/reports/CompensationPeriod.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using collective::CompensationPeriod;

// With both boxes checked, either date column may satisfy each bound and no row filter is needed.
// With one box, the condition names that box's column alone and the filter picks its rows, obr=0
// for advances and obr=1 for calculations.
TEST(CompensationPeriod, TheBoxesChooseTheDateColumnAndTheRowFilter)
{
    const QDate from(2024, 3, 1), to(2024, 3, 31);
    struct Case {
        bool advances, calculations;
        QString condition, filter;
    };
    const Case cases[] = {
        {true, true,
         u" and ((s.DatumIsplate>='2024-03-01') or (s.DatumObracuna>='2024-03-01')) and ((s.DatumIsplate<='2024-03-31') "
         "or (s.DatumObracuna<='2024-03-31'))"_s,
         QString()},
        {true, false, u" and s.DatumIsplate>='2024-03-01' and s.DatumIsplate<='2024-03-31'"_s, u"obr=0"_s},
        {false, true, u" and s.DatumObracuna>='2024-03-01' and s.DatumObracuna<='2024-03-31'"_s, u"obr=1"_s},
    };
    for (const Case& c : cases) {
        const CompensationPeriod p{from, to, c.advances, c.calculations};
        // The alias prefix is the caller's and goes before every column name. The two flags
        // printed on failure identify the case, 10 being advances only.
        EXPECT_EQ(collective::CompensationPeriodCondition(p, u"s."_s), c.condition) << c.advances << c.calculations;
        EXPECT_EQ(collective::CompensationRowFilter(p), c.filter) << c.advances << c.calculations;
    }
}

TEST(CompensationPeriod, ClearingBothBoxesIsRefusedAndChecksCalculationsAgain)
{
    // The prompter is not passed to the calls below, yet it records their messages, so it has to
    // exist before them.
    ui::ScriptedPrompter p;
    CompensationPeriod period{QDate(2024, 1, 1), QDate(2024, 1, 31), true, true};
    EXPECT_FALSE(collective::ApplyCompensationPeriodBoxes(period)) << "both: nothing to say";
    // One cleared box is still a valid choice, so the call returns false and shows nothing.
    period.advances = false;
    EXPECT_FALSE(collective::ApplyCompensationPeriodBoxes(period));
    EXPECT_TRUE(p.prompts.empty());

    period.calculations = false;
    // The message is announced before the call that raises it. A true result means that the boxes
    // were changed.
    p.expectMessage();
    EXPECT_TRUE(collective::ApplyCompensationPeriodBoxes(period));
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"Morate čekirati barem jednu od mogućnosti(akontacije ili obračun ili oba dve)."_s);
    EXPECT_TRUE(period.calculations);
    // Only the calculations box comes back, so the filter ends as the one for calculations alone.
    EXPECT_FALSE(period.advances);
    EXPECT_EQ(collective::CompensationRowFilter(period), u"obr=1"_s);
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
