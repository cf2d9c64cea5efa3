// The contract posting percentages dialog: each subsidiary-ledger value is
// checked when its edit is left, the general ledger shows the rest, and every
// showing starts again at 100 / 0.

#include "codelists/UgovoriKnjigeF.h"

#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

/// Leaves an edit as the tab key would.
void leave(QLineEdit* edit)
{
    // sendEvent delivers the event before it returns, so the check has already run when this
    // function ends. The edit does not need to have the real keyboard focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
}

bool isRed(const QLineEdit* edit)
{
    return edit->palette().color(QPalette::Base) == QColor(Qt::red);
}

// The members are destroyed in reverse order, so the dialog goes first and the prompter outlives
// it.
class PostingPercentages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A widget can only be created once the application object exists, which is why the dialog
        // is made here and not where the member is declared.
        testutil::widgetApp();
        form = std::make_unique<codelists::TUgovoriKnjigeF>();
    }
    ui::ScriptedPrompter prompter;
    std::unique_ptr<codelists::TUgovoriKnjigeF> form;
    codelists::TUgovoriKnjigeF& dialog() { return *form; }
};

TEST_F(PostingPercentages, LeavingAnEditChecksItAndShowsTheRestBesideIt)
{
    struct Case {
        int row;
        QString typed;
        QString message;  // empty: accepted
        QString general;  // the general-ledger edit afterwards
    };
    const QString range = u"> je neispravan (opseg 0-100)"_s;
    // An accepted value puts 100 minus itself into the general ledger, so 30 gives 70. Both ends
    // of the range are accepted. After a refusal the general ledger still shows the 0 from the
    // start.
    const Case cases[] = {
        {0, u"30"_s, {}, u"70"_s},
        {0, u"0"_s, {}, u"100"_s},
        {1, u"100"_s, {}, u"0"_s},
        {2, u"101"_s, u"Procenat upisan u polje <Porez na dohodak"_s + range, u"0"_s},
        {0, u""_s, u"Polje <Neto obaveza> ne sme biti prazno."_s, u"0"_s},
        {3, u"5a"_s, u"U polje <Porez na usluge> nije dozvoljeno unositi karaktere, vec samo brojeve"_s, u"0"_s},
        {3, u"-5"_s, u"U polje <Porez na usluge> nije dozvoljeno unositi karaktere, vec samo brojeve"_s, u"0"_s},
        // The label says "osiguranja", the message names "osiguranje".
        {4, u"999"_s, u"Procenat upisan u polje <Doprinos za zdravstveno osiguranje"_s + range, u"0"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Puts all rows back to 100 / 0, so the outcome of one case cannot depend on the one
        // before it.
        dialog().FormActivate();
        prompter.reset();
        if (!c.message.isEmpty())
            prompter.expectMessage();
        QLineEdit* edit = dialog().subsidiary[static_cast<size_t>(c.row)];
        edit->setText(c.typed);
        leave(edit);
        EXPECT_EQ(prompter.problems(), "");
        // Has to stop the test on a mismatch, since the first prompt is read below.
        ASSERT_EQ(prompter.prompts.size(), c.message.isEmpty() ? 0u : 1u);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(prompter.prompts[0].text, c.message);
        }
        EXPECT_EQ(dialog().general[static_cast<size_t>(c.row)]->text(), c.general);
        // The edit is red exactly when a message was shown.
        EXPECT_EQ(isRed(edit), !c.message.isEmpty());
    }
}

TEST_F(PostingPercentages, EveryShowingStartsAgainAndOnlyCorrectValuesAreAccepted)
{
    // The second round uses the same dialog object, which still holds 30 and 45 from the first, so
    // it fails if showing the dialog does not reset it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        prompter.reset();
        prompter.expectModalRun();
        // The user types 30 into the first row, a wrong 101 into the third
        // and presses "Prihvati": refused; then corrects it and accepts.
        QMetaObject::invokeMethod(
            &dialog(),
            [this] {
                // This runs from the event loop of the open dialog, because the call is queued
                // before the dialog is shown. The values seen here are therefore those after the
                // reset.
                for (size_t i = 0; i < 5; ++i) {
                    EXPECT_EQ(dialog().subsidiary[i]->text(), u"100"_s);
                    EXPECT_EQ(dialog().general[i]->text(), u"0"_s);
                    EXPECT_FALSE(isRed(dialog().subsidiary[i]));
                }
                dialog().subsidiary[0]->setText(u"30"_s);
                dialog().subsidiary[2]->setText(u"101"_s);
                prompter.expectMessage();
                // No edit was left after the typing, so the button itself has to check the values
                // and refuse 101.
                dialog().BitBtn1->click();
                EXPECT_TRUE(dialog().isVisible());
                EXPECT_TRUE(isRed(dialog().subsidiary[2]));
                dialog().subsidiary[2]->setText(u"45"_s);
                dialog().BitBtn1->click();
            },
            Qt::QueuedConnection);
        const auto result = codelists::AskPostingPercentages(dialog());
        EXPECT_EQ(prompter.problems(), "");
        ASSERT_TRUE(result.has_value());
        // Rows the user did not touch return their starting value of 100.
        EXPECT_EQ(*result, (std::array<int, 5>{30, 100, 45, 100, 100}));
        // The rest for row 0 is filled in although its edit was never left, so accepting works it
        // out as well.
        EXPECT_EQ(dialog().general[0]->text(), u"70"_s);
    }

    // "Odustani" answers nothing.
    prompter.reset();
    prompter.expectModalRun();
    // Queued ahead of the call below, which does not return until the dialog is closed.
    QMetaObject::invokeMethod(&dialog(), [this] { dialog().BitBtn2->click(); }, Qt::QueuedConnection);
    EXPECT_FALSE(codelists::AskPostingPercentages(dialog()).has_value());
    EXPECT_EQ(prompter.problems(), "");
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
