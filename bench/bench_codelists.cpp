// Opening the partner list `MyImeFirme` and the read-only payee cursor
// `SviPrimaoci` over a firm-year with 100,000 partners (and 20,000 rows of
// other lists in the same table), as the data module opens them: the list's
// condition and order run in the server, the dataset reads the rows and
// computes `KomNaz`. Beside each, a bare SELECT of the same rows on the
// same connection.

#include "BenchDb.h"

#include "codelists/CodeLists.h"
#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPartners = 100000;
constexpr int kOthers = 20000;

struct Env {
    bench::World world;
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci;

    Env()
    {
        world.create(QStringLiteral("konfiguracija"), QStringLiteral("konfiguracija.sql"));
        world.create(QStringLiteral("Kor1God2024"), QStringLiteral("godina.sql"));
        world.admin().exec(QStringLiteral(
                               "insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv, Grad,"
                               " PTTBroj, PIB, ZiroRacun, Drzava)"
                               " select 'komitent', concat(lpad(seq, 4, '0'), 'D'), seq, 'D',"
                               " concat('Partner ', seq), 'Čačak', '32000', lpad(seq, 9, '1'),"
                               " '840-0000001234567-89', '01D' from seq_1_to_")
                           + QString::number(kPartners));
        world.admin().exec(QStringLiteral(
                               "insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv)"
                               " select 'Opstine', lpad(seq, 3, '0'), seq, concat('Opstina ', seq)"
                               " from seq_1_to_")
                           + QString::number(kOthers));
        world.admin().exec(QStringLiteral("analyze table Kor1God2024.zaposleni"));

        session.UserId = 1;
        session.UserName = QStringLiteral("bench");
        session.UserFullName = QStringLiteral("Bench");
        session.ActiveFirmNumber = 1;
        session.ActiveYear = 2024;
        session.ServerName = world.settings().serverName();
        podaci = std::make_unique<shell::TPodaciF>(session, world.settings());
        if (!podaci->ConnectConfig(QStringLiteral("root"), session.ServerName)
            || !podaci->ConnectFirmYear(QStringLiteral("gost"), session.ServerName, QStringLiteral("Kor1God2024"))) {
            std::fprintf(stderr, "cannot connect the data module\n");
            std::exit(2);
        }
        codelists::CreateCodeListDatasets(*podaci);
    }

    ~Env() { podaci.reset(); }
};

Env* env = nullptr;

void openList(benchmark::State& state, const QString& name)
{
    db::Dataset* ds = env->podaci->dataset(name);
    for (auto _ : state) {
        ds->close();
        codelists::OpenCodeList(*env->podaci, name);
        benchmark::DoNotOptimize(ds->recordCount());
    }
    state.counters["rows"] = ds->recordCount();
    ds->close();
    env->podaci->budzet.commit();
}

void bareSelect(benchmark::State& state, const QString& sql)
{
    bench::bareSelect(state, env->podaci->budzet, sql);
}

void BM_OpenMyImeFirme(benchmark::State& state)
{
    openList(state, QStringLiteral("MyImeFirme"));
}
BENCHMARK(BM_OpenMyImeFirme)->Unit(benchmark::kMillisecond);

void BM_BareSelectMyImeFirme(benchmark::State& state)
{
    bareSelect(state, QStringLiteral("select * from zaposleni where Status='komitent' order by sifra, naziv"));
}
BENCHMARK(BM_BareSelectMyImeFirme)->Unit(benchmark::kMillisecond);

void BM_OpenSviPrimaoci(benchmark::State& state)
{
    openList(state, QStringLiteral("SviPrimaoci"));
}
BENCHMARK(BM_OpenSviPrimaoci)->Unit(benchmark::kMillisecond);

void BM_BareSelectSviPrimaoci(benchmark::State& state)
{
    bareSelect(state, QStringLiteral("select * from zaposleni"));
}
BENCHMARK(BM_BareSelectSviPrimaoci)->Unit(benchmark::kMillisecond);

void BM_OpenOpstineLookUp(benchmark::State& state)
{
    // A lookup twin on the same table: only its own rows come over.
    db::Dataset* ds = env->podaci->dataset(QStringLiteral("Opstine_LookUp"));
    for (auto _ : state) {
        ds->close();
        ds->open();
        benchmark::DoNotOptimize(ds->recordCount());
    }
    state.counters["rows"] = ds->recordCount();
    ds->close();
    env->podaci->budzet.commit();
}
BENCHMARK(BM_OpenOpstineLookUp)->Unit(benchmark::kMillisecond);

void BM_BareSelectOpstineLookUp(benchmark::State& state)
{
    bareSelect(state, QStringLiteral("select * from zaposleni where Status='Opstine'"));
}
BENCHMARK(BM_BareSelectOpstineLookUp)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
