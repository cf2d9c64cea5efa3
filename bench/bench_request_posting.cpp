// Posting 1,000 payment requests (BRENVIK_BENCH_ROWS changes the count) end to end (each one unit: the series
// locks, the request read with its split rows, a calculation and a payment
// order with their lines and totals, the paid mark), beside bare inserts of
// the same headers and lines (the rows a posting made once before the
// timing, every column as the posting filled it: the headers by one
// statement, the lines by another) and the same mark, without reads, locks
// or totals: one transaction per request, and all of them in one
// transaction. After each run the counter `same_state` is 1 when the
// ledger's tables and the requests' headers are what the program's first
// posting left, row by row and column by column (keys aside). The postings
// are removed again outside the timing. BRENVIK_BENCH_YEAR (or --year=N)
// runs it on a loaded year of N ledger lines (LoadedYear.h): the requests
// and orders come after the year's own, which stay.

#include "BenchDb.h"
#include "LoadedYear.h"
#include "TableState.h"
#include "WrittenOrders.h"

#include "requests/posting/PostingJournal.h"
#include "requests/posting/RequestPosting.h"
#include "schema/RowRefusals.h"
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
    const qint64 yearLines = bench::loadedYearLines();
    /// The loaded year's last keys (0 on the empty year): its requests and
    /// lines, its orders and their lines.
    qint64 lastRequest = 0, lastOrder = 0, lastOrderLine = 0;
    /// What a posting wrote for each request: its orders and its `finbroj`.
    std::vector<std::pair<std::vector<bench::WrittenOrder>, QString>> written;
    /// The tables a posting writes, row by row, as the program left them.
    QStringList posted;

    Env()
    {
        bench::createFirmYear(world, QStringLiteral("(Broj, SifraDir, FK) values (1, '12345', '760')"));
        db::Connection& a = world.admin();
        qint64 lastRequestLine = 0;
        if (yearLines > 0) {
            bench::fillLoadedYear(a, u"Kor1God2024"_s, yearLines);
            lastRequest = bench::keptRows(u"priloggla1"_s);
            lastRequestLine = bench::keptRows(u"prilogstavke1"_s);
            lastOrder = bench::keptRows(u"finglava"_s);
            lastOrderLine = bench::keptRows(u"finstavke"_s);
        }
        const QString n = QString::number(requests), first = QString::number(lastRequest);
        // 1,000 payment requests of two lines, each line with an EK/1 and an IF/1 split row.
        a.exec(QStringLiteral("insert into Kor1God2024.priloggla1 (Record, BrojNaloga, BrojZahteva, DatumIsplate, "
                              "SifraKomitenta, Zaklj, Sravnjen) select %1 + seq, seq, lpad(seq, 6, '0'), '2024-03-01', "
                              "'P1', 1, 1 from seq_1_to_").arg(first) + n);
        a.exec(QStringLiteral("insert into Kor1God2024.prilogstavke1 (Record, RecFin, RedniBroj, EK, Iznos, DK, IK, "
                              "FK, IzF, PodRB) select %1 + seq, %2 + 1 + (seq - 1) div 2, 1 + seq % 2, '425111', "
                              "100 + seq % 50, '12345', '00001', '760', '01', '1' from seq_1_to_")
                   .arg(lastRequestLine)
                   .arg(first)
               + QString::number(2 * requests));
        a.exec(QStringLiteral("insert into Kor1God2024.prilogveza1 (RecGla, Vrsta, varijanta, SifraKonta, Iznos) "
                              "select s.Record, v.vrsta, 1, v.konto, s.Iznos from Kor1God2024.prilogstavke1 s, "
                              "(select 'EK' vrsta, '252111' konto union all select 'IF', '791111') v where s.Record>")
               + QString::number(lastRequestLine));
        podaci = bench::dataModule(world, session);
        undo(); // every run starts from the state undo leaves
        // The rows the yardstick writes: those of one posting of every request.
        written = bench::postOnce(
            podaci->budzet, requests,
            [this](qint64 r) { return requests::PostRequest(*podaci, 1, lastRequest + r, accrual, QDate(2024, 3, 5)); },
            lastOrder);
        posted = state();
        undo();
    }

    /// The orders, their lines (by their order's number) and the requests'
    /// marks that the postings wrote, every column but the keys.
    QStringList state()
    {
        db::Connection& c = podaci->budzet;
        const QString after = QString::number(lastOrder);
        return bench::tableState(c, u"select * from finglava where Record>"_s + after + u" order by Record"_s,
                                 {"Record"})
            + bench::tableState(c,
                                u"select g.BrojKnjizenja as Nalog, s.* from finstavke s join finglava g on "
                                "g.Record=s.RecGla where s.RecGla>"_s
                                    + after + u" order by s.Record"_s,
                                {"Record", "RecGla"})
            + bench::tableState(c, u"select * from priloggla1 where Record>"_s + QString::number(lastRequest)
                                       + u" order by Record"_s);
    }

    double same(const char* what) { return bench::sameState(QString::fromLatin1(what), posted, state()) ? 1 : 0; }

    void undo()
    {
        // The orders emptied by truncation: rows deleted just before would
        // lie in the indexes until the server purges them, and the next
        // run's first reads of the highest numbers would step over them.
        // A loaded year's own orders stay: the postings' are deleted.
        db::Connection& c = podaci->budzet;
        if (lastOrder == 0) {
            c.exec(QStringLiteral("truncate table finstavke"));
            c.exec(QStringLiteral("truncate table finglava"));
        } else {
            bench::removeRowsAfter(c, u"finstavke"_s, lastOrderLine);
            bench::removeRowsAfter(c, u"finglava"_s, lastOrder);
        }
        c.exec(QStringLiteral("update priloggla1 set Placen=0, finbroj='', DatumPlacanja=NULL where Record>")
               + QString::number(lastRequest));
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
            requests::PostRequest(*env->podaci, 1, env->lastRequest + r, planner, QDate(2024, 3, 5));
        statements = env->podaci->budzet.statementCount() - before;
        state.PauseTiming();
        state.counters["ledger_lines"] = bench::ledgerLines(env->podaci->budzet, env->lastOrderLine);
        state.counters["same_state"] = env->same("posting");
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
               .arg(env->lastRequest + r));
}

/// The bare rows, committed after each request (`perRequest`) or once.
void bareInserts(benchmark::State& state, bool perRequest)
{
    db::Connection& c = env->podaci->budzet;
    // The rows go in as the posting writes them, the mark taken once.
    const schema::RowWriterMark asPosting(c, schema::RowWriter::Posting);
    for (auto _ : state) {
        for (qint64 r = 1; r <= env->requests; ++r) {
            writeBare(c, r);
            if (perRequest)
                c.commit();
        }
        c.commit();
        state.PauseTiming();
        state.counters["ledger_lines"] = bench::ledgerLines(env->podaci->budzet, env->lastOrderLine);
        state.counters["same_state"] = env->same("bare inserts");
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
