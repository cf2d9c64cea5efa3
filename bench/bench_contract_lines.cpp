// Contract calculations: 1,000 and 10,000 lines saved through the line
// dataset (each calculated and stored with its header's totals in one
// transaction), beside bare inserts of the same rows; and the first screen
// of a year with 100,000 calculations (BRENVIK_BENCH_ROWS), whose flags come
// with the rows, also with the current calculation's lines.

#include "BenchDb.h"
#include "Workstation.h"

#include "contracts/ContractDatasets.h"
#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

struct Env {
    bench::World world;

    Env()
    {
        bench::createFirmYear(world, {});
        world.admin().exec(QStringLiteral(
            "insert into Kor1God2024.sifrarnici (Sifrarnik, Konstante, AutoriPD, AutoriPIO, Porodiljsko, "
            "KorektivniFaktor, blnMV) values ('Konstante','autor',10,25,10,20,1)"));
    }
};

Env* env = nullptr;

void emptyCalculations()
{
    bench::clearYearTables(env->world, {"ugovoristavke", "ugovorigl"});
}

void BM_SaveCalculatedLinesWithTotals(benchmark::State& state)
{
    bench::Workstation station(env->world);
    station.session.ContractKind = QStringLiteral("delo");
    const std::unique_ptr<shell::TPodaciF>& podaci = station.podaci;
    contracts::CreateContractDatasets(*podaci, core::Edition::ProgramBudget);
    db::Dataset& h = *podaci->dataset(QStringLiteral("UgovoriGlTable"));
    db::Dataset& s = *podaci->dataset(QStringLiteral("UgovoriStavkeTable"));
    const auto lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        emptyCalculations();
        h.open();
        h.insert();
        h.field(QStringLiteral("VrstaObracuna")).setValue(QStringLiteral("normirani"));
        h.post();
        s.open();
        state.ResumeTiming();
        for (int i = 0; i < lines; ++i) {
            s.insert();
            s.field(QStringLiteral("Iznos")).setValue(50000 + i);
            s.field(QStringLiteral("Vrstaisplate")).setValue(QStringLiteral("u neto iznosu bez doprinosa za PIO"));
            s.post();
        }
    }
    // Seconds per line (shown as "m" for milliseconds, "u" for microseconds).
    state.counters["per_line"] = benchmark::Counter(lines, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SaveCalculatedLinesWithTotals)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->ArgsProduct({bench::sizes({1000, 10000})});

/// The yardstick: the same rows inserted one by one, each committed, and
/// the header's totals summed once at the end.
void BM_BareLineInserts(benchmark::State& state)
{
    db::Connection& c = env->world.admin();
    const auto lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        emptyCalculations();
        c.exec(QStringLiteral("insert into Kor1God2024.ugovorigl (BrojObracuna, VrstaUgovora) values (1,'delo')"));
        const QString header = QString::number(c.lastInsertId());
        state.ResumeTiming();
        for (int i = 0; i < lines; ++i)
            c.exec(QStringLiteral("insert into Kor1God2024.ugovoristavke (RecGla, BrojDokumenta, Iznos, Bruto, Neto) "
                                  "values (%1, %2, %3, %3, %3)")
                       .arg(header)
                       .arg(i + 1)
                       .arg(50000 + i));
        c.exec(QStringLiteral("update Kor1God2024.ugovorigl set Bruto=(select sum(Bruto) from "
                              "Kor1God2024.ugovoristavke where RecGla=%1) where record=%1")
                   .arg(header));
    }
    // Seconds per line (shown as "m" for milliseconds, "u" for microseconds).
    state.counters["per_line"] = benchmark::Counter(lines, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareLineInserts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
    ->ArgsProduct({bench::sizes({1000, 10000})});

/// BRENVIK_BENCH_ROWS calculations, 100,000 unless told.
void fillYear()
{
    db::Connection& c = env->world.admin();
    // Emptied by truncation: rows deleted just before would lie in the
    // tables until the server purges them, and every read in the key's
    // order would step over them (tens of milliseconds, the program's
    // statements and the yardsticks alike).
    c.exec(QStringLiteral("truncate table Kor1God2024.ugovoristavke"));
    c.exec(QStringLiteral("truncate table Kor1God2024.ugovorigl"));
    c.exec(QStringLiteral("insert into Kor1God2024.ugovorigl (BrojObracuna, VrstaUgovora, RecFin, RecFin2, RecFin3) "
                          "select seq, 'autor', seq % 2, 0, seq % 3 = 0 from seq_1_to_")
           + QString::number(bench::benchRows(100000)));
    c.exec(QStringLiteral("analyze table Kor1God2024.ugovorigl"));
}

void BM_FirstScreenOf100000Calculations(benchmark::State& state)
{
    fillYear();
    shell::Session session;
    auto podaci = bench::dataModule(env->world, session);
    contracts::CreateContractDatasets(*podaci, core::Edition::ProgramBudget);
    db::Dataset& h = *podaci->dataset(QStringLiteral("UgovoriGlTable"));
    h.setFilter(QStringLiteral("VrstaUgovora='autor'"));
    for (auto _ : state)
        bench::openFirstScreen(h, QStringLiteral("srav"));
}
BENCHMARK(BM_FirstScreenOf100000Calculations)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The yardsticks of the first screen: a bare SELECT through the client library.
void bareFirstScreen(benchmark::State& state, const QString& sql)
{
    fillYear();
    bench::RawClient client(QStringLiteral("Kor1God2024"));
    for (auto _ : state)
        client.select(sql);
}

void BM_FirstScreenOf100000CalculationsBare(benchmark::State& state)
{
    bareFirstScreen(state, QStringLiteral("select * from ugovorigl where VrstaUgovora='autor' limit 50"));
}
BENCHMARK(BM_FirstScreenOf100000CalculationsBare)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstScreenOf100000CalculationsBareInOrder(benchmark::State& state)
{
    // The list's screen in the list's order (its key), as many rows.
    bareFirstScreen(state,
                    QStringLiteral("select * from ugovorigl where VrstaUgovora='autor' order by Record limit 100"));
}
BENCHMARK(BM_FirstScreenOf100000CalculationsBareInOrder)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The year above with three lines per calculation (300,000 lines).
void fillYearWithLines()
{
    fillYear();
    env->world.admin().exec(QStringLiteral(
        "insert into Kor1God2024.ugovoristavke (RecGla, BrojDokumenta, BrojObracuna, VrstaUgovora, Iznos, Neto) "
        "select g.record, n.seq, g.BrojObracuna, 'autor', 1000 * n.seq, 800 * n.seq "
        "from Kor1God2024.ugovorigl g join seq_1_to_3 n"));
    env->world.admin().exec(QStringLiteral("analyze table Kor1God2024.ugovoristavke"));
}

/// The window's first screen: the calculations' list opened (the 50 rows a
/// screen shows read with their flags) and the current one's lines, as the
/// list and its line dataset do when the window opens.
void BM_FirstScreenWithLinesOf100000Calculations(benchmark::State& state)
{
    fillYearWithLines();
    shell::Session session;
    auto podaci = bench::dataModule(env->world, session);
    contracts::CreateContractDatasets(*podaci, core::Edition::ProgramBudget);
    db::Dataset& h = *podaci->dataset(QStringLiteral("UgovoriGlTable"));
    db::Dataset& s = *podaci->dataset(QStringLiteral("UgovoriStavkeTable"));
    h.setFilter(QStringLiteral("VrstaUgovora='autor'"));
    for (auto _ : state)
        bench::openFirstScreen(h, QStringLiteral("srav"), &s);
}
BENCHMARK(BM_FirstScreenWithLinesOf100000Calculations)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The yardstick: the 50 calculations and the first one's lines, two bare
/// SELECTs.
void BM_FirstScreenWithLinesOf100000CalculationsBare(benchmark::State& state)
{
    fillYearWithLines();
    bench::RawClient client(QStringLiteral("Kor1God2024"));
    for (auto _ : state) {
        client.select(QStringLiteral("select * from ugovorigl where VrstaUgovora='autor' limit 50"));
        client.select(QStringLiteral("select * from ugovoristavke where RecGla=(select min(record) from ugovorigl "
                                     "where VrstaUgovora='autor')"));
    }
}
BENCHMARK(BM_FirstScreenWithLinesOf100000CalculationsBare)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
