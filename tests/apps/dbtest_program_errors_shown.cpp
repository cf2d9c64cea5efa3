// Failures the program used to keep to itself, after the real login, in
// both editions: the deletion of a year-end journal and the status of a
// re-posting of a year without lines say what happened; the main window's
// activation that cannot read the firm says why; a report window whose
// lists cannot be read says why, once; and a new user is saved before a
// password or a login exists.

#include "program_fixture.h"

#include "budget/TabelaF.h"
#include "codelists/Univer1F.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;

class ErrorsShown : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    /// Runs `work` on the modal table window as soon as it runs.
    static void inTableWindow(std::function<void(budget::TTabelaF&)> work)
    {
        QTimer::singleShot(0, [work] {
            auto* form = qobject_cast<budget::TTabelaF*>(QApplication::activeModalWidget());
            if (!form) {
                ADD_FAILURE() << "no table window";
                return;
            }
            work(*form);
            form->close();
        });
    }
};

TEST_P(ErrorsShown, AYearEndJournalThatCannotBeDeletedSaysWhy)
{
    admin.exec(u"insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, Opis) "
               "values ('Pomocna', 1, 1, '101X3', '2024-12-31', '')"_s);
    podaci->konfig.commit();
    podaci->budzet.commit();
    admin.exec(u"create trigger Kor1God2024.finglava_locked before delete on Kor1God2024.finglava for each row "
               "signal sqlstate '45000' set message_text = 'Nalog je zakljucan u arhivi'"_s);
    admin.commit();
    ui::ScriptedPrompter p;
    p.expectModalRun();
    p.expectMessage();
    inTableWindow([](budget::TTabelaF& form) { form.Button2->click(); });
    window->SwitchModule(nullptr, window->menu(u"PomocnaKnjiga"_s));
    item(u"Zatvaranjeklasa4i71"_s)->trigger();
    ASSERT_EQ(p.prompts.size(), 2u) << p.problems();
    EXPECT_TRUE(p.prompts[1].text.contains(u"Nalog je zakljucan u arhivi"_s)) << p.prompts[1].text.toStdString();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 1);
    EXPECT_EQ(p.problems(), "");
}

TEST_P(ErrorsShown, AReportWindowWhoseListsCannotBeReadSaysWhyOnce)
{
    // The code lists of the program group are gone from under the program.
    admin.exec(u"rename table Kor1God2024.sifrarnicistalni to Kor1God2024.sifrarnici_away"_s);
    struct Back {
        db::Connection& admin;
        ~Back() { admin.exec(u"rename table Kor1God2024.sifrarnici_away to Kor1God2024.sifrarnicistalni"_s); }
    } back{admin};
    // Only the program-budget edition's card page chooses from those lists.
    const bool lists = policy.edition() == core::Edition::ProgramBudget;
    ui::ScriptedPrompter p;
    if (lists)
        p.expectMessage();
    window->SwitchModule(nullptr, window->menu(u"PomocnaKnjiga"_s));
    item(u"Karticapomocneevidencije1"_s)->trigger();
    ASSERT_EQ(p.prompts.size(), lists ? 1u : 0u) << p.problems();
    if (lists) {
        EXPECT_TRUE(p.prompts[0].text.startsWith(u"Lista za izbor nije učitana: "_s)) << p.prompts[0].text.toStdString();
        EXPECT_TRUE(p.prompts[0].text.contains(u"sifrarnici"_s, Qt::CaseInsensitive)) << "the server's words";
    }
    EXPECT_EQ(window->childCaptions().size(), 1) << "the window opens with empty lists";
}

TEST_P(ErrorsShown, RepostingAYearWithoutLinesShowsItIsDone)
{
    ui::ScriptedPrompter p;
    p.expectModalRun();
    p.expectMessage(); // done
    p.expectMessage(); // undone
    QStringList status;
    inTableWindow([&status](budget::TTabelaF& form) {
        form.Button1->click();
        status << form.Label1->text();
        form.Button2->click();
        status << form.Label1->text();
    });
    item(u"Preknjizavanje1"_s)->trigger();
    EXPECT_EQ(p.problems(), "");
    ASSERT_EQ(p.prompts.size(), 3u);
    EXPECT_EQ(p.prompts[1].text, u"Preknjiženje uspešno obavljeno"_s);
    EXPECT_EQ(status, (QStringList{u"Status: Preknjižavanje obavljeno"_s, u"Status: Preknjižavanje nije obavljeno"_s}));
    EXPECT_EQ(count(u"select blnPreknjizen from konfiguracija.opcije"_s), 0);
}

TEST_P(ErrorsShown, AnActivationThatCannotReadTheFirmSaysWhyOnce)
{
    // The platform activates a window from its event queue.
    const auto activate = [](QWidget& w) {
        w.activateWindow();
        while (!w.isActiveWindow())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    // Another window takes the activation and gives it back, as a dialog does.
    const auto reactivate = [this, &activate] {
        QDialog other;
        other.show();
        activate(other);
        other.hide();
        activate(*window);
    };
    window->show();
    activate(*window);
    const QString firm = window->Label1->text();
    ASSERT_EQ(firm, u"Ministarstvo X, Beograd - 2024. godina"_s);

    // The firms' table is gone for a while: the first activation says why,
    // the next ones keep quiet about the same failure until an activation
    // succeeds again.
    struct Hidden {
        db::Connection& admin;
        shell::TPodaciF& podaci;
        bool hidden = false;
        void set(bool on)
        {
            // What the idle program does: the reads of the activation end.
            podaci.EndIdleReads();
            admin.exec(on ? u"rename table konfiguracija.kor to konfiguracija.kor_skrivena"_s
                          : u"rename table konfiguracija.kor_skrivena to konfiguracija.kor"_s);
            hidden = on;
        }
        ~Hidden()
        {
            if (hidden)
                set(false);
        }
    } firms{admin, *podaci};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        firms.set(true);
        ui::ScriptedPrompter p;
        p.expectMessage();
        reactivate();
        ASSERT_EQ(p.prompts.size(), 1u) << p.problems();
        EXPECT_TRUE(p.prompts[0].text.contains(u"konfiguracija.kor"_s)) << p.prompts[0].text.toStdString();
        EXPECT_EQ(window->Label1->text(), firm);
        reactivate();
        EXPECT_EQ(p.prompts.size(), 1u);
        firms.set(false);
        reactivate();
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(window->Label1->text(), firm);
    }
}

TEST_P(ErrorsShown, ANewUserIsSavedWithoutAPasswordOrALogin)
{
    QAction* users = nullptr;
    for (const edition::MenuItem& m : policy.menuItems())
        if (m.caption == u"Administracija korisnika programa"_s)
            users = item(m.name);
    ASSERT_NE(users, nullptr);
    users->trigger();
    QMdiSubWindow* child = window->mdiArea()->activeSubWindow();
    auto* editor = child ? qobject_cast<codelists::TUniver1F*>(child->widget()) : nullptr;
    ASSERT_NE(editor, nullptr);
    editor->BitBtn1->click(); // "Novi"
    db::Dataset& list = *podaci->MyKorisnici;
    ASSERT_EQ(list.state(), db::Dataset::State::Insert);
    list.field(u"KorisnickoIme"_s).setValue(u"nov"_s);
    list.field(u"ImeIPrezimeKorisnika"_s).setValue(u"Nov Korisnik"_s);
    {
        ui::ScriptedPrompter p; // no 2015
        editor->BitBtn3->click(); // "Prihvati"
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(list.state(), db::Dataset::State::Browse);
    const qint64 user = admin.scalar(u"select Record from korisnici where KorisnickoIme='nov'"_s).toLongLong();
    ASSERT_GT(user, 0);
    EXPECT_TRUE(admin.scalar(u"select PoslednjiDatumLogovanja from korisnici where Record="_s
                             + QString::number(user))
                    .isNull());
    child->close();

    // The password the new user has opens only the password change.
    ui::ScriptedPrompter p;
    p.expectMessage(); // choose a new password first
    login->changePassword = [](const QString&) -> std::optional<shell::PasswordChange> {
        return shell::PasswordChange{u"admin"_s, u"nova-1"_s};
    };
    ASSERT_EQ(logIn(user, u"admin"_s), shell::Login::Result::LoggedIn) << p.problems();
    EXPECT_EQ(p.problems(), "");
    const QString stored =
        admin.scalar(u"select Sifra from korisnici where Record="_s + QString::number(user)).toString();
    EXPECT_TRUE(shell::PasswordMatches(stored, u"nova-1"_s));
    EXPECT_FALSE(shell::PasswordMatches(stored, u"admin"_s));
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ErrorsShown,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
