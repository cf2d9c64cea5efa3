// The next request number in a year of many requests: 100,000 payment
// requests by default (BRENVIK_BENCH_ROWS changes the count), half of them of
// the series "1" and half of the series "2". `BM_NextRequestNumber` asks
// the program for the next number of series "2" as a new request does
// (`requests::RequestNumber::next`); `BM_WholeSeriesMaximum` sends the
// statement that read the whole series before the numbers had an index;
// `BM_IndexYardstick` is what a DBA would write for the same answer: the
// highest number of the series' range, read from the index of the numbers.

#include "BenchDb.h"

#include "platform/db/Dataset.h"
#include "requests/data/RequestNumbers.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// What a DBA writes for the next number of series "2", knowing the numbers have six or seven digits: the highest
// of the series' ranges, read backwards from the numbers' index.
const QString kIndexYardstick = QStringLiteral("select BrojZahtevaBroj+1 from priloggla1"
                                               " where BrojZahtevaBroj between 200000 and 299999"
                                               " or BrojZahtevaBroj between 2000000 and 2999999"
                                               " order by BrojZahtevaBroj desc limit 1");
// The statement of the program before the numbers had an index: the whole series read.
const QString kWholeSeries = QStringLiteral("select max(cast(T.brojzahteva as signed))+1 from priloggla1 T"
                                            " where (T.BrojZahteva like '2%')");

struct Env {
    bench::World world;
    std::unique_ptr<db::Connection> budzet;
    std::unique_ptr<db::TableDataset> headers;
    std::unique_ptr<bench::RawClient> raw;
    qint64 requests = bench::benchRows(100000);

    Env()
    {
        world.create(QStringLiteral("Kor1God2024"), QStringLiteral("godina.sql"));
        db::Connection& a = world.admin();
        const qint64 half = requests / 2;
        // Numbers of six digits and more, as the series grow past 99,999.
        a.exec(QStringLiteral("insert into Kor1God2024.priloggla1 (BrojNaloga, BrojZahteva, DatumIsplate, SifraKomitenta)"
                              " select n, n, '2024-03-01', 'P1' from (select 100000 + seq as n from seq_1_to_%1"
                              " union all select 200000 + seq from seq_1_to_%1) s")
                   .arg(std::min<qint64>(half, 99999)));
        if (half > 99999)
            a.exec(QStringLiteral("insert into Kor1God2024.priloggla1 (BrojNaloga, BrojZahteva, DatumIsplate, SifraKomitenta)"
                                  " select n, n, '2024-03-01', 'P1' from (select 1000000 + seq as n from seq_1_to_%1"
                                  " union all select 2000000 + seq from seq_1_to_%1) s")
                       .arg(half - 99999));
        a.exec(QStringLiteral("analyze table Kor1God2024.priloggla1"));
        budzet = std::make_unique<db::Connection>();
        budzet->setParams(bench::serverParams(QStringLiteral("Kor1God2024")));
        budzet->connect();
        headers = std::make_unique<db::TableDataset>(*budzet, QStringLiteral("MyPrilogGla1"),
                                                     QStringLiteral("priloggla1"));
        raw = std::make_unique<bench::RawClient>(QStringLiteral("Kor1God2024"));
        // The yardstick answers what the program answers, or its time says nothing.
        const qint64 program = requests::RequestNumber::next(*headers, QStringLiteral("2"));
        const QList<QStringList> yard = raw->rows(kIndexYardstick);
        const QList<QStringList> before = raw->rows(kWholeSeries);
        if (yard.size() != 1 || yard[0].value(0).toLongLong() != program || before.size() != 1
            || before[0].value(0).toLongLong() != program) {
            std::fprintf(stderr, "the yardsticks do not return the program's next number %lld\n",
                         static_cast<long long>(program));
            std::exit(2);
        }
    }
};

Env* env = nullptr;

void BM_NextRequestNumber(benchmark::State& state)
{
    qint64 n = 0;
    const double read = bench::rowsRead(*env->budzet, [&] {
        n = requests::RequestNumber::next(*env->headers, QStringLiteral("2"));
    });
    for (auto _ : state) {
        n = requests::RequestNumber::next(*env->headers, QStringLiteral("2"));
        benchmark::DoNotOptimize(n);
    }
    state.counters["number"] = static_cast<double>(n);
    state.counters["rows_read"] = read;
}
BENCHMARK(BM_NextRequestNumber)->Unit(benchmark::kMicrosecond);

void BM_ProgramStatementRaw(benchmark::State& state)
{
    // The program's statement through the raw client: the server's part of BM_NextRequestNumber.
    bench::bareSelect(state, *env->raw,
                      QStringLiteral("select ") + requests::RequestNumber::nextColumn(QStringLiteral("priloggla1"),
                                                                                      QStringLiteral("2")));
}
BENCHMARK(BM_ProgramStatementRaw)->Unit(benchmark::kMicrosecond);

void BM_WholeSeriesMaximum(benchmark::State& state)
{
    bench::bareSelect(state, *env->raw, kWholeSeries);
}
BENCHMARK(BM_WholeSeriesMaximum)->Unit(benchmark::kMicrosecond);

void BM_IndexYardstick(benchmark::State& state)
{
    bench::bareSelect(state, *env->raw, kIndexYardstick);
}
BENCHMARK(BM_IndexYardstick)->Unit(benchmark::kMicrosecond);

void BM_ProgramBesideYardstick(benchmark::State& state)
{
    // The program's number and the yardstick's in turn, each timed apart: on a shared machine both meet the same
    // load, so their medians compare fairly. The benchmark's own time is the pair.
    std::vector<double> program, yardstick;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(requests::RequestNumber::next(*env->headers, QStringLiteral("2")));
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(env->raw->select(kIndexYardstick));
        const auto t2 = std::chrono::steady_clock::now();
        program.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        yardstick.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double p = median(program), y = median(yardstick);
    state.counters["program_us"] = p;
    state.counters["yardstick_us"] = y;
    state.counters["ratio"] = p / y;
}
BENCHMARK(BM_ProgramBesideYardstick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
