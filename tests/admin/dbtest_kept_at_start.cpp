// What a workstation's start does with the tables a year keeps by triggers:
// a start while a restore swaps the year goes on through every one of its
// steps and leaves the year to the restore, which counts it; a year whose
// tables cannot be kept is named with its reason at the start and in the
// administration of firms and years, and counted again there once the
// cause is gone.

#include "RestoreWorld.h"

#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "admin/Backup.h"
#include "admin/FirIGodF.h"
#include "admin/Restore.h"
#include "edition/EditionPolicy.h"
#include "schema/BudgetBalances.h"
#include "schema/DrawnAmounts.h"
#include "schema/KeptTable.h"
#include "shell/SchemaHooks.h"
#include "testutil/StatementKinds.h"
#include "testutil/WidgetApp.h"

#include <QLabel>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

const QString kYear = QStringLiteral("Kor1God2024");

class KeptAtStart : public restoretest::RestoreWorld {
protected:
    void SetUp() override
    {
        RestoreWorld::SetUp();
        if (HasFatalFailure())
            return;
        // The template, for what the start adds to every year after it
        // counts the kept tables (its late columns).
        dbs.create(QStringLiteral("praznagodina"), QStringLiteral("godina.sql"));
        // A payment of 1 000,00 and 250,50 on one budget line, a payment
        // of 400,00 drawing on commitment line 000007/01.
        admin.exec(QStringLiteral("insert into Kor1God2024.priloggla1 (Record, DatumIsplate) values (1, '2024-02-10')"));
        admin.exec(QStringLiteral("insert into Kor1God2024.prilogstavke1 (RecFin, EK, IzF, FK, strProgram_Sifra, "
                                  "PASifra, SP, Iznos) values (1, '423111', '01', '130', '0701', '0001', '', 1000), "
                                  "(1, '423111', '01', '130', '0701', '0001', '', 250.5)"));
        admin.exec(QStringLiteral("insert into Kor1God2024.prilogstavke (RecFin, BrojZahteva, PodRB, EK, Iznos) "
                                  "values (1, '000007', '01', '423211', 400)"));
    }

    bool marked(const schema::KeptTable& kept)
    {
        try {
            return count(QStringLiteral("select count(*) from Kor1God2024.") + kept.name + QStringLiteral(" where ")
                         + kept.markWhere)
                == 1;
        } catch (const db::DbError&) {
            return false;
        }
    }

    /// The kept amounts against what the lines sum: the payments of the
    /// budget line, and of its account and FK (the standard edition's
    /// line), and what is drawn on the commitment line.
    void exact(const std::string& what)
    {
        for (const int level : {0, schema::kBalanceByAccountAndFk})
            EXPECT_EQ(admin
                          .scalar(QStringLiteral("select sum(Iznos) from Kor1God2024.budzetstanje where Vrsta=%1 and "
                                                 "Konto='423111'")
                                      .arg(1 + level))
                          .toDouble(),
                      admin.scalar(QStringLiteral("select sum(Iznos) from Kor1God2024.prilogstavke1")).toDouble())
                << what << ", kept at level " << level;
        EXPECT_EQ(schema::KeptDrawnOnLine(admin, kYear, QStringLiteral("000007"), QStringLiteral("01")),
                  admin.scalar(QStringLiteral("select round(sum(Iznos) * 100) from Kor1God2024.prilogstavke where "
                                              "BrojZahteva='000007' and PodRB='01'"))
                      .toLongLong())
            << what;
    }
};

// While a restore swaps the year (its kept tables taken away, the tables
// moved, the kept tables counted again), workstations start: each start
// goes through every step it has, the late columns of the template after
// the count included, and leaves the year to the restore, which ends with
// the year counted and exact.
TEST_F(KeptAtStart, AStartDuringARestoresSwapGoesOnAndLeavesTheYearToTheRestore)
{
    // The year's kept tables and their sources are all a swap here needs;
    // the other tables would only make each restore slower.
    keptTablesOnly();
    const QString file = backup();

    // A restore on a thread of its own (another workstation), stopped before
    // each of its swap statements in `waiting` that it meets while no start
    // runs, until released: once the start is done, or as soon as the server
    // shows the start waiting for a lock the paused restore holds. The
    // points a restore passes while a start waits are left to the next
    // restore, so each point gets a start of its own and one restore serves
    // every point whose start does not wait.
    struct Paused {
        std::mutex m;
        std::condition_variable cv;
        QList<int> waiting; ///< the points no start has met yet
        int at = -1; ///< the point the restore is stopped before
        bool released = false;
        bool starting = false; ///< a start runs
        bool over = false; ///< the restore ended
        QByteArray statement;
        void release()
        {
            {
                const std::lock_guard hold(m);
                released = true;
            }
            cv.notify_all();
        }
    };
    const auto restore = [&](Paused* p, QList<QByteArray>* swap, std::optional<QString>* failure) {
        admin::BackupRestore r(testutil::serverParams());
        r.replaceExisting = [](const QString&) { return true; };
        r.swapWaitSeconds = 1;
        int n = -1;
        r.onProgress = [&](const admin::RestoreProgress& progress) {
            if (progress.stage == admin::RestoreProgress::Stage::Swapping)
                n = 0;
        };
        r.beforeStatement = [&](const QByteArray& statement) {
            if (n < 0)
                return;
            if (swap)
                *swap << statement;
            if (p) {
                std::unique_lock lock(p->m);
                if (p->waiting.contains(n) && !p->starting) {
                    p->at = n;
                    p->statement = statement.left(100);
                    p->released = false;
                    p->cv.notify_all();
                    p->cv.wait(lock, [&] { return p->released; });
                    p->at = -1;
                }
            }
            ++n;
        };
        try {
            r.restore(file);
        } catch (const admin::RestoreFailed& e) {
            *failure = e.message();
        }
        if (p) {
            const std::lock_guard hold(p->m);
            p->over = true;
            p->cv.notify_all();
        }
    };
    QList<QByteArray> swap;
    std::optional<QString> failure;
    restore(nullptr, &swap, &failure);
    ASSERT_FALSE(failure) << failure->toStdString();
    // From the first statement that takes a kept table's mark away to the
    // last of the count, each kind of statement once (not each trigger, nor
    // each kept table), before the tables move and after.
    const auto firstForget = std::find_if(swap.begin(), swap.end(), [](const QByteArray& s) {
        return s.startsWith("lock tables");
    });
    ASSERT_NE(firstForget, swap.end());
    const QList<int> points = testutil::PointsByKind(swap, static_cast<int>(firstForget - swap.begin()));
    ASSERT_GE(points.size(), 8);

    int starts = 0;
    QList<int> waiting = points;
    while (!waiting.isEmpty()) {
        Paused p;
        p.waiting = waiting;
        std::optional<QString> restoreFailure;
        std::thread restorer(restore, &p, nullptr, &restoreFailure);
        std::string met; // the statements this restore's starts came before
        for (;;) {
            int at = -1;
            QByteArray statement;
            {
                std::unique_lock lock(p.m);
                p.cv.wait(lock, [&] { return (p.at >= 0 && !p.released) || p.over; });
                if (p.over)
                    break;
                at = p.at;
                statement = p.statement;
                p.waiting.removeOne(at);
                waiting.removeOne(at);
                p.starting = true;
            }
            const std::string what = "started before " + std::to_string(at) + ": " + statement.toStdString();
            met += "\n  " + what;
            // (Rebuilt: a column dropped in place keeps its bytes in the rows.)
            admin.exec(
                QStringLiteral("alter table praznagodina.hr_sp_rekap drop column if exists Korisnik, algorithm=copy"));
            QString startFailure;
            bool started = false;
            {
                // The start may wait for what the paused restore holds: then the
                // restore goes on.
                std::atomic<bool> startDone{false};
                std::thread watcher([&] {
                    db::Connection watch;
                    testutil::connectAdmin(watch);
                    while (!startDone && !testutil::SomeoneWaitsForALock(watch))
                        // The server refreshes its list of transactions only
                        // for a reader that left it alone a tenth of a second.
                        std::this_thread::sleep_for(std::chrono::milliseconds(150));
                    p.release();
                });
                ui::ScriptedPrompter prompter;
                started = start(&startFailure);
                EXPECT_EQ(prompter.problems(), "") << what;
                startDone = true;
                watcher.join();
            }
            {
                // At once: a restore that went on meanwhile stops at its next
                // point only after this.
                const std::lock_guard hold(p.m);
                p.starting = false;
                p.released = true;
            }
            p.cv.notify_all();
            EXPECT_TRUE(started) << what << ": " << startFailure.toStdString();
            starts += started;
            EXPECT_EQ(count(QStringLiteral("select count(*) from information_schema.columns where "
                                           "table_schema='praznagodina' and table_name='hr_sp_rekap' and "
                                           "column_name='Korisnik'")),
                      1)
                << what << ": the steps after the count ran";
        }
        restorer.join();
        if (met.empty()) {
            ADD_FAILURE() << "the restore never came to statement " << waiting.first();
            break;
        }
        // The restore, whatever the starts before its statements did, ends
        // with the year counted and exact.
        const std::string what = "the restore with starts" + met;
        EXPECT_FALSE(restoreFailure) << what << ": " << restoreFailure.value_or(QString()).toStdString();
        for (const schema::KeptTable* k : schema::KeptTables())
            EXPECT_TRUE(marked(*k)) << what << ": " << k->name.toStdString();
        exact(what);
    }
    EXPECT_EQ(starts, points.size());
}

// A year whose budget lines' codes were widened by hand cannot keep its
// balances: the start says which year and why, and so does the
// administration of firms and years, which counts the year again once the
// column is as the program keeps it.
TEST_F(KeptAtStart, AYearThatCannotBeKeptIsNamedAndCountedAgainOnceTheCauseIsGone)
{
    ASSERT_TRUE(marked(schema::BudgetBalancesTable()));
    admin.exec(QStringLiteral("alter table Kor1God2024.prilogstavke1 modify SP varchar(8) DEFAULT NULL"));
    const QString why = QStringLiteral("Godina kor1god2024 ne može da vodi tabelu budzetstanje: kolona "
                                       "prilogstavke1.SP je varchar(8) latin1_swedish_ci, a program je vodi kao "
                                       "varchar(6) latin1_swedish_ci");
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_TRUE(start());
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_TRUE(p.prompts[0].text.contains(why)) << p.prompts[0].text.toStdString();
        EXPECT_TRUE(p.prompts[0].text.contains(QStringLiteral("sabira"))) << p.prompts[0].text.toStdString();
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_FALSE(marked(schema::BudgetBalancesTable()));
    EXPECT_TRUE(marked(schema::DrawnAmountsTable())) << "what the year can keep, it keeps";

    podacitest::Workstation& station = login(1, QStringLiteral("admin"), QStringLiteral("Ana Admin"));
    station.session.IsAdministrator = true;
    ASSERT_TRUE(station->ConnectServer(QStringLiteral("root"), settings->serverName()));
    ui::ScriptedPrompter p;
    admin::TFirIGodF form(*station);
    form.countKeptTables();
    EXPECT_FALSE(form.SummedYearsNote->isHidden());
    EXPECT_TRUE(form.SummedYearsNote->text().contains(why)) << form.SummedYearsNote->text().toStdString();

    admin.exec(QStringLiteral("alter table Kor1God2024.prilogstavke1 modify SP varchar(6) DEFAULT NULL"));
    form.countKeptTables();
    EXPECT_TRUE(form.SummedYearsNote->isHidden());
    EXPECT_TRUE(marked(schema::BudgetBalancesTable()));
    exact("counted again");
    EXPECT_EQ(p.problems(), "");
    EXPECT_TRUE(start()) << "the next start has nothing to say";
}

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
