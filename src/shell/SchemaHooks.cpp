#include "shell/SchemaHooks.h"

#include "edition/EditionPolicy.h"
#include "platform/db/DbError.h"
#include "platform/prompt/Prompter.h"
#include "schema/KeptTable.h"
#include "schema/FirstRun.h"
#include "schema/StartingData.h"
#include "schema/Upgrade.h"
#include "schema/YearColumns.h"
#include "schema/YearIndexes.h"
#include "schema/YearTableEngines.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <functional>
#include <stdexcept>
#include <vector>

namespace shell {

namespace {

/// One of the start's steps after the upgrade: none of them stops the start
/// or the steps after it. A failure is said and left to the next start; a
/// lost connection ends the start as before.
void lateStep(const std::function<void()>& step)
{
    try {
        step();
    } catch (const db::ConnectionLost&) {
        throw;
    } catch (const db::DbError& e) {
        // A table gone since the step listed it: a restore is swapping its
        // year in and does the steps for the tables it brings; the next
        // start finds the year whole.
        if (e.serverErrno() == 1146) // ER_NO_SUCH_TABLE
            return;
        ui::prompter().setBusyCursor(false);
        ui::showMessage(e.message());
    }
}

} // namespace

bool UpgradeDatabaseHook(TPodaciF& podaci, const edition::Policy& policy)
{
    if (!schema::UpgradeDatabase(podaci.MySql, policy))
        return false;
    lateStep([&] { schema::AddMissingYearIndexes(podaci.MySql); });
    // Tables without transactions first: what is kept over them is counted
    // again once they have them.
    lateStep([&] {
        if (const schema::YearEngineConversion engines = schema::MakeYearTablesTransactional(podaci.MySql);
            !engines.refused.isEmpty()) {
            ui::prompter().setBusyCursor(false);
            ui::showMessage(schema::YearEnginesRefusedMessage(engines.refused));
        }
    });
    lateStep([&] {
        std::vector<schema::SummedYear> summed;
        schema::KeepTablesEverywhere(podaci.MySql, 1, &summed);
        if (!summed.empty()) {
            ui::prompter().setBusyCursor(false);
            ui::showMessage(schema::SummedYearsMessage(summed));
        }
    });
    lateStep([&] { schema::AddMissingYearColumns(podaci.MySql); });
    lateStep([&] { schema::WidenYearColumns(podaci.MySql); });
    // The year stays as it was; the next start tries again.
    lateStep([&] { schema::AddMissingStartingData(podaci.MySql); });
    return true;
}

void FirstRunHook(TPodaciF& podaci, const QString& scriptPath)
{
    schema::FirstRunOptions options;
    options.connectConfig = [&podaci] {
        return podaci.ConnectConfig(QStringLiteral("root"), podaci.session().ServerName);
    };
    try {
        const QString script =
            schema::ReadStartScript(scriptPath.isEmpty() ? schema::StartScriptPath() : scriptPath);
        schema::FirstRunSetup(podaci.MySql, script, options);
    } catch (const db::DbError& e) {
        ui::prompter().setBusyCursor(false);
        ui::showMessage(e.message());
    } catch (const std::runtime_error& e) {
        ui::prompter().setBusyCursor(false);
        ui::showMessage(QString::fromUtf8(e.what()));
    }
}

// The hooks both executables start with (declared in Startup.h).
StartupHooks SchemaStartupHooks()
{
    StartupHooks hooks;
    hooks.upgradeDatabase = [](TPodaciF& podaci, const edition::Policy& policy) {
        return UpgradeDatabaseHook(podaci, policy);
    };
    hooks.firstRun = [](TPodaciF& podaci, TGlavnaF&) { FirstRunHook(podaci); };
    return hooks;
}

} // namespace shell
