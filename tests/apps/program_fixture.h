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
#include "platform/prompt/ScriptedPrompter.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>

#include <functional>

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

    /// The contract rates and what author-fee requests need in the year
    /// 2024: the firm's municipality and tax number, the options (no
    /// commitment below 1 000 000), account 423591 and the "001X3" scheme,
    /// the recipients PR01 and PR07, the municipality 70092, the person
    /// "0001" Ana Anic with pension status "01", and quotas on 423.
    void insertAuthorFeeSetting()
    {
        insertContractRates();
        admin.exec(QStringLiteral("update kor set SifraOpstine='70092', PIB='100200300' where Broj=1"));
        admin.exec(QStringLiteral("update opcije set GranicaObaveza=1000000, POJedinstven=0, AprKvZabrana=1"));
        admin.commit();
        // The program read its options when it connected.
        if (podaci->MyOpcije && podaci->MyOpcije->active())
            podaci->MyOpcije->refresh();
        y(QStringLiteral("insert into konta (Konto, Naziv, TipKonta) values ('423591', 'Autorski honorari', "
                         "'analiticki')"));
        y(QStringLiteral("insert into knjizenja (SifVrsteKnji, Broj, KontoDug, KontoPotr) values "
                         "('001X3', 2, '', '237111'), ('001X3', 3, '', '237511'), ('001X3', 4, '', '237411'), "
                         "('001X3', 5, '', '237611'), ('001X3', 6, '', '237612')"));
        y(QStringLiteral("update sifrarnici set Racun1='PR01', Racun7='PR07', blnMV=0 where Sifrarnik='Konstante'"));
        y(QStringLiteral("insert into zaposleni (Status, Sifra, SifraGla, Naziv, ZiroRacun, strSifraPlac_Sifra) "
                         "values ('primaoc', 'PR01', 1, 'Poreska uprava', '840-1-11', '254'), "
                         "('primaoc', 'PR07', 2, 'Zdravstvo', '840-7-77', '254'), "
                         "('Opstine', '70092', 1, 'Zvezdara', '', '')"));
        y(QStringLiteral("insert into zaposleni (Status, Sifra, SifraGla, Ime, Prezime, TekuciRacun, Partija, JMBG, "
                         "SifraStatusPIO, SifraOpstine) values "
                         "('autor', '0001', 1, 'Ana', 'Anic', '160-1-1', 'P1', '0101990710001', '01', '70092')"));
        y(QStringLiteral("insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv, racun7, racun1) values "
                         "('Status PIO', '01', 'Zaposleni', 'PIO1', '840-701-1')"));
        y(QStringLiteral("insert into kvote (Konto, FK, strProgram, strPA, strSP, m1, m1TK, m2, m2TK, m3, m3TK) "
                         "values ('423', '', '', '', '', 1e6, 1e6, 1e6, 1e6, 1e6, 1e6)"));
    }

    /// Runs `sql` in the year 2024 on the test's own connection.
    void y(const QString& sql)
    {
        admin.exec(QStringLiteral("use Kor1God2024"));
        admin.exec(sql);
        admin.exec(QStringLiteral("use konfiguracija"));
    }

    /// The first value `sql` reads in the year 2024, as text.
    QString yearText(const QString& sql)
    {
        admin.exec(QStringLiteral("use Kor1God2024"));
        const QString t = admin.scalar(sql).toString();
        admin.exec(QStringLiteral("use konfiguracija"));
        return t;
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

/// The program with its administrator logged in; the windows it opened are
/// closed at the end.
class LoggedInWorld : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(logIn(boss, QStringLiteral("tajna")), shell::Login::Result::LoggedIn);
    }

    void TearDown() override
    {
        if (window)
            window->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramWorld::TearDown();
    }

    /// The captions of the columns a grid shows.
    static QStringList shownColumns(QTableView* grid)
    {
        QStringList out;
        QAbstractItemModel* m = grid->model();
        for (int c = 0; m && c < m->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                out << m->headerData(c, Qt::Horizontal).toString();
        return out;
    }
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

/// Clicks `button` of a window, which must be enabled, answering the
/// prompts `script` queues; the texts of the message boxes shown.
inline QStringList ClickPageButton(QPushButton* button, const std::function<void(ui::ScriptedPrompter&)>& script = {})
{
    SCOPED_TRACE(button->text().toStdString());
    EXPECT_TRUE(button->isEnabled());
    ui::ScriptedPrompter p;
    if (script)
        script(p);
    button->click();
    return messagesShown(p);
}

inline std::string editionName(const ::testing::TestParamInfo<core::Edition>& info)
{
    return info.param == core::Edition::ProgramBudget ? "ProgramBudget" : "Standard";
}

} // namespace programtest
