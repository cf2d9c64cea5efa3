// A restore of a year another workstation works in, or holds a table of,
// is refused and leaves the year as it was: asked before the file's first
// statement of the year runs, and at the swap before any mark of the
// year's kept tables is taken away.

#include "RestoreWorld.h"

#include "testutil/KeptRows.h"

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using restoretest::kYear;
using RestoreYearInUse = restoretest::RestoreWorld;

TEST_F(RestoreYearInUse, ARestoreOfAYearInUseIsRefusedBeforeTheFileRunsAndLeavesEveryMarkStanding)
{
    keptTablesOnly();
    quotasAndAPayment();
    const QString file = backup();
    admin.exec(QStringLiteral("insert into Kor1God2024.prilogstavke1 (RecFin, EK, IzF, FK, strProgram_Sifra, Iznos) "
                              "values (1, '423111', '01', '130', '0701', 200)"));
    const qint64 lines = count(QStringLiteral("select count(*) from Kor1God2024.prilogstavke1"));
    const qint64 triggers =
        count(QStringLiteral("select count(*) from information_schema.triggers where trigger_schema='kor1god2024'"));
    int created = 0; // the file's tables made by the restore
    const auto tally = [&](admin::BackupRestore& r) {
        r.beforeStatement = [&](const QByteArray& statement) {
            if (statement.startsWith("CREATE TABLE"))
                ++created;
        };
    };
    const auto refused = [&](const std::string& what) {
        SCOPED_TRACE(what);
        try {
            restore(file, tally);
            ADD_FAILURE() << "restored";
        } catch (const admin::RestoreFailed& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Godinu Kor1God2024 trenutno koristi druga radna stanica"),
                                             Qt::CaseInsensitive))
                << e.what();
            EXPECT_FALSE(e.message().contains(QStringLiteral("ponovo prebrojati"))) << e.what();
        }
        EXPECT_EQ(unmarked(), "") << "a refused restore takes no mark away";
        EXPECT_EQ(count(QStringLiteral("select count(*) from information_schema.triggers where "
                                       "trigger_schema='kor1god2024'")),
                  triggers);
        EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.prilogstavke1")), lines);
    };

    // A workstation in the year: asked before the file's first table is made.
    {
        db::Connection other;
        other.setParams(testutil::serverParams(kYear));
        other.setAutoCommit(true);
        other.connect();
        refused("a workstation in the year");
        EXPECT_EQ(created, 0);
    }
    // A workstation elsewhere holding a header of the year in its open
    // unit (a table only the budget lines' balances are kept over): the
    // swap's one lock of every kept table's tables is not granted.
    {
        db::Connection other;
        other.setParams(testutil::serverParams());
        other.setAutoCommit(false);
        other.connect();
        other.query(QStringLiteral("select * from Kor1God2024.priloggla1"));
        refused("a header held elsewhere");
    }
    EXPECT_EQ(testutil::KeptRowsUnlikeCount(admin, kYear).toStdString(), "");
    // Gone, the same restore goes through; the program's own workstation
    // in the year counts as none.
    quotaLeaves(110000);
    restore(file);
    EXPECT_EQ(unmarked(), "");
    quotaLeaves(130000);
}

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
