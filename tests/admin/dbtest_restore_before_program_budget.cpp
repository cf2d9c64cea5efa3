// A whole-server backup of an installation of the standard edition from
// before the program-budget edition's introduction (the catalogue without
// its counter, the template and the year without its tables and columns)
// is restored by the program-budget edition, its years given the columns
// their kept tables name, and the next start introduces the rest.

#include "RestoreWorld.h"

#include "platform/core/Version.h"
#include "schema/Upgrade.h"
#include "schema/UpgradeStep.h"
#include "testutil/KeptRows.h"

#include <map>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using restoretest::kYear;
using RestoreBeforeProgramBudget = restoretest::RestoreWorld;

TEST_F(RestoreBeforeProgramBudget, AWholeServerBackupIsRestoredAndTheStartFinishesTheIntroduction)
{
    // An installation of the standard edition before the program-budget
    // edition's introduction: the catalogue without its counter, the
    // template and the year without its tables and columns.
    dbs.create(schema::kTemplateDatabase, QStringLiteral("godina.sql"));
    quotasAndAPayment();
    schema::SchemaProbe listing = schema::SchemaProbe::listing();
    schema::StepScript introduction(listing, 2681, edition::Policy(core::Edition::ProgramBudget));
    schema::BuildProgramBudgetIntroduction(introduction);
    std::map<QString, std::string> fresh; // "table.column" -> its form in a fresh year
    for (const auto& [t, c] : introduction.addedYearColumns())
        fresh[t + u'.' + c] = column(t.toLower(), c);
    admin.exec(QStringLiteral("update opcije set Verzija1=2, Verzija2=6, Verzija3=8, Verzija4=1"));
    admin.exec(QStringLiteral("alter table opcije drop column pb_ver1, drop column pb_ver2, drop column pb_ver3, "
                              "drop column pb_ver4"));
    for (const QString& database : {schema::kTemplateDatabase, kYear}) {
        for (const QString& t : introduction.addedYearTables())
            admin.exec(QStringLiteral("drop table ") + database + u'.' + t);
        for (const auto& [t, c] : introduction.addedYearColumns())
            admin.exec(QStringLiteral("alter table ") + database + u'.' + t + QStringLiteral(" drop column ") + c);
    }
    const QString file = backup(true);

    try {
        restore(file);
    } catch (const admin::RestoreFailed& e) {
        FAIL() << e.what();
    }
    for (const QString& database : {schema::kTemplateDatabase, kYear})
        EXPECT_EQ(unmarked(database), "") << database.toStdString();
    EXPECT_EQ(testutil::KeptRowsUnlikeCount(admin, kYear).toStdString(), "");

    // The program-budget edition's start introduces its counter and tables
    // and runs its steps; the columns the restore added are as the steps
    // make them, and nothing is summed.
    ui::ScriptedPrompter p;
    EXPECT_TRUE(start());
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(admin.scalar(QStringLiteral("select concat_ws('.', pb_ver1, pb_ver2, pb_ver3, pb_ver4) from opcije"))
                  .toString(),
              core::FileVersionText());
    for (const auto& [name, form] : fresh)
        EXPECT_EQ(column(name.section(u'.', 0, 0).toLower(), name.section(u'.', 1)), form) << name.toStdString();
    EXPECT_EQ(unmarked(), "");
    EXPECT_EQ(testutil::KeptRowsUnlikeCount(admin, kYear).toStdString(), "");
}

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
