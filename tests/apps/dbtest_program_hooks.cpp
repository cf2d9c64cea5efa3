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
#include "admin/FirIGodF.h"
#include "admin/PromSifreF.h"
#include "shell/PasswordHash.h"

#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <deque>

namespace {
namespace BRENVIK_UNITY_ID {

using podacitest::PodaciWorld;

namespace {

QApplication& app()
{
    return testutil::widgetApp();
}

/// Answers a dialog as soon as it is shown: `answer` runs in the dialog's
/// own event loop with the shown window.
class DialogAnswerer : public QObject {
public:
    explicit DialogAnswerer(std::function<void(QWidget*)> answer) : answer_(std::move(answer))
    {
        qApp->installEventFilter(this);
    }
    ~DialogAnswerer() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow()) {
            QPointer<QWidget> shown = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, this, [this, shown] {
                if (shown)
                    answer_(shown);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QWidget*)> answer_;
};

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

// Every installation starts with the administrator's password "admin": the
// first login with it shows the password dialog before anything else, and
// goes on only once another password is stored. Cancelling the dialog keeps
// the login form open and the old password.
TEST_F(ProgramHooksTest, TheInstallationsPasswordIsReplacedAtTheFirstLogin)
{
    admin.exec(QStringLiteral("insert into korisnici (KorisnickoIme, Sifra, ImeIPrezimeKorisnika, Rola, TrenAktGod, "
                              "TrenAktFirm, TrenAktFirmNaziv) values ('admin', ")
               + db::sql::text(shell::HashPassword(shell::kFirstPassword))
               + QStringLiteral(", 'Administrator', 'administrator', 2024, 1, 'Ministarstvo X')"));
    const int adminRecord = static_cast<int>(admin.lastInsertId());
    admin.commit();
    podaci->MyKorisnici->refresh();
    auto stored = [&] {
        return admin.scalar(QStringLiteral("select Sifra from korisnici where Record=") + db::sql::integer(adminRecord))
            .toString();
    };

    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        p.expectModal(QDialog::Rejected);
        EXPECT_EQ(login->accept(adminRecord, QStringLiteral("admin")), shell::Login::Result::Refused);
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 2u);
        EXPECT_EQ(p.prompts[1].text, QStringLiteral("TPromSifreF"));
        EXPECT_TRUE(shell::PasswordMatches(stored(), QStringLiteral("admin")));
        EXPECT_EQ(session.IsAdministrator, false);
    }

    // The dialog answers: a wrong current password, then "admin" once more as
    // the new one, then a new password of its own.
    struct Typed {
        QString current, fresh;
    };
    std::deque<Typed> answers{{QStringLiteral("pogresna"), QStringLiteral("Nova-2024")},
                              {QStringLiteral("admin"), QStringLiteral("admin")},
                              {QStringLiteral("admin"), QStringLiteral("Nova-2024")}};
    DialogAnswerer answerer([&answers](QWidget* shown) {
        auto* dialog = qobject_cast<admin::TPromSifreF*>(shown);
        if (!dialog || answers.empty())
            return;
        EXPECT_EQ(dialog->Edit1->text(), QStringLiteral("admin"));
        const Typed t = answers.front();
        answers.pop_front();
        dialog->Edit2->setText(t.current);
        dialog->Edit3->setText(t.fresh);
        dialog->Edit4->setText(t.fresh);
        dialog->BitBtn1->click();
    });
    ui::ScriptedPrompter p;
    p.expectMessage();
    p.expectModalRun();
    p.expectMessage();
    p.expectModalRun();
    p.expectMessage();
    p.expectModalRun();
    EXPECT_EQ(login->accept(adminRecord, QStringLiteral("admin")), shell::Login::Result::LoggedIn);
    EXPECT_EQ(p.problems(), "");
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(session.IsAdministrator);
    EXPECT_TRUE(shell::IsPasswordHash(stored()));
    EXPECT_TRUE(shell::PasswordMatches(stored(), QStringLiteral("Nova-2024")));
    EXPECT_FALSE(shell::PasswordMatches(stored(), QStringLiteral("admin")));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
