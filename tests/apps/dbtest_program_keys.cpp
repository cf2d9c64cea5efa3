// Keys that two windows share, pressed as a user presses them, after the
// real login, in both editions: the request form's Ctrl+I chooses the
// recipient's account, while the main window's Ctrl+I (the history) still
// works where no window has a key of its own.

#include "program_fixture.h"

#include "codelists/Univer1F.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/lists/PregledF.h"
#include "requests/entry/RequestEntryForm.h"
#include "shell/IstorijaF.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;

class ProgramKeys : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"insert into Kor1God2024.zaposleni (Sifra, Naziv, Status, Ziroracun, Racun2) values "
                   "('K1', 'Dobavljac', 'komitent', '160-0000000012345-67', '205-0000000000009-33')"_s);
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
        window->show();
        QApplication::setActiveWindow(window.get());
    }

    /// Puts the focus on `w` the way a click does and lets the program see it.
    static QWidget* focusOn(QWidget* w)
    {
        w->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        return QApplication::focusWidget();
    }

    bool historyOpen() const { return window->childCaptions().contains(shell::kHistoryCaption); }
};

TEST_P(ProgramKeys, CtrlIInTheRequestFormChoosesTheRecipientsAccount)
{
    auto* list = choose<requests::TPregledF>(u"Unos"_s, u"Prilog11"_s);
    ASSERT_NE(list, nullptr);
    list->Ins->trigger();
    QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
    auto* form = sub ? qobject_cast<requests::TfrmBrenvik_Unos*>(sub->widget()) : nullptr;
    ASSERT_NE(form, nullptr) << "Ins opened no request form";
    db::Dataset* header = list->GoreS();
    ASSERT_EQ(header->state(), db::Dataset::State::Insert);
    header->field(u"SifraKomitenta"_s).setValue(u"K1"_s);

    auto* edit = form->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    QWidget* focused = focusOn(edit);
    ASSERT_TRUE(focused && form->isAncestorOf(focused));
    ui::ScriptedPrompter p;
    p.expectChoice(1);
    QTest::keyClick(focused, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(p.problems(), "");
    ASSERT_EQ(p.prompts.size(), 1u) << "Ctrl+I did nothing";
    EXPECT_EQ(p.prompts[0].text, u"Racuni:"_s);
    EXPECT_EQ(header->field(u"RacunKomitenta"_s).asString(), u"205-0000000000009-33"_s);
    EXPECT_FALSE(historyOpen());
    header->cancel();
}

TEST_P(ProgramKeys, CtrlIOpensTheHistoryWhereNoWindowHasItsOwn)
{
    // A code-list window other than the persons under contract: its own
    // Ctrl+I (the contract payments of a person) is not offered, so the
    // program's key works there.
    auto* list = choose<codelists::TUniver1F>(u"Sifr"_s, u"MenuItem189"_s);
    ASSERT_NE(list, nullptr);
    QWidget* focused = focusOn(list->Edit1);
    ASSERT_TRUE(focused && list->isAncestorOf(focused));
    ui::ScriptedPrompter p;
    QTest::keyClick(focused, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(historyOpen()) << "Ctrl+I did nothing in the code-list window";
    p.dismiss();
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramKeys,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
