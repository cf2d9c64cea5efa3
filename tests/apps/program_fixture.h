#pragma once

// The program as it starts: a catalogue with the rows a new installation
// gets, a firm with its year 2024, the main window and the data module
// connected by the program's own start-up hooks, and the real login.

#include "testutil/PodaciWorld.h"

#include "apps/common/ProgramHooks.h"
#include "edition/EditionPolicy.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/GlavnaF.h"
#include "shell/Login.h"
#include "shell/PasswordHash.h"
#include "shell/Startup.h"
#include "testutil/TestDb.h"
#include "testutil/WidgetApp.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace programtest {

class ProgramWorld : public podacitest::PodaciWorld, public ::testing::WithParamInterface<core::Edition> {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        testutil::runScript(admin, testutil::schemaText(QStringLiteral("konfiguracija-seed.sql")));
        admin.exec(QStringLiteral("update kor set SifraDir='12345', NazivFirme='Ministarstvo X', "
                                  "MestoSedista='Beograd' where Broj=1"));
        admin.exec(QStringLiteral("insert into godine (Godina, Rec_Fir) values (2024, 84)"));
        boss = addUser(QStringLiteral("sef"), QStringLiteral("tajna"), QStringLiteral("administrator"));
        admin.commit();

        session.ServerName = settings->serverName();
        podaci = std::make_unique<shell::TPodaciF>(session, *settings);
        window = std::make_unique<shell::TGlavnaF>(policy, session, *settings);
        window->setPodaci(podaci.get());
        hooks = app::ProgramHooks();
        ASSERT_TRUE(hooks.installCommands);
        hooks.installCommands(*podaci, *window);
        ASSERT_TRUE(podaci->ConnectConfig(QStringLiteral("root"), session.ServerName));
        ASSERT_TRUE(podaci->OpenSessionTables());
        login = std::make_unique<shell::Login>(*podaci, session, *settings, policy, *window);
        shell::ConnectLoginHooks(*login, hooks, *podaci, *window);
    }

    void TearDown() override
    {
        login.reset();
        window.reset();
        podaci.reset();
        PodaciWorld::TearDown();
    }

    /// A program user of firm 1, year 2024; returns its Record.
    qint64 addUser(const QString& name, const QString& password, const QString& role)
    {
        admin.exec(QStringLiteral("insert into korisnici (KorisnickoIme, Sifra, ImeIPrezimeKorisnika, Rola, "
                                  "TrenAktGod, TrenAktFirm, TrenAktFirmNaziv) values (")
                   + db::sql::text(name) + u',' + db::sql::text(shell::HashPassword(password)) + u','
                   + db::sql::text(name.toUpper()) + u',' + db::sql::text(role)
                   + QStringLiteral(", 2024, 1, 'Ministarstvo X')"));
        return static_cast<qint64>(admin.lastInsertId());
    }

    /// The real login of a user.
    shell::Login::Result logIn(qint64 user, const QString& password)
    {
        return login->accept(static_cast<int>(user), password);
    }

    QAction* item(const QString& name) const { return window->menuItem(name); }

    /// The rates of the three contract kinds in the year 2024: income tax
    /// 10, pension 25, health 10, corrective factor 20, no measures.
    void insertContractRates()
    {
        admin.exec(QStringLiteral("insert into Kor1God2024.sifrarnici (Sifrarnik, Konstante, AutoriPD, AutoriPIO, "
                                  "Porodiljsko, KorektivniFaktor, blnMV) values ('Konstante', 'autor', 10, 25, 10, "
                                  "20, 0)"));
    }

    /// Chooses a menu item with its module's menu installed; the window
    /// active afterwards as a T (null when none is, or another kind).
    template <class T>
    T* choose(const QString& menu, const QString& name)
    {
        window->SwitchModule(nullptr, window->menu(menu));
        QAction* a = item(name);
        EXPECT_NE(a, nullptr) << name.toStdString();
        if (!a)
            return nullptr;
        a->trigger();
        QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
        return sub ? qobject_cast<T*>(sub->widget()) : nullptr;
    }

    edition::Policy policy{GetParam()};
    shell::Session session;
    shell::StartupHooks hooks;
    std::unique_ptr<shell::TPodaciF> podaci;
    std::unique_ptr<shell::TGlavnaF> window;
    std::unique_ptr<shell::Login> login;
    qint64 boss = 0;
};

/// The texts of the message boxes `p` showed, checking that no answer was
/// left over and nothing unexpected came.
inline QStringList messagesShown(const ui::ScriptedPrompter& p)
{
    EXPECT_EQ(p.problems(), std::string());
    QStringList texts;
    for (const ui::Prompt& shown : p.prompts)
        if (shown.kind == ui::Prompt::Kind::Message)
            texts << shown.text;
    return texts;
}

inline std::string editionName(const ::testing::TestParamInfo<core::Edition>& info)
{
    return info.param == core::Edition::ProgramBudget ? "ProgramBudget" : "Standard";
}

} // namespace programtest
