// Posting 1,000 payment requests (BRENVIK_BENCH_ROWS changes the count) end to end (each one unit: the series
// locks, the request read with its split rows, a calculation and a payment
// order with their lines and totals, the paid mark), beside bare inserts of
// the same headers and lines (the rows a posting made once before the
// timing, every column as the posting filled it: the headers by one
// statement, the lines by another) and the same mark, without reads, locks
// or totals: one transaction per request, and all of them in one
// transaction. After each run the counter `same_state` is 1 when the
// ledger's tables and the requests' headers are what the program's first
// posting left (a CRC of every row and column). The postings are
// removed again outside the timing.

#include "BenchDb.h"
#include "TableState.h"
#include "WrittenOrders.h"

#include "requests/posting/PostingJournal.h"
#include "requests/posting/RequestPosting.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

/// A calculation order of 1 March and a payment order of 5 March, both new.
std::vector<requests::OrderPlan> accrual(const requests::RequestForPosting& r)
{
    return requests::AccrualOrders(r, requests::OrderChoice{QDate(2024, 3, 1), QStringLiteral("001X3"), {}},
                                   {QDate(2024, 3, 5), QStringLiteral("002X3"), {}}, QStringLiteral("131211"), {});
}

struct Env {
    bench::World world;
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci;
    const qint64 requests = bench::benchRows(1000);
    /// What a posting wrote for each request: its orders and its `finbroj`.
    std::vector<std::pair<std::vector<bench::WrittenOrder>, QString>> written;
    /// The checksums of the tables a posting writes, as the program left them.
    QString posted;

    Env()
    {
        bench::createFirmYear(world, QStringLiteral("(Broj, SifraDir, FK) values (1, '12345', '760')"));
        db::Connection& a = world.admin();
        const QString n = QString::number(requests);
        // 1,000 payment requests of two lines, each line with an EK/1 and an IF/1 split row.
        a.exec(QStringLiteral("insert into Kor1God2024.priloggla1 (Record, BrojNaloga, BrojZahteva, DatumIsplate, "
                              "SifraKomitenta, Zaklj, Sravnjen) select seq, seq, lpad(seq, 6, '0'), '2024-03-01', "
                              "'P1', 1, 1 from seq_1_to_") + n);
        a.exec(QStringLiteral("insert into Kor1God2024.prilogstavke1 (Record, RecFin, RedniBroj, EK, Iznos, DK, IK, "
                              "FK, IzF, PodRB) select seq, 1 + (seq - 1) div 2, 1 + seq % 2, '425111', 100 + seq % 50, "
                              "'12345', '00001', '760', '01', '1' from seq_1_to_") + QString::number(2 * requests));
        a.exec(QStringLiteral("insert into Kor1God2024.prilogveza1 (RecGla, Vrsta, varijanta, SifraKonta, Iznos) "
                              "select s.Record, v.vrsta, 1, v.konto, s.Iznos from Kor1God2024.prilogstavke1 s, "
                              "(select 'EK' vrsta, '252111' konto union all select 'IF', '791111') v"));
        podaci = bench::dataModule(world, session);
        undo(); // every run starts from the state undo leaves
        // The rows the yardstick writes: those of one posting of every request.
        written = bench::postOnce(podaci->budzet, requests, [this](qint64 r) {
            return requests::PostRequest(*podaci, 1, r, accrual, QDate(2024, 3, 5));
        });
        posted = state();
        undo();
    }

    QString state() { return bench::tableChecksums(podaci->budzet, {u"finglava"_s, u"finstavke"_s, u"priloggla1"_s}); }

    void undo()
    {
        // The orders emptied by truncation: rows deleted just before would
        // lie in the indexes until the server purges them, and the next
        // run's first reads of the highest numbers would step over them.
        db::Connection& c = podaci->budzet;
        c.exec(QStringLiteral("truncate table finstavke"));
        c.exec(QStringLiteral("truncate table finglava"));
        c.exec(QStringLiteral("update priloggla1 set Placen=0, finbroj='', DatumPlacanja=NULL"));
        c.commit();
    }
};

Env* env = nullptr;

void BM_PostRequests(benchmark::State& state)
{
    const requests::PostingPlanner planner = accrual;
    quint64 statements = 0;
    for (auto _ : state) {
        const quint64 before = env->podaci->budzet.statementCount();
        for (qint64 r = 1; r <= env->requests; ++r)
            requests::PostRequest(*env->podaci, 1, r, planner, QDate(2024, 3, 5));
        statements = env->podaci->budzet.statementCount() - before;
        state.PauseTiming();
        state.counters["ledger_lines"] = bench::ledgerLines(env->podaci->budzet);
        state.counters["same_state"] = bench::sameState(env->posted, env->state(), "posting");
        env->undo();
        state.ResumeTiming();
    }
    state.counters["requests"] = static_cast<double>(env->requests);
    state.counters["statements_per_request"] = static_cast<double>(statements) / static_cast<double>(env->requests);
}
BENCHMARK(BM_PostRequests)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The rows of request `r` as a posting wrote them, bare: both headers by
/// one insert, the lines by one, the mark.
void writeBare(db::Connection& c, qint64 r)
{
    const auto& [orders, finBroj] = env->written[static_cast<size_t>(r - 1)];
    bench::writeOrdersBare(c, orders);
    c.exec(QStringLiteral("update priloggla1 set Placen=1, DatumPlacanja='2024-03-05', finbroj='%1' where Record=%2")
               .arg(finBroj)
               .arg(r));
}

/// The bare rows, committed after each request (`perRequest`) or once.
void bareInserts(benchmark::State& state, bool perRequest)
{
    db::Connection& c = env->podaci->budzet;
    for (auto _ : state) {
        for (qint64 r = 1; r <= env->requests; ++r) {
            writeBare(c, r);
            if (perRequest)
                c.commit();
        }
        c.commit();
        state.PauseTiming();
        state.counters["ledger_lines"] = bench::ledgerLines(env->podaci->budzet);
        state.counters["same_state"] = bench::sameState(env->posted, env->state(), "bare inserts");
        env->undo();
        state.ResumeTiming();
    }
    state.counters["requests"] = static_cast<double>(env->requests);
}

void BM_BareInsertsOfTheSameRows(benchmark::State& state)
{
    bareInserts(state, true);
}
BENCHMARK(BM_BareInsertsOfTheSameRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareInsertsInOneTransaction(benchmark::State& state)
{
    bareInserts(state, false);
}
BENCHMARK(BM_BareInsertsInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
