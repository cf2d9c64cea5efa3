// The main road of a new direct budget user through the real program, in
// each edition, from an empty server and with no SQL but what the program
// runs: the first run, the first login of the installation's user with the
// password change it asks for, and the first step of the budget frame.
//
// The road goes on (appropriation and quota of a budget line, a commitment,
// the payment with that commitment, account assignment, posting, the ledger
// card, the Treasury XML, the request form's PDF and the payment over the
// remainder refused) once a fresh firm carries its starting data: the chart
// of accounts down to the three-digit appropriation accounts, the functional
// classification, the sources of financing, the program codes and the
// posting templates. Until then a fresh firm's code lists are empty, and the
// road stops where the program says which list to fill; the steps after it
// are in DISABLED_TheRestOfTheRoadNeedsTheStartingData below.

#include "program_run_fixture.h"

#include "admin/PromSifreF.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/PasswordHash.h"

#include <QAction>
#include <QPushButton>

namespace {

using namespace Qt::StringLiterals;
using apptest::ProgramRun;
using apptest::whenModal;

const QString kNewPassword = u"Prvi-2026"_s;

class MainRoad : public ProgramRun, public ::testing::WithParamInterface<core::Edition> {
protected:
    /// Queues the first login of the installation's user: the login form with
    /// the password every installation starts with, the notice, and the
    /// password dialog, answered with a password of the user's own.
    static void expectFirstLogin(ui::ScriptedPrompter& p)
    {
        p.expectModalRun(); // the login form
        p.expectMessage();  // a new password is wanted
        p.expectModalRun(); // the password dialog
        whenModal<shell::TIdentifikacijaF>([](shell::TIdentifikacijaF& form) {
            auto* window = qobject_cast<shell::TGlavnaF*>(form.parentWidget());
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(window->podaci()->MyKorisnici->locate(u"KorisnickoIme"_s, u"admin"_s));
            whenModal<admin::TPromSifreF>([](admin::TPromSifreF& dialog) {
                EXPECT_EQ(dialog.Edit1->text(), u"admin"_s);
                dialog.Edit2->setText(shell::kFirstPassword);
                dialog.Edit3->setText(kNewPassword);
                dialog.Edit4->setText(kNewPassword);
                dialog.BitBtn1->click();
            });
            form.MaskEdit1->setText(shell::kFirstPassword);
            form.accept_();
        });
    }
};

TEST_P(MainRoad, FirstRunFirstLoginAndTheBudgetFrameAsksForItsCodeLists)
{
    const bool pb = GetParam() == core::Edition::ProgramBudget;
    firstStart(GetParam());
    ASSERT_FALSE(HasFatalFailure());

    ui::ScriptedPrompter p;
    expectFirstLogin(p);
    bool reached = false;
    start(GetParam(), [&](shell::TPodaciF& podaci, shell::TGlavnaF& window) {
        reached = true;
        EXPECT_EQ(podaci.session().UserName, u"admin"_s);
        EXPECT_TRUE(podaci.session().IsAdministrator);

        // "Unos prvobitne aproprijacije": the program-budget edition chooses
        // the budget line from the code lists, which a fresh firm lacks; the
        // refusal names them. The standard edition asks for the functional
        // classification, which opens no line.
        window.SwitchModule(nullptr, window.menu(u"Aproprijacije"_s));
        QAction* entry = window.menuItem(u"Unosprvobitneaproprijacije1"_s);
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return 0;
        if (pb) {
            p.expectMessage();
            entry->trigger();
            EXPECT_TRUE(p.prompts.back().text.contains(u"„Sifre programa”"_s)) << p.prompts.back().text.toStdString();
        } else {
            p.expectInput(std::nullopt);
            entry->trigger();
        }
        return 0;
    });
    EXPECT_TRUE(reached) << "the start-up did not reach the main window";
    EXPECT_EQ(p.problems(), "");
    const QString stored =
        admin.scalar(u"select Sifra from konfiguracija.korisnici where KorisnickoIme='admin'"_s).toString();
    EXPECT_TRUE(shell::PasswordMatches(stored, kNewPassword));
}

// Waits for the fresh firm's starting data (see the head of this file): the
// budget line opened and its appropriation and quota typed in the first
// entry, a commitment entered through the entry form and locked, the payment
// generated from it, its accounts assigned and posted into a new order, the
// ledger card of the expense account showing the amount, the Treasury XML of
// the payment parsed by QXmlStreamReader without a codec override, the
// request form written as a PDF, and the same payment over the remainder
// refused with the budget check's text under "Aproprijacije i kvote
// (zabrana)".
TEST_P(MainRoad, DISABLED_TheRestOfTheRoadNeedsTheStartingData)
{
    GTEST_FAIL() << "not yet written: it needs the fresh firm's starting data";
}

INSTANTIATE_TEST_SUITE_P(BothEditions, MainRoad,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         apptest::editionName);

} // namespace
