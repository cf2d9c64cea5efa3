// Two workstations adding 1,000 partners each at the same time, beside one
// workstation adding 2,000: what the series' lock (held from the check of a
// new row's code until its commit) costs when two programs number one list.
// Each workstation is a process of its own (fork), with its own data module
// and connections, saving rows as the list's editor does (PostWithRecovery).
// BRENVIK_BENCH_ROWS=N: N partners in all (BenchMain.h's sizes).

#include "BenchDb.h"
#include "QuietPrompter.h"

#include "codelists/CodeLists.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

using Quiet = bench::QuietPrompter;

struct Env {
    bench::World world;

    Env()
    {
        bench::createFirmYear(world, {});
    }
};

Env* env = nullptr;

/// One workstation: adds `rows` partners and ends its process; never returns.
[[noreturn]] void workstation(int rows, int id)
{
    Quiet quiet;
    ui::installPrompter(&quiet);
    shell::Session session;
    session.UserId = id;
    session.UserName = QStringLiteral("bench%1").arg(id);
    session.UserFullName = session.UserName;
    session.ActiveFirmNumber = 1;
    session.ActiveYear = 2024;
    session.ServerName = env->world.settings().serverName();
    int failed = 0;
    {
        shell::TPodaciF podaci(session, env->world.settings());
        if (!podaci.ConnectConfig(QStringLiteral("root"), session.ServerName)
            || !podaci.ConnectFirmYear(QStringLiteral("gost"), session.ServerName, QStringLiteral("Kor1God2024"))
            || !podaci.OpenSessionTables())
            ::_exit(2);
        codelists::CreateCodeListDatasets(podaci);
        db::Dataset& partners = codelists::OpenCodeList(podaci, QStringLiteral("MyImeFirme"));
        for (int i = 0; i < rows; ++i) {
            partners.insert();
            partners.field(QStringLiteral("Naziv")).setValue(QStringLiteral("Partner %1-%2").arg(id).arg(i));
            if (!shell::PostWithRecovery(partners)) {
                ++failed;
                partners.cancel();
            }
        }
    }
    ::_exit(failed == 0 ? 0 : 1);
}

/// `stations` workstations adding `rows` partners each, all at once.
void addPartners(benchmark::State& state, int stations, int rows)
{
    for (auto _ : state) {
        state.PauseTiming();
        env->world.admin().exec(QStringLiteral("delete from Kor1God2024.zaposleni"));
        env->world.admin().exec(QStringLiteral("delete from konfiguracija.refreshTable"));
        state.ResumeTiming();
        std::vector<pid_t> children;
        for (int s = 1; s <= stations; ++s) {
            const pid_t pid = ::fork();
            if (pid == 0)
                workstation(rows, s);
            children.push_back(pid);
        }
        for (const pid_t pid : children) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                state.SkipWithError("a workstation failed");
        }
    }
    const db::ResultSet codes = env->world.admin().query(QStringLiteral(
        "select count(*), count(distinct Sifra) from Kor1God2024.zaposleni where Status='komitent'"));
    state.counters["rows"] = codes.rows.at(0).at(0).toDouble();
    state.counters["codes"] = codes.rows.at(0).at(1).toDouble();
}

void BM_OneWorkstationAdds2000Partners(benchmark::State& state)
{
    addPartners(state, 1, static_cast<int>(bench::sizes({2000}).front()));
}
BENCHMARK(BM_OneWorkstationAdds2000Partners)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_TwoWorkstationsAdd1000PartnersEach(benchmark::State& state)
{
    addPartners(state, 2, static_cast<int>(bench::sizes({2000}).front() / 2));
}
BENCHMARK(BM_TwoWorkstationsAdd1000PartnersEach)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
