// The remainder check of a payment on a year of 100,000 invoices and
// 300,000 payments: what a document still allows (one aggregate over its
// payments through their document index) and both remainders of a document,
// beside the bare aggregate through the client library. The rows the server
// reads for one check (its Handler_read counters) show that it reads only
// the document's payments.

#include "BenchDb.h"

#include "invoices/Remainders.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

struct Env {
    bench::World world;
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci;
    qint64 invoices = bench::benchRows(100000);

    Env()
    {
        bench::createFirmYear(world, {});
        fill();
        podaci = bench::dataModule(world, session);
    }

    /// Invoices of 100 to 1,099; three payments each, the first posted as paid.
    void fill()
    {
        db::Connection& a = world.admin();
        a.exec(u"use Kor1God2024"_s);
        const QString n = QString::number(invoices);
        a.exec(u"insert into ulracuni (Record, BrojRacuna, BrojPromene, IznosSaPDV, AvansneUplate, SifraPartnera) "
               "select seq, seq, seq, 100 + seq mod 1000, 0, concat('', 1 + seq mod 500) from seq_1_to_"_s + n);
        a.exec(u"insert into ulplacanja (RecGla, vrsta, IznosSaPDV, Placen) select 1 + seq div 3, 'racun', "
               "10 + seq mod 20, if(seq mod 3 = 0, 1, 0) from seq_0_to_"_s + QString::number(invoices * 3 - 1));
        a.exec(u"analyze table ulracuni, ulplacanja"_s);
    }

    /// Rows the server read for `work` on the data module's connection.
    double rowsRead(const std::function<void()>& work) { return bench::rowsRead(podaci->budzet, work); }
};

Env* env = nullptr;

qint64 document() { return env->invoices / 2; }

void BM_AvailableForAPayment(benchmark::State& state)
{
    auto check = [] {
        benchmark::DoNotOptimize(
            invoices::AvailableFor(env->podaci->budzet, invoices::DocumentKind::Invoice, document(), 0));
    };
    for (auto _ : state)
        check();
    state.counters["rows_read"] = env->rowsRead(check);
    state.counters["payments"] = static_cast<double>(env->invoices * 3);
}
BENCHMARK(BM_AvailableForAPayment)->Unit(benchmark::kMicrosecond);

void BM_BothRemainders(benchmark::State& state)
{
    auto check = [] {
        benchmark::DoNotOptimize(invoices::RemaindersOf(env->podaci->budzet, invoices::DocumentKind::Invoice, document()));
    };
    for (auto _ : state)
        check();
    state.counters["rows_read"] = env->rowsRead(check);
}
BENCHMARK(BM_BothRemainders)->Unit(benchmark::kMicrosecond);

// The yardstick: the document's total and the double sum of its payments as
// bare SQL through the client library.
void BM_BareAggregate(benchmark::State& state)
{
    bench::RawClient raw(u"Kor1God2024"_s);
    const QString d = QString::number(document());
    bench::bareSelect(state, raw,
                      u"select r.IznosSaPDV, (select sum(p.IznosSaPDV) from ulplacanja p where p.RecGla=r.Record "
                      "and p.vrsta='racun') from ulracuni r where r.Record="_s + d);
}
BENCHMARK(BM_BareAggregate)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
