// The keyboard shortcut card: shown modally through the prompt seam from the
// main window's command, and drawn as the journal windows' legend.

#include "edition/EditionPolicy.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/GlavnaF.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "shell/SkraceniceF.h"
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

// The command runs without a real dialog loop: the scripted prompter records what would have been
// shown, and the test reads that record.
TEST(ShortcutCard, TheMainWindowCommandShowsItModally)
{
    testutil::widgetApp();
    QTemporaryDir dir;
    const edition::Policy policy(core::Edition::ProgramBudget);
    shell::Session session;
    shell::Settings settings(dir.filePath(QStringLiteral("konfiguracija.ini")));
    shell::TGlavnaF window(policy, session, settings);
    ui::ScriptedPrompter prompter;
    // The answer has to be scripted before the command runs, because the command asks for it while
    // it executes.
    prompter.expectModal(0);
    window.SkraceniceExecute();
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_EQ(prompter.prompts[0].kind, ui::Prompt::Kind::ModalForm);
    EXPECT_EQ(prompter.prompts[0].text, QStringLiteral("TSkraceniceF"));
    // An empty problems text means that the expected and the actual prompts matched.
    EXPECT_EQ(prompter.problems(), "");
}

// The card is checked twice, as the data returned by texts() and as the painted widget.
TEST(ShortcutCard, ListsTheJournalShortcutsAndDrawsThem)
{
    testutil::widgetApp();
    shell::TSkraceniceF card;
    EXPECT_EQ(card.windowTitle(), QStringLiteral("Skracenice"));

    QStringList lines;
    // One string per text holds position, weight and wording, with * marking bold, so the bold
    // title at 10,10 reads "10,10 *Skracenice".
    for (const auto& t : shell::TSkraceniceF::texts())
        lines << QStringLiteral("%1,%2 %3%4").arg(t.at.x()).arg(t.at.y()).arg(t.bold ? "*" : "", t.text);
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("10,10 *Skracenice"),
                         QStringLiteral("60,45 Ins <Insert>- insertovanje glave dokumenta"),
                         QStringLiteral("60,60 Ctrl + Ins - insertovanje stavke dokumenta"),
                         QStringLiteral("60,75 Ctrl + P - prepis poslednje stavke dokumenta"),
                         QStringLiteral("60,95 F10 - stampa"),
                         QStringLiteral("60,110 F12 - refresh"),
                         QStringLiteral("60,125 Ctrl + O - sortiranje"),
                     }));

    // Every text fits inside the card, and the marker line is red on white.
    for (const auto& t : shell::TSkraceniceF::texts())
        EXPECT_LE(t.at.x() + QFontMetrics(card.font()).horizontalAdvance(t.text), card.width())
            << t.text.toStdString();
    // The card is grabbed without being shown. The pixel positions match widget coordinates at a
    // device pixel ratio of 1: 45,50 lies left of the Ins text at 60,45, and 20,140 lies below the
    // last line.
    const QImage picture = card.grab().toImage();
    EXPECT_EQ(QColor(picture.pixel(45, 50)), QColor(Qt::red));
    EXPECT_EQ(QColor(picture.pixel(20, 140)), QColor(Qt::white));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
