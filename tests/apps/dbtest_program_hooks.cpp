// The program's hooks at the login: when the user's last firm and year
// cannot be opened, the login shows the firm and year form; a switch there
// logs the user in to the chosen year, closing the form without one leaves
// the login form open.

#include "testutil/PodaciWorld.h"

#include "apps/common/ProgramHooks.h"
#include "edition/EditionPolicy.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/GlavnaF.h"
#include "shell/Login.h"
#include "shell/Startup.h"
#include "admin/FirmYearF.h"

#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QTimer>

using podacitest::PodaciWorld;

namespace {

QApplication& app()
{
    return testutil::widgetApp();
}

class ProgramHooksTest : public PodaciWorld {
protected:
    void SetUp() override
    {
        app();
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(QStringLiteral("insert into kor (Broj, SifraDir, NazivFirme, MestoSedista) values "
                                  "(1, '12345', 'Ministarstvo X', 'Beograd')"));
        admin.exec(QStringLiteral("insert into godine (Godina, Rec_Fir) values (2024, 1)"));
        // The user last worked in 2023, whose database does not exist.
        admin.exec(QStringLiteral("insert into korisnici (KorisnickoIme, Sifra, ImeIPrezimeKorisnika, Rola, "
                                  "PoslednjiDatumLogovanja, TrenAktGod, TrenAktFirm, TrenAktFirmNaziv) values "
                                  "('ana', 'ana1', 'ANA', 'operativa', '2023-12-29', 2023, 1, 'Ministarstvo X')"));
        ana = static_cast<int>(admin.lastInsertId());
        admin.commit();

        session.ServerName = settings->serverName();
        podaci = std::make_unique<shell::TPodaciF>(session, *settings);
        ASSERT_TRUE(podaci->ConnectConfig(QStringLiteral("root"), session.ServerName));
        ASSERT_TRUE(podaci->OpenSessionTables());
        window = std::make_unique<shell::TGlavnaF>(policy, session, *settings);
        window->setPodaci(podaci.get());
        login = std::make_unique<shell::Login>(*podaci, session, *settings, policy, *window);
        hooks = app::ProgramHooks();
        shell::ConnectLoginHooks(*login, hooks, *podaci, *window);
    }

    void TearDown() override
    {
        login.reset();
        window.reset();
        podaci.reset();
        PodaciWorld::TearDown();
    }

    int storedYear()
    {
        return admin.scalar(QStringLiteral("select TrenAktGod from korisnici where Record=") + db::sql::integer(ana))
            .toInt();
    }

    edition::Policy policy{core::Edition::ProgramBudget};
    shell::Session session;
    shell::StartupHooks hooks;
    std::unique_ptr<shell::TPodaciF> podaci;
    std::unique_ptr<shell::TGlavnaF> window;
    std::unique_ptr<shell::Login> login;
    int ana = 0;
};

TEST_F(ProgramHooksTest, TheLoginOffersTheFirmAndYearFormAndLogsInToTheChosenYear)
{
    ASSERT_TRUE(hooks.chooseFirmYear);
    ASSERT_TRUE(login->chooseFirmYear);

    // Closing the form without a switch: the login form stays open.
    {
        ui::ScriptedPrompter p;
        p.expectMessage(); // the failed connection
        p.expectModal(QDialog::Accepted);
        EXPECT_EQ(login->accept(ana, QStringLiteral("ana1")), shell::Login::Result::Refused);
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 2u);
        EXPECT_EQ(p.prompts[1].kind, ui::Prompt::Kind::ModalForm);
        EXPECT_EQ(p.prompts[1].text, QStringLiteral("TFirIGodF"));
        EXPECT_EQ(storedYear(), 2023);
    }

    // A switch to 2024 in the form: the login runs again and succeeds.
    ui::ScriptedPrompter p;
    p.expectMessage();
    p.expectModalRun();
    admin::TFirIGodF::Mode shownIn = admin::TFirIGodF::Mode::Administration;
    QTimer::singleShot(0, window.get(), [&] {
        auto* form = window->findChild<admin::TFirIGodF*>();
        ASSERT_NE(form, nullptr);
        shownIn = form->mode();
        try {
            form->switchFirmYear();
        } catch (const ui::UnexpectedPrompt& e) {
            ADD_FAILURE() << e.text().toStdString();
            form->reject();
        }
    });
    EXPECT_EQ(login->accept(ana, QStringLiteral("ana1")), shell::Login::Result::LoggedIn);
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(shownIn, admin::TFirIGodF::Mode::LoginChoice);
    EXPECT_EQ(session.ActiveYear, 2024);
    EXPECT_EQ(session.ActiveFirmNumber, 1);
    EXPECT_EQ(storedYear(), 2024);
    EXPECT_TRUE(window->findChildren<admin::TFirIGodF*>().isEmpty()) << "the form lives only for the choice";
}

} // namespace
