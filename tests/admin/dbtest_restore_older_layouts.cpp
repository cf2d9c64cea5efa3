// Years of earlier layouts meet the program by a restore or at a start: a
// column the year's kept tables name that their sources lack is added as
// the program's upgrade adds it (a year file, a year on the server), or the
// file is refused before its swap when the program never adds it. A
// whole-server backup of such an installation: dbtest_restore_before_program_budget.

#include "RestoreWorld.h"

#include <QFile>

#include <optional>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using restoretest::kYear;
using RestoreOlderLayouts = restoretest::RestoreWorld;

TEST_F(RestoreOlderLayouts, AYearFileWithoutAColumnItsKeptTablesNameIsBroughtUpToDateOrRefusedBeforeTheSwap)
{
    keptTablesOnly();
    quotasAndAPayment();
    quotaLeaves(130000);
    const QString current = backup();
    const struct {
        const char* name;
        QStringList dropped;  // the columns the file's year lacks ("table.column")
        const char* type;     // theirs as the program adds them
        const char* refusal;  // empty: restored with the columns added
    } cases[] = {
        {"change lines without the activity, before the program-budget columns",
         {QStringLiteral("prilogstavke7.PASifra"), QStringLiteral("prilogstavke8.PASifra")}, "varchar(20)", ""},
        {"quotas and appropriations without the program's codes",
         {QStringLiteral("kvote.strPA"), QStringLiteral("kvote.strSP"), QStringLiteral("aproprijacije.strSP")},
         "varchar(20)", ""},
        {"change lines without their month, which no layout of the program lacks",
         {QStringLiteral("prilogstavke8.Mesec")}, "", "tabela prilogstavke8 nema kolonu Mesec"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& d : c.dropped)
            admin.exec(QStringLiteral("alter table Kor1God2024.") + d.section(u'.', 0, 0)
                       + QStringLiteral(" drop column ") + d.section(u'.', 1));
        const QString file = backup();
        // The year on the server is the program's own again.
        restore(current);
        ASSERT_EQ(unmarked(), "");
        ASSERT_EQ(column(QStringLiteral("prilogstavke8"), QStringLiteral("Mesec")), "varchar(2) null");
        std::optional<QString> refused;
        try {
            restore(file);
        } catch (const admin::RestoreFailed& e) {
            refused = e.message();
        }
        if (*c.refusal) {
            ASSERT_TRUE(refused) << "restored";
            EXPECT_TRUE(refused->contains(QString::fromUtf8(c.refusal))) << refused->toStdString();
            EXPECT_TRUE(refused->contains(QStringLiteral("Baza Kor1God2024 je ostala kakva je bila."),
                                          Qt::CaseInsensitive))
                << refused->toStdString();
        } else {
            ASSERT_FALSE(refused) << refused->toStdString();
            for (const QString& d : c.dropped)
                EXPECT_EQ(column(d.section(u'.', 0, 0), d.section(u'.', 1)), std::string(c.type) + " null")
                    << d.toStdString();
        }
        EXPECT_EQ(unmarked(), "") << "every kept table counted";
        quotaLeaves(130000);
        std::vector<schema::SummedYear> summed;
        EXPECT_EQ(schema::KeepTablesEverywhere(admin, 1, &summed), QStringList()) << "nothing left for a start";
        EXPECT_TRUE(summed.empty());
        QFile::remove(file);
    }
}

TEST_F(RestoreOlderLayouts, AStartAddsToAYearOnTheServerTheColumnsItsKeptTablesName)
{
    keptTablesOnly();
    quotasAndAPayment();
    // A year file of that layout put in place as it was, its marks standing.
    for (const char* table : {"prilogstavke7", "prilogstavke8"})
        admin.exec(QStringLiteral("alter table Kor1God2024.") + QLatin1String(table)
                   + QStringLiteral(" drop column PASifra"));
    ASSERT_EQ(unmarked(), "");
    ui::ScriptedPrompter p;
    EXPECT_TRUE(start());
    EXPECT_EQ(p.problems(), "") << "the year is not named summed";
    EXPECT_EQ(column(QStringLiteral("prilogstavke8"), QStringLiteral("PASifra")), "varchar(20) null");
    EXPECT_EQ(column(QStringLiteral("prilogstavke7"), QStringLiteral("PASifra")), "varchar(20) null");
    EXPECT_EQ(unmarked(), "");
    quotaLeaves(130000);
}

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
