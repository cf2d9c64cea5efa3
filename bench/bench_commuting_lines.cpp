// Commuting calculations: 1,000 and 5,000 lines saved one by one through the
// line dataset (each taxed and committed with its header's totals), the
// copy of such a calculation into another (one unit, totals once), beside a
// bare INSERT ... SELECT of the same rows; and the first screens of the
// business-trip view over a year of 100,000 documents and of the
// public-transport view over a year of 100,000 calculations.

#include "BenchDb.h"
#include "Workstation.h"

#include "compensations/CommutingRules.h"
#include "compensations/CompensationDatasets.h"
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
            "insert into Kor1God2024.sifrarnici (Sifrarnik, konstante, Mesec, StipendijePD, StipendijeNIUc, Konto1) "
            "values ('Konstante', 'naknade', 4, 20, 2000, '422')"));
        world.admin().exec(QStringLiteral(
            "insert into konfiguracija.defaultvalues (recgla, vrsta, f1, f2, f3, f4, f5, f6, f7) values "
            "(1, 'Stavke JP', 'Z1', 'RSD', '232', '00', '01', '00', 'P1')"));
    }
};

Env* env = nullptr;

void emptyCalculations()
{
    bench::clearYearTables(env->world, {"naknadestavke", "naknadegla"});
}

/// An April header of commuting calculation `number`; its Record.
QString bareHeader(int number)
{
    db::Connection& c = env->world.admin();
    c.exec(QStringLiteral("insert into Kor1God2024.naknadegla (BrojObracuna, Vrsta, DatumIsplate, mesec, IK, FK) "
                          "values (%1, 'prevoz', '2024-04-05', 4, '', '')")
               .arg(number));
    return QString::number(c.lastInsertId());
}

/// `lines` lines of one employee each on header `header`, taxed already.
void bareLines(const QString& header, int lines)
{
    env->world.admin().exec(
        QStringLiteral("insert into Kor1God2024.naknadestavke (RecGla, vrstaNaknade, SifraZaposlenog, Brojugovora, "
                       "Konto, PEK, IzF, PIF, SP, KontoPlac, BrojDokumenta, Iznos, Kolicina, Kurs, Akontacija, Neto) "
                       "select %1, 'prevoz', lpad(seq, 5, '0'), '1', '422', '00', '01', '00', '', '232', 0, "
                       "1500 + seq, 1, 1, 1500 + seq, 1500 + seq from seq_1_to_%2")
            .arg(header)
            .arg(lines));
}

/// A workstation of the program-budget edition working on `kind`, its
/// prompts answered quietly.
struct Station : bench::Workstation {
    explicit Station(const QString& kind) : bench::Workstation(env->world)
    {
        session.CompensationKind = kind;
        compensations::CreateCompensationDatasets(*podaci, core::Edition::ProgramBudget);
    }
};

void BM_SaveCommutingLinesOneByOne(benchmark::State& state)
{
    Station station(QStringLiteral("prevoz"));
    shell::TPodaciF* podaci = station.podaci.get();
    db::Dataset& h = *podaci->dataset(QStringLiteral("NaknadeGla"));
    db::Dataset& s = *podaci->dataset(QStringLiteral("NaknadeStavke"));
    const auto lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        emptyCalculations();
        h.close();
        h.setFilter(QStringLiteral("Vrsta='prevoz'"));
        h.open();
        h.insert();
        h.field(QStringLiteral("mesec")).setValue(4);
        h.post();
        s.open();
        state.ResumeTiming();
        for (int i = 0; i < lines; ++i) {
            s.insert();
            s.field(QStringLiteral("SifraZaposlenog")).setValue(QString::number(10000 + i));
            s.field(QStringLiteral("Brojugovora")).setValue(QStringLiteral("1"));
            s.field(QStringLiteral("Iznos")).setValue(1500 + i);
            s.post();
        }
    }
    // Seconds per line (shown as "m" for milliseconds, "u" for microseconds).
    state.counters["per_line"] = benchmark::Counter(lines, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SaveCommutingLinesOneByOne)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->ArgsProduct({bench::sizes({1000, 5000})});

/// A calculation of `lines` lines and an empty one to copy it into.
std::pair<QString, QString> sourceAndTarget(int lines)
{
    emptyCalculations();
    const QString source = bareHeader(1);
    bareLines(source, lines);
    return {source, bareHeader(2)};
}

void BM_CopyCommutingCalculation(benchmark::State& state)
{
    Station station(QStringLiteral("prevoz"));
    const auto lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const auto [source, target] = sourceAndTarget(lines);
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            compensations::CopyCommutingLines(*station.podaci, target.toLongLong(), source.toLongLong()));
    }
    state.counters["per_line"] = benchmark::Counter(lines, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CopyCommutingCalculation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
    ->ArgsProduct({bench::sizes({1000, 5000})});

/// The yardstick: the same lines copied by one bare INSERT ... SELECT and
/// the header's totals summed once, in one transaction.
void BM_BareInsertSelect(benchmark::State& state)
{
    db::Connection& c = env->world.admin();
    const auto lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const auto [source, target] = sourceAndTarget(lines);
        state.ResumeTiming();
        c.exec(QStringLiteral("start transaction"));
        c.exec(QStringLiteral("insert into Kor1God2024.naknadestavke (RecGla, vrstaNaknade, SifraZaposlenog, "
                              "Brojugovora, Konto, PEK, IzF, PIF, SP, KontoPlac, BrojDokumenta, Iznos, Kolicina, Kurs, "
                              "Akontacija, Neto) select %1, vrstaNaknade, SifraZaposlenog, Brojugovora, Konto, PEK, "
                              "IzF, PIF, SP, KontoPlac, 1, Iznos, 1, 1, Akontacija, Neto from "
                              "Kor1God2024.naknadestavke where RecGla=%2")
                   .arg(target, source));
        c.exec(QStringLiteral("update Kor1God2024.naknadegla set Neto=(select sum(Neto) from "
                              "Kor1God2024.naknadestavke where RecGla=%1) where Record=%1")
                   .arg(target));
        c.exec(QStringLiteral("commit"));
    }
    state.counters["per_line"] = benchmark::Counter(lines, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareInsertSelect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
    ->ArgsProduct({bench::sizes({1000, 5000})});

/// A year of 100,000 business-trip documents of 1,000 employees
/// (`--rows=N`: N documents of N/100 employees).
void fillYearOfDocuments()
{
    emptyCalculations();
    db::Connection& c = env->world.admin();
    c.exec(QStringLiteral("delete from Kor1God2024.zaposleni where Status='stalno zaposlen'"));
    c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Ime, Prezime) "
                          "select 'stalno zaposlen', lpad(seq, 5, '0'), seq, 'Ime', concat('Prezime', seq) "
                          "from seq_1_to_%1")
               .arg(std::max<qint64>(1, bench::benchRows(100000) / 100)));
    c.exec(QStringLiteral("insert into Kor1God2024.naknadestavke (RecGla, vrstaNaknade, SifraZaposlenog, "
                          "BrojObracuna, BrojDokumenta, Brojugovora, Konto, PEK, IzF, PIF, SP, DatumIsplate, mesec, "
                          "Akontacija) select z.Record, 'put', z.Sifra, (n.seq - 1) * 1000 + z.SifraGla, n.seq, '1', "
                          "'422', '', '', '', '', '2024-04-05', 4, 3000 from Kor1God2024.zaposleni z join "
                          "seq_1_to_100 n where z.Status='stalno zaposlen'"));
}

/// The view's first screen: the employees listed (the 50 rows a screen
/// shows) and the current one's documents of the kind.
void BM_FirstScreenOf100000Documents(benchmark::State& state)
{
    fillYearOfDocuments();
    Station station(QStringLiteral("put"));
    shell::TPodaciF* podaci = station.podaci.get();
    db::Dataset& z = *podaci->dataset(QStringLiteral("Zap"));
    db::Dataset& d = *podaci->dataset(QStringLiteral("NaknTr"));
    d.setFilter(QStringLiteral("vrstaNaknade='put'"));
    for (auto _ : state)
        bench::openFirstScreen(z, QStringLiteral("Prezime"), &d);
}
BENCHMARK(BM_FirstScreenOf100000Documents)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The yardstick: the 50 employees and the first one's documents, two bare
/// SELECTs.
void BM_FirstScreenOf100000DocumentsBare(benchmark::State& state)
{
    fillYearOfDocuments();
    bench::RawClient client(QStringLiteral("Kor1God2024"));
    for (auto _ : state) {
        client.select(QStringLiteral("select * from zaposleni where Status='stalno zaposlen' limit 50"));
        client.select(QStringLiteral("select * from naknadestavke where vrstaNaknade='put' and RecGla=(select "
                                     "min(Record) from zaposleni where Status='stalno zaposlen')"));
    }
}
BENCHMARK(BM_FirstScreenOf100000DocumentsBare)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A year of 100,000 commuting calculations (`--rows=N`: N), the last one
/// with a line.
void fillYearOfCalculations()
{
    emptyCalculations();
    db::Connection& c = env->world.admin();
    c.exec(QStringLiteral("insert into Kor1God2024.naknadegla (BrojObracuna, Vrsta, DatumIsplate, mesec, IK, FK) "
                          "select seq, 'prevoz', '2024-04-05', 4, '', '' from seq_1_to_%1")
               .arg(bench::benchRows(100000)));
    c.exec(QStringLiteral("insert into Kor1God2024.naknadestavke (RecGla, vrstaNaknade, SifraZaposlenog, "
                          "BrojDokumenta, Brojugovora, Konto, PEK, IzF, PIF, SP, Akontacija) select min(Record), "
                          "'prevoz', '00001', 1, '1', '422', '', '', '', '', 3000 from Kor1God2024.naknadegla"));
}

/// The public-transport view's first screen: its calculations listed and
/// the current one's lines.
void BM_FirstScreenOf100000Calculations(benchmark::State& state)
{
    fillYearOfCalculations();
    Station station(QStringLiteral("prevoz"));
    shell::TPodaciF* podaci = station.podaci.get();
    db::Dataset& headers = *podaci->dataset(QStringLiteral("NaknadeGla"));
    headers.setFilter(QStringLiteral("Vrsta='prevoz'"));
    for (auto _ : state)
        bench::openFirstScreen(headers, QStringLiteral("BrojObracuna"), podaci->dataset(QStringLiteral("NaknadeStavke")));
}
BENCHMARK(BM_FirstScreenOf100000Calculations)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The yardstick: a screen of calculations and the first one's lines, two
/// bare SELECTs.
void BM_FirstScreenOf100000CalculationsBare(benchmark::State& state)
{
    fillYearOfCalculations();
    const QString first = env->world.admin()
                              .scalar(QStringLiteral("select min(Record) from Kor1God2024.naknadegla"))
                              .toString();
    bench::RawClient client(QStringLiteral("Kor1God2024"));
    for (auto _ : state) {
        client.select(QStringLiteral("select * from naknadegla where Vrsta='prevoz' order by Record limit 100"));
        client.select(QStringLiteral("select * from naknadestavke where RecGla=") + first);
    }
}
BENCHMARK(BM_FirstScreenOf100000CalculationsBare)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
