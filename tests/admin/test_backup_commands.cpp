// The service-menu items of backup, the SQL tools and the repairs: present in
// both editions with the visibility each edition gives them, and connected to
// their commands (shown here by the refusals a user without rights gets).

#include "edition/EditionPolicy.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "admin/Commands.h"
#include "admin/SqlTools.h"
#include "testutil/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

// Adds a data module and the installed commands to the window of the base fixture. The tests run
// once for each edition, which GetParam() tells them.
class BackupCommandsTest : public shelltest::EditionWindowTest {
protected:
    void SetUp() override
    {
        // Must come first: the lines below use the session, settings and window of the base
        // fixture.
        EditionWindowTest::SetUp();
        podaci = std::make_unique<shell::TPodaciF>(session, *settings);
        window->setPodaci(podaci.get());
        admin::InstallCommands(*podaci, *window);
    }

    std::unique_ptr<shell::TPodaciF> podaci;
};

TEST_P(BackupCommandsTest, ItemsExistWithTheirVisibilityAndRefuseUsersWithoutRights)
{
    const bool pb = GetParam() == core::Edition::ProgramBudget;
    // Hidden means the action exists but is not visible; Absent means the window has no action of
    // that name and menuItem returns null.
    enum Presence { Shown, Hidden, Absent };
    const struct {
        const char* name;
        Presence pb;
        Presence standard;
        QString refusal; // empty: not triggered here
    } cases[] = {
        {"Pakovanjepodataka1", Shown, Shown, {}},
        {"Raspakivanjepodataka1", Shown, Shown, {}},
        {"Direktanpristupbazamapodataka1", Hidden, Hidden, admin::kDirectAccessRefused},
        {"UvozSQLupita1", Shown, Shown, admin::kAdministratorOnly},
        {"sqlupit1", Hidden, Shown, {}},
        {"IspravkaPopunjavanjepraznihstavkikodknjizenjaobracunaugovoraifakturaizvorfinasfunkcklaspodekonmklaspodizvorfinans1",
         Shown, Shown, admin::kAdministratorOnly},
        {"Ispravkakvotadupliranjekoddnevnica1", Hidden, Shown, admin::kAdministratorOnly},
        {"Ispravkadeviznezaradeknjizenje1", Hidden, Hidden, admin::kAdministratorOnly},
        {"Brisanjeprogramaprojekatafukcionalnihklasifikacija2", Shown, Absent, admin::kAdministratorOnly},
        {"IspravkaBrisanjeanalitikaizugovora01U02U03Ui04U1", Shown, Absent, admin::kAdministratorOnly},
        {"Deviznednevnicekojeimajuveciiznosakontacijeodkonacnogobr1", Hidden, Absent, admin::kAdministratorOnly},
    };
    session.IsAdministrator = false;
    session.ActiveYear = 2015;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Presence expected = pb ? c.pb : c.standard;
        QAction* action = window->menuItem(QString::fromLatin1(c.name));
        // Checks both directions at once. Brisanjeprogramaprojekatafukcionalnihklasifikacija2, for
        // example, must be found in the program-budget edition and must give null in the standard
        // one, where the loop then moves on.
        ASSERT_EQ(action != nullptr, expected != Absent);
        if (!action)
            continue;
        EXPECT_EQ(action->isVisible(), expected == Shown);
        if (c.refusal.isEmpty())
            continue;
        ui::ScriptedPrompter p;
        p.expectMessage();
        // Hidden actions are triggered too: Ispravkadeviznezaradeknjizenje1 is hidden in both
        // editions and must still refuse.
        action->trigger();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, c.refusal);
        EXPECT_EQ(p.problems(), "");
    }

    ui::ScriptedPrompter p;
    p.expectMessage();
    // This action is a member of the window and not looked up by name, so it is checked apart from
    // the table, with the same refusal.
    window->RefreshEmptyAction->trigger();
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, admin::kAdministratorOnly);
}

// Each edition is a run of its own, so a wrong visibility is reported against the edition that has
// it.
INSTANTIATE_TEST_SUITE_P(BothEditions, BackupCommandsTest,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard));

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
