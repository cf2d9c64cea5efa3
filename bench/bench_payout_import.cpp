// A payout CSV of 10,000 lines (2,000 persons, half of them new, or all of
// them known) read and stored as one PPP batch with its new persons in one
// transaction, beside bare inserts of the same lines.

#include "BenchDb.h"
#include "Workstation.h"

#include "codelists/CodeListCommands.h"
#include "contracts/ContractDatasets.h"
#include "contracts/PppTransfer.h"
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
    }
};

Env* env = nullptr;
// 2,000 persons unless BRENVIK_BENCH_ROWS says (BenchMain.h's sizes), five
// lines each.
const int kPersons = static_cast<int>(bench::sizes({2000}).front());
const int kLines = 5 * kPersons;

QString jmbg(int person)
{
    return QStringLiteral("01019907%1").arg(person, 5, 10, QLatin1Char('0'));
}

QByteArray payoutFile()
{
    QByteArray csv = "Rb;Ime;Prezime;Adresa;JMBG;Osnovica;Porez;PIO;Zdravstvo;Nezaposlenost\r\n";
    for (int i = 0; i < kLines; ++i)
        csv += QStringLiteral("%1;Ime%2;Prezime%2;Adresa;%3;%4,50;100,05;250;103,25;7,50\r\n")
                   .arg(i + 1)
                   .arg(i % kPersons)
                   .arg(jmbg(i % kPersons))
                   .arg(1000 + i)
                   .toLatin1();
    return csv;
}

/// Empties the batch tables and leaves `known` of the persons in the list.
void reset(int known)
{
    bench::clearYearTables(env->world, {"ppp_stavke", "ppp_gla"});
    db::Connection& c = env->world.admin();
    c.exec(QStringLiteral("delete from Kor1God2024.zaposleni where Status='autor'"));
    c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, JMBG) "
                          "select 'autor', lpad(seq, 4, '0'), seq, concat('01019907', lpad(seq - 1, 5, '0')) "
                          "from seq_1_to_%1")
               .arg(known));
}

/// The import with state.range(0) of the 2,000 persons known already.
void BM_ImportPayoutCsv(benchmark::State& state)
{
    bench::Workstation station(env->world);
    const std::unique_ptr<shell::TPodaciF>& podaci = station.podaci;
    contracts::CreateContractDatasets(*podaci, core::Edition::ProgramBudget);
    const QByteArray file = payoutFile();
    for (auto _ : state) {
        state.PauseTiming();
        reset(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        contracts::PayoutBatch batch;
        batch.basis = QStringLiteral("01");
        batch.employed = false;
        contracts::ReadPayoutCsv(file, batch.lines);
        benchmark::DoNotOptimize(contracts::StorePayoutBatch(*podaci, batch));
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_ImportPayoutCsv)->Arg(kPersons / 2)->Arg(kPersons)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

/// The yardstick: the header, the missing persons and the lines inserted
/// bare in one transaction, the lines 500 to a statement.
void BM_BarePayoutInserts(benchmark::State& state)
{
    db::Connection& c = env->world.admin();
    for (auto _ : state) {
        state.PauseTiming();
        reset(kPersons / 2);
        state.ResumeTiming();
        c.exec(QStringLiteral("start transaction"));
        c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, JMBG) "
                              "select 'autor', lpad(seq, 4, '0'), seq, concat('01019907', lpad(seq - 1, 5, '0')) "
                              "from seq_%1_to_%2")
                   .arg(kPersons / 2 + 1)
                   .arg(kPersons));
        c.exec(QStringLiteral("insert into Kor1God2024.ppp_gla (BrojObracuna, SifraPromene, BrojPromene) "
                              "values (1, '01', 1)"));
        const QString header = QString::number(c.lastInsertId());
        QStringList values;
        for (int i = 0; i < kLines; ++i) {
            values << QStringLiteral("(%1,'%2',%3.50,100.05,250,103.25,7.50)")
                          .arg(header)
                          .arg(i % kPersons + 1, 4, 10, QLatin1Char('0'))
                          .arg(1000 + i);
            if (values.size() == 500 || i == kLines - 1) {
                c.exec(QStringLiteral("insert into Kor1God2024.ppp_stavke (RecGla, SifraFizLica, OporezivaOsnovica, "
                                      "PD, PIO, Zdravstvo, Nezaposlenost) values ")
                       + values.join(QLatin1Char(',')));
                values.clear();
            }
        }
        c.exec(QStringLiteral("commit"));
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_BarePayoutInserts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
