// Opening a filtered dataset over a year with 100,000 partner-table rows:
// the filter runs in the server (its text comparisons as code page 1250
// Serbian Latin), the dataset reads the rows it gets. Beside it, a bare
// SELECT of the same rows through the client library itself.
// BRENVIK_BENCH_ROWS changes the number of rows (100,000 by default). The
// datasets know the sort keys of the year (`NazivKljuc` and the others), as
// the program's data module makes them know.

#include "BenchDb.h"

#include "platform/db/Dataset.h"
#include "schema/YearIndexes.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Env {
    bench::World world;
    db::Connection conn;
    std::unique_ptr<bench::RawClient> raw;

    Env()
    {
        const qint64 rows = bench::benchRows(100000);
        schema::RegisterYearSortKeys();
        world.create(QStringLiteral("Kor1God2024"), QStringLiteral("godina.sql"));
        // One row in five is a partner; the rest are other lists' rows.
        world.admin().exec(QStringLiteral(
                               "insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv, Grad, PIB, ZiroRacun)"
                               " select if(seq % 5 = 0, 'komitent', 'autor'), lpad(seq, 6, '0'), seq,"
                               " concat('Partner ', seq), 'Čačak', lpad(seq, 9, '1'), '840-0000001234567-89'"
                               " from seq_1_to_")
                           + QString::number(rows));
        world.admin().exec(QStringLiteral("analyze table Kor1God2024.zaposleni"));
        conn.setParams(bench::serverParams(QStringLiteral("Kor1God2024")));
        conn.connect();
        raw = std::make_unique<bench::RawClient>(QStringLiteral("Kor1God2024"));
    }

    ~Env() { conn.disconnect(); }
};

Env* env = nullptr;

void openDataset(benchmark::State& state, const QString& filter)
{
    db::TableDataset ds(env->conn, QStringLiteral("MyImeFirme"), QStringLiteral("zaposleni"));
    ds.setFilter(filter);
    for (auto _ : state) {
        ds.close();
        ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
    }
    state.counters["rows"] = ds.recordCount();
    env->conn.commit();
}

void bareSelect(benchmark::State& state, const QString& sql)
{
    bench::bareSelect(state, *env->raw, sql);
}

void BM_DatasetFilteredPartners(benchmark::State& state)
{
    openDataset(state, QStringLiteral("Status='komitent'"));
}
BENCHMARK(BM_DatasetFilteredPartners)->Unit(benchmark::kMillisecond);

void BM_BareSelectPartners(benchmark::State& state)
{
    bareSelect(state, QStringLiteral("select * from zaposleni where Status='komitent'"));
}
BENCHMARK(BM_BareSelectPartners)->Unit(benchmark::kMillisecond);

void BM_DatasetSearchPartners(benchmark::State& state)
{
    // A code-list search: the list's condition and a typed beginning of a name.
    openDataset(state, QStringLiteral("Status='komitent' and (Naziv like 'partner 12*')"));
}
BENCHMARK(BM_DatasetSearchPartners)->Unit(benchmark::kMillisecond);

void BM_BareSelectSearchPartners(benchmark::State& state)
{
    bareSelect(state, QStringLiteral("select * from zaposleni where Status='komitent' and Naziv like 'partner 12%'"));
}
BENCHMARK(BM_BareSelectSearchPartners)->Unit(benchmark::kMillisecond);

void BM_DatasetAllRows(benchmark::State& state)
{
    openDataset(state, QString());
}
BENCHMARK(BM_DatasetAllRows)->Unit(benchmark::kMillisecond);

void BM_BareSelectAllRows(benchmark::State& state)
{
    bareSelect(state, QStringLiteral("select * from zaposleni"));
}
BENCHMARK(BM_BareSelectAllRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
