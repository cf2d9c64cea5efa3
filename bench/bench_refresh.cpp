// RefreshIfChanged against a small and a large note table. The look-ups read
// one row each through the indexes of refreshTable, so the time should not
// grow with the number of notes; the old way (every note of the dataset,
// in time order, the last one taken) is measured beside it.

#include "BenchDb.h"

#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Env {
    bench::World world;
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci;
    db::TableDataset* list = nullptr;
    qint64 filled = -1;

    Env()
    {
        bench::createFirmYear(world, {});
        world.admin().exec(QStringLiteral(
            "insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv)"
            " select 'komitent', lpad(seq, 4, '0'), seq, concat('Partner ', seq) from seq_1_to_200"));
        session.UserId = 99; // a user with no notes among the filler
        session.UserName = QStringLiteral("bench");
        podaci = std::make_unique<shell::TPodaciF>(session, world.settings());
        podaci->ConnectConfig(QStringLiteral("root"), world.settings().serverName());
        podaci->ConnectFirmYear(QStringLiteral("root"), world.settings().serverName(), QStringLiteral("Kor1God2024"));
        list = &podaci->createDataset<db::TableDataset>(podaci->budzet, QStringLiteral("MyImeFirme"), QStringLiteral("zaposleni"));
    }

    ~Env()
    {
        podaci.reset(); // end the sessions before the databases go
    }

    /// `n` notes of 97 datasets and 20 users, a third of them refresh
    /// notes, one second apart; then the bench user's view is opened after
    /// all of them, so that each call finds it current (both look-ups run,
    /// nothing is refreshed).
    void fill(qint64 n)
    {
        if (filled == n)
            return;
        list->close();
        // The module's catalogue session holds the table's metadata lock in
        // its open read transaction; TRUNCATE would wait for it.
        podaci->konfig.commit();
        db::Connection& a = world.admin();
        a.exec(QStringLiteral("truncate table konfiguracija.refreshTable"));
        a.exec(QStringLiteral(
                   "insert into konfiguracija.refreshTable (tableName, tableOpis, filter, userSifra, user, vreme,"
                   " vrsta, tip, sifra, rec, opis, curUser)"
                   " select 'zaposleni', if(seq % 97 = 0, 'MyImeFirme', concat('Ds', seq % 97)), '',"
                   " cast(seq % 20 + 1 as char), concat('user', seq % 20 + 1),"
                   " timestamp '2024-01-01 00:00:00' + interval seq second, if(seq % 3 = 0, 2, 1),"
                   " if(seq % 3 = 0, '', 'insert'), '', 0, '', 0 from seq_1_to_")
               + QString::number(n));
        a.exec(QStringLiteral("analyze table konfiguracija.refreshTable"));
        podaci->clock = [] { return QDateTime(QDate(2030, 1, 1), QTime(0, 0)); };
        podaci->OpenTableChecked(*list, QStringLiteral("Status='komitent'"));
        filled = n;
    }
};

Env* env = nullptr;

void BM_RefreshIfChanged(benchmark::State& state)
{
    env->fill(state.range(0));
    for (auto _ : state)
        env->podaci->RefreshIfChanged(*env->list);
    state.counters["notes"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_RefreshIfChanged)->ArgsProduct({bench::sizes({1000, 1000000})})->Unit(benchmark::kMicrosecond);

// The look-ups as they were: all notes of the dataset in time order, the
// last one taken.
void BM_ReadAllNotesOfTheDataset(benchmark::State& state)
{
    env->fill(state.range(0));
    db::Connection& k = env->podaci->konfig;
    for (auto _ : state) {
        const db::ResultSet c = k.query(QStringLiteral(
            "select usersifra, vreme, curuser from refreshTable where tableOpis='MyImeFirme' and vrsta=1 order by vreme"));
        const db::ResultSet r = k.query(QStringLiteral(
            "select vreme from refreshTable where tableOpis='MyImeFirme' and vrsta=2 and usersifra='99' order by vreme"));
        benchmark::DoNotOptimize(c.rows.size() + r.rows.size());
    }
    state.counters["notes"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ReadAllNotesOfTheDataset)->ArgsProduct({bench::sizes({1000, 1000000})})->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
