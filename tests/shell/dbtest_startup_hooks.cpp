// The schema hooks of the start-up on an empty server: connecting runs the
// upgrade, which finds no catalogue and lets the start-up go on to the first
// run; the first run creates the catalogue, the template and the first year,
// after which the catalogue connects and its session tables open, and the
// next start finds nothing to upgrade. Both editions.

#include "edition/EditionPolicy.h"
#include "platform/db/Connection.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/SchemaHooks.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "shell/Startup.h"
#include "testutil/ServerSettings.h"
#include "testutil/TestDb.h"
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

const QStringList kDatabases{QStringLiteral("konfiguracija"), QStringLiteral("praznagodina"),
                             QStringLiteral("Kor1God2024")};

class StartupHooksTest : public ::testing::TestWithParam<core::Edition> {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        ASSERT_TRUE(dir.isValid());
        settings = podacitest::serverSettings(dir.path());
        admin.setAutoCommit(true);
        admin.setParams(testutil::serverParams(QStringLiteral("mysql")));
        admin.connect();
        dropAll(); // an empty server
    }

    void TearDown() override
    {
        dropAll();
        admin.disconnect();
    }

    void dropAll()
    {
        for (const QString& d : kDatabases)
            admin.exec(QStringLiteral("drop database if exists `") + d + u'`');
    }

    /// One start of the program up to the catalogue: the data module with the
    /// upgrade hook wired as the start-up wires it.
    struct Start {
        shell::Session session;
        std::unique_ptr<shell::TPodaciF> podaci;
        std::unique_ptr<shell::TGlavnaF> window;
    };
    std::unique_ptr<Start> start(const edition::Policy& policy, const shell::StartupHooks& hooks)
    {
        auto s = std::make_unique<Start>();
        s->session.ServerName = settings->serverName();
        s->podaci = std::make_unique<shell::TPodaciF>(s->session, *settings);
        s->window = std::make_unique<shell::TGlavnaF>(policy, s->session, *settings);
        shell::TPodaciF& podaci = *s->podaci;
        podaci.upgradeDatabase = [&podaci, &policy, hooks] { return hooks.upgradeDatabase(podaci, policy); };
        return s;
    }

    /// The first start on an empty server, which makes the year 2024.
    void firstRun(const edition::Policy& policy, const shell::StartupHooks& hooks, ui::ScriptedPrompter& prompter)
    {
        auto s = start(policy, hooks);
        ASSERT_TRUE(s->podaci->ConnectServer(QStringLiteral("root"), s->session.ServerName));
        prompter.expectInput(QStringLiteral("2024"));
        hooks.firstRun(*s->podaci, *s->window);
        ASSERT_EQ(prompter.problems(), "");
    }

    QTemporaryDir dir;
    std::unique_ptr<shell::Settings> settings;
    db::Connection admin;
};

TEST_P(StartupHooksTest, AnEmptyServerGoesThroughTheFirstRunToTheCatalogue)
{
    const edition::Policy policy(GetParam());
    const shell::StartupHooks hooks = shell::SchemaStartupHooks();
    ASSERT_TRUE(hooks.upgradeDatabase);
    ASSERT_TRUE(hooks.firstRun);
    ui::ScriptedPrompter prompter;

    {
        auto s = start(policy, hooks);
        ASSERT_TRUE(s->podaci->ConnectServer(QStringLiteral("root"), s->session.ServerName))
            << "no catalogue: the upgrade lets the start-up go on";
        ASSERT_FALSE(shell::CatalogueExists(s->podaci->MySql)) << "first-run mode";

        prompter.expectInput(QStringLiteral("2024"));
        hooks.firstRun(*s->podaci, *s->window);
        ASSERT_EQ(prompter.problems(), "");
        ASSERT_EQ(prompter.prompts.size(), 1u);
        EXPECT_EQ(prompter.prompts[0].caption, QStringLiteral("Sorvane Telvanor 3 - Otvaranje godine"));
        EXPECT_TRUE(shell::CatalogueExists(s->podaci->MySql));
        EXPECT_TRUE(s->podaci->konfig.isConnected()) << "the first run connects the catalogue";
        EXPECT_EQ(admin.scalar(QStringLiteral("select count(*) from information_schema.schemata"
                                              " where schema_name='Kor1God2024'"))
                      .toInt(),
                  1);
        ASSERT_TRUE(s->podaci->ConnectConfig(QStringLiteral("root"), s->session.ServerName));
        EXPECT_TRUE(s->podaci->OpenSessionTables());
    }
}

TEST_P(StartupHooksTest, TheNextStartAfterTheFirstRunFindsNothingToUpgrade)
{
    const edition::Policy policy(GetParam());
    const shell::StartupHooks hooks = shell::SchemaStartupHooks();
    ui::ScriptedPrompter prompter;
    firstRun(policy, hooks, prompter);
    ASSERT_FALSE(HasFatalFailure());
    prompter.reset();
    auto s = start(policy, hooks);
    bool connected = false;
    try {
        connected = s->podaci->ConnectServer(QStringLiteral("root"), s->session.ServerName);
    } catch (const ui::UnexpectedPrompt& e) {
        ADD_FAILURE() << e.text().toStdString();
    }
    EXPECT_TRUE(connected) << "the catalogue the first run made is at this edition's version";
    EXPECT_TRUE(prompter.prompts.empty()) << "no upgrade message";
}

// A year at the edition's version that lacks a column the fresh schema has
// (the standard edition runs no step above its own version) gets it at the
// next start of either edition.
TEST_P(StartupHooksTest, TheNextStartGivesAYearTheColumnsItLacks)
{
    const edition::Policy policy(GetParam());
    const shell::StartupHooks hooks = shell::SchemaStartupHooks();
    ui::ScriptedPrompter prompter;
    firstRun(policy, hooks, prompter);
    ASSERT_FALSE(HasFatalFailure());
    const QString carriedKeys = QStringLiteral("select count(*) from information_schema.columns where "
                                               "table_schema='Kor1God2024' and column_name='PrenetRecord'");
    admin.exec(QStringLiteral("alter table Kor1God2024.ulavansi drop column PrenetRecord"));
    admin.exec(QStringLiteral("alter table Kor1God2024.ulplacanja drop column PrenetRecord"));
    ASSERT_EQ(admin.scalar(carriedKeys).toInt(), 0);
    prompter.reset();
    auto s = start(policy, hooks);
    EXPECT_TRUE(s->podaci->ConnectServer(QStringLiteral("root"), s->session.ServerName));
    EXPECT_TRUE(prompter.prompts.empty());
    EXPECT_EQ(admin.scalar(carriedKeys).toInt(), 2);
}

TEST_P(StartupHooksTest, AMissingScriptIsReportedAndStartUpGoesOn)
{
    const edition::Policy policy(GetParam());
    ui::ScriptedPrompter prompter;
    auto s = start(policy, shell::SchemaStartupHooks());
    ASSERT_TRUE(s->podaci->ConnectServer(QStringLiteral("root"), s->session.ServerName));
    prompter.expectMessage();
    shell::FirstRunHook(*s->podaci, dir.filePath(QStringLiteral("nema/StartDB.sql")));
    EXPECT_EQ(prompter.problems(), "");
    EXPECT_FALSE(shell::CatalogueExists(s->podaci->MySql));
}

INSTANTIATE_TEST_SUITE_P(BothEditions, StartupHooksTest,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard));

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
