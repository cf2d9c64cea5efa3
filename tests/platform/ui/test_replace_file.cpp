// The rule for an output file whose name is taken: asked before it is
// replaced, never asked for a new name.

#include "platform/prompt/ReplaceFile.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

TEST(ReplaceFile, AnExistingFileIsReplacedOnlyWhenTheUserSaysYes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Deo3.csv"));
    {
        ui::ScriptedPrompter p;
        EXPECT_TRUE(ui::MayReplaceFile(path)) << "a new name asks nothing";
        EXPECT_TRUE(p.prompts.empty());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    for (const ui::Button answer : {ui::Button::Yes, ui::Button::No}) {
        ui::ScriptedPrompter p;
        p.expectMessage(answer);
        EXPECT_EQ(ui::MayReplaceFile(path), answer == ui::Button::Yes);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, QStringLiteral("Fajl Deo3.csv već postoji.\r\nDa li želite da ga zamenite?"));
    }
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
