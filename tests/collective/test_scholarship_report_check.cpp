// The scholarship reports print only a calculated month: "Da" exactly.

#include "collective/reports/ScholarshipReportCheck.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QVariant>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

TEST(ScholarshipReportCheck, OnlyACalculatedMonthPrints)
{
    // The comparison is exact: lower case or a trailing space is refused, and so are an empty
    // string and an invalid variant.
    const std::pair<QVariant, bool> cases[] = {
        {u"Da"_s, true}, {u"da"_s, false}, {u"Ne"_s, false}, {u"Da "_s, false}, {QString(), false}, {QVariant(), false},
    };
    for (const auto& [obr, allowed] : cases) {
        // A new prompter for each case keeps the count and the first prompt below those of this
        // case alone.
        ui::ScriptedPrompter p;
        if (!allowed)
            p.expectMessage();
        EXPECT_EQ(collective::ScholarshipMonthCalculated(obr), allowed) << obr.toString().toStdString();
        EXPECT_EQ(p.problems(), "");
        if (!allowed) {
            // Stops the test before the first prompt is read from an empty list.
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_EQ(p.prompts[0].text, u"Stipendija nije obračunata.\r\nOperacija otkazana."_s);
        }
    }
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
