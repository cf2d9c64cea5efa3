// The schema upgrade at start-up when the catalogue is already at the
// program's version, with 50 firm-year databases listed. The dispatcher reads
// the version once and decides that no step is due without looking at a
// single firm-year database, so the time and the number of statements must
// not grow with the number of databases. The counter "statements" is the
// number of statements one start sends. Every database it lists is its own
// (bench::World refuses a server that holds others) and goes at the end.

#include "BenchDb.h"

#include "edition/EditionPolicy.h"
#include "platform/core/Version.h"
#include "platform/db/Connection.h"
#include "schema/Upgrade.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>



namespace {

struct Env {
    bench::World world;
    db::Connection mysql{QStringLiteral("MySql")};

    explicit Env(int firmYears)
    {
        world.create(QStringLiteral("konfiguracija"), QStringLiteral("konfiguracija.sql"));
        world.create(QStringLiteral("praznagodina"), QStringLiteral("godina.sql"));
        db::Connection& a = world.admin();
        a.exec(QStringLiteral("use konfiguracija"));
        a.exec(QStringLiteral("delete from godine"));
        a.exec(QStringLiteral("delete from kor"));
        for (int i = 1; i <= firmYears; ++i) {
            a.exec(QStringLiteral("insert into kor (Record, Broj) values (%1, %1)").arg(i));
            a.exec(QStringLiteral("insert into godine (Godina, Rec_Fir) values (2024, %1)").arg(i));
            // Empty: a start with nothing due must not look into them.
            world.createEmpty(QStringLiteral("kor%1god2024").arg(i));
        }
        const int v = core::VersionNumber(core::FileVersionText());
        a.exec(QStringLiteral("update konfiguracija.opcije set pb_ver1=%1,pb_ver2=%2,pb_ver3=%3,pb_ver4=%4")
                   .arg(v / 1000)
                   .arg(v / 100 % 10)
                   .arg(v / 10 % 10)
                   .arg(v % 10));

        mysql.setParams(bench::serverParams(QStringLiteral("mysql")));
        mysql.connect();
    }

    ~Env() { mysql.disconnect(); }
};

Env* env = nullptr; // made by main() before the benchmarks run

void BM_UpgradeNothingDue(benchmark::State& state)
{
    quint64 statements = 0;
    const edition::Policy policy(core::Edition::ProgramBudget);
    for (auto _ : state) {
        const quint64 before = env->mysql.statementCount();
        const bool accepted = schema::UpgradeDatabase(env->mysql, policy);
        statements = env->mysql.statementCount() - before;
        if (!accepted) {
            state.SkipWithError("the upgrade refused the database");
            break;
        }
    }
    state.counters["statements"] = static_cast<double>(statements);
}

} // namespace

BENCHMARK(BM_UpgradeNothingDue)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env, 50);
}
