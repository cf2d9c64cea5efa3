// The plan browser over a year with 1,000,000 subsidiary-ledger posting
// lines (BRENVIK_BENCH_ROWS changes the count): the execution view's queries
// and the plan-execution comparison, each beside what a DBA would write for
// the same result through the client library itself (the lines grouped
// once, the chart joined to the groups), and the tree of a plan of 5,000
// items (with the number of statements it takes).

#include "BenchDb.h"
#include "WithoutKeptTables.h"

#include "budget/PlanExecution.h"
#include "budget/PlanTree.h"
#include "budget/ProgramDatasets.h"
#include "codelists/CodeLists.h"
#include "platform/db/Dataset.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Sets the size of the big plan only; the benchmark's name carries the number as well and does not
// follow a change here.
constexpr int kTreeItems = 5000;
// The seeding and the bare statements repeat this code as a literal, so a change here alone would
// leave the measured queries looking for lines that do not exist.
const QString kDK = QStringLiteral("01234");

// podaci is built from world and session and is declared after them, so it is destroyed before
// them; the raw client goes first of all.
struct Env {
    bench::World world;
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci;
    std::unique_ptr<bench::RawClient> raw;
    int plan = 0;     ///< 40 activities with 10 planned accounts each
    int bigPlan = 0;  ///< 5,000 items
    const qint64 lines = bench::benchRows(1000000);

    Env()
    {
        bench::createFirmYear(world, QStringLiteral("(Broj, SifraDir, NazivFirme) values (1, '01234', 'Firma')"));
        db::Connection& a = world.admin();
        // The lines loaded without the kept tables' triggers, as a DBA loads a
        // year, and the year counted once they are in, as a start counts it.
        bench::withoutKeptTables(a, QStringLiteral("Kor1God2024"), [&] {
            // The lines below refer to headers 1 to 1000 and the queries join on that number, so
            // these rows have to receive exactly those Records.
            a.exec(QStringLiteral("insert into Kor1God2024.finglava (Opis) select concat('Nalog ', seq) from seq_1_to_1000"));
            // Gives accounts 4100 to 4999. The first four digits of the lines' accounts run from
            // 4100 to 4189, so each group finds its name in the chart.
            a.exec(QStringLiteral("insert into Kor1God2024.konta (konto, naziv) select concat('4', seq), concat('Konto ', seq)"
                                  " from seq_100_to_999"));
            // Lines spread over 40 activities, 10 sources and 90 four-digit accounts.
            a.exec(QStringLiteral(
                       "insert into Kor1God2024.finstavke (RecGla, SifraKonta, Dug, Potrazivanje, Kurs, sifraDir, FK, IzF, "
                       "VrstaKnjige, strProgram_Sifra, PASifra, SP) select 1 + seq % 1000, concat('41', lpad(seq % 90, 2, '0'), "
                       "lpad(seq % 97, 2, '0')), seq % 1000, 0, 1, '01234', '760', lpad(seq % 10 + 1, 2, '0'), 'Pomocna', "
                       "'0101', lpad(seq % 40 + 1, 4, '0'), '' from seq_1_to_")
                   + QString::number(lines));
        });
        a.exec(QStringLiteral("insert into Kor1God2024.aproprijacije (Konto, I1TA, FK, strProgram, strPA, strSP) "
                              "select concat('41', lpad(seq % 90, 1, '0')), 1000, '760', '0101', lpad(seq % 40 + 1, 4, '0'), '' "
                              "from seq_1_to_400"));
        // Brings the optimizer's statistics up to date with the loaded lines before anything is
        // measured.
        a.exec(QStringLiteral("analyze table Kor1God2024.finstavke"));

        a.exec(QStringLiteral("insert into konfiguracija.sifarnici (Sifrarnik, Sifra, Naziv, intPeriodPocetak, "
                              "intPeriodKraj, intRashodiNivo) values ('pb_period', '0001', 'Plan', 2024, 2026, 4)"));
        // Read straight after its insert, since a later insert on this connection would replace
        // the value.
        plan = static_cast<int>(a.lastInsertId());
        a.exec(QStringLiteral("insert into konfiguracija.pb_sifarnik (DK, FK, Program, PA, PR, blnAktivan, RecGla) "
                              "select '01234', '760', '0101', lpad(seq, 4, '0'), '', 1, ")
               + QString::number(plan) + QStringLiteral(" from seq_1_to_40"));
        // Joins the plan's 40 rows with ten numbers without a condition between them, which makes
        // 400 planned accounts, 4101 to 4110 under each row. It reads pb_sifarnik back for the
        // Records, so it must follow the insert above.
        a.exec(QStringLiteral("insert into konfiguracija.pb_aproprijacijeplan (RecGla, EK, strGodina1, strGodina2, "
                              "strGodina3) select s.Record, concat('41', lpad(k.seq, 2, '0')), 1000, 0, 0 "
                              "from konfiguracija.pb_sifarnik s, seq_1_to_10 k where s.RecGla=")
               + QString::number(plan));
        a.exec(QStringLiteral("insert into konfiguracija.sifarnici (Sifrarnik, Sifra, Naziv, intPeriodPocetak, "
                              "intPeriodKraj, intRashodiNivo) values ('pb_period', '0002', 'Veliki plan', 2024, 2026, 4)"));
        bigPlan = static_cast<int>(a.lastInsertId());
        // Each item fills either PA or PR and leaves the other empty: seq 3 gets PR '00003', seq 4
        // gets PA '00004'. FK repeats after 50 and Program after 20, so the items spread over 100
        // pairs of the two.
        a.exec(QStringLiteral("insert into konfiguracija.pb_sifarnik (DK, FK, Program, PA, PR, blnAktivan, RecGla) "
                              "select '01234', lpad(seq % 50, 3, '0'), lpad(seq % 20, 4, '0'), "
                              "if(seq % 3 = 0, '', lpad(seq, 5, '0')), if(seq % 3 = 0, lpad(seq, 5, '0'), ''), 1, ")
               + QString::number(bigPlan) + QStringLiteral(" from seq_1_to_") + QString::number(kTreeItems));

        // The order matters: the module first, then the datasets created in it, then the opening
        // of the year's tables, and last the move to firm 1, the one inserted at the top. The data
        // is loaded before all this, so the opened tables already find it.
        podaci = bench::dataModule(world, session);
        codelists::CreateCodeListDatasets(*podaci);
        budget::CreateProgramBudgetDatasets(*podaci);
        podaci->OpenFirmYearTables();
        podaci->MyAktFirma->locate(QStringLiteral("Broj"), 1);
        raw = std::make_unique<bench::RawClient>(QStringLiteral("Kor1God2024"));
    }
};

// Passed to runBenchmarks by main; the helpers below dereference it without a check.
Env* env = nullptr;

// The name must belong to a QueryDataset of the module. For a dataset of another type qobject_cast
// yields null, and the result is dereferenced at once.
db::QueryDataset& query(const char* name)
{
    return *qobject_cast<db::QueryDataset*>(env->podaci->dataset(QString::fromLatin1(name)));
}

// Only dk is filled in; the other fields keep their defaults, so the selection narrows by nothing
// but the budget user's code, as the bare statements do with sifraDir.
budget::PlanSelection directUserNode()
{
    budget::PlanSelection s;
    s.dk = kDK;
    return s;
}

void openRepeatedly(benchmark::State& state, db::QueryDataset& q)
{
    // Closing first makes each round read the rows again. The dataset stays open after the last
    // round, which is why its count can still be reported below the loop.
    for (auto _ : state) {
        q.close();
        q.open();
        benchmark::DoNotOptimize(q.recordCount());
    }
    state.counters["rows"] = q.recordCount();
}

void BM_ExecutionBySource(benchmark::State& state)
{
    db::QueryDataset& q = query("qPB_RashodiIzf");
    // The statement is written once, outside the timed loop, so only its execution and the
    // fetching of rows are measured.
    budget::WriteExecutionBySourceLines(q, QString(), directUserNode());
    openRepeatedly(state, q);
}
BENCHMARK(BM_ExecutionBySource)->Unit(benchmark::kMillisecond);

void BM_BareGroupBySource(benchmark::State& state)
{
    // The lines hold ten sources, so about a million rows shrink to ten groups at the default
    // size.
    bench::bareSelect(state, *env->raw,
                      QStringLiteral("select sum(s.Dug*s.Kurs), sum(s.Potrazivanje*s.Kurs), s.izf from finstavke s, finglava g "
                                     "where g.record=s.recgla and s.vrstaknjige='Pomocna' and s.sifraDir='01234' "
                                     "group by s.izf"));
}
BENCHMARK(BM_BareGroupBySource)->Unit(benchmark::kMillisecond);

void BM_ExecutionByAccount(benchmark::State& state)
{
    db::QueryDataset& q = query("qPB_RashodiEK");
    // Level 4 and source '01' match left(SifraKonta, 4) and izf='01' in the bare statement below;
    // the two are comparable only while these agree.
    budget::WriteExpenditureLevel(q, 4);
    budget::WriteExecutionByAccountLines(q, QString(), QStringLiteral("01"), directUserNode());
    openRepeatedly(state, q);
}
BENCHMARK(BM_ExecutionByAccount)->Unit(benchmark::kMillisecond);

void BM_BareGroupByAccount(benchmark::State& state)
{
    // Grouping happens in the inner select, so the chart is looked up once per group, nine times
    // for source '01', and not once per line. straight_join makes the server read finstavke before
    // finglava.
    bench::bareSelect(state, *env->raw,
                      QStringLiteral("select k.Konto, k.Naziv, x.dug, x.potr from (select left(s.SifraKonta, 4) as e, "
                                     "sum(s.Dug*s.Kurs) as dug, sum(s.Potrazivanje*s.Kurs) as potr from finstavke s "
                                     "straight_join finglava g on g.record=s.recgla where s.vrstaknjige='Pomocna' and "
                                     "s.sifraDir='01234' and s.izf='01' group by e) x join Konta k on k.konto=x.e"));
}
BENCHMARK(BM_BareGroupByAccount)->Unit(benchmark::kMillisecond);

void BM_PlanExecutionComparison(benchmark::State& state)
{
    size_t rows = 0;
    for (auto _ : state)
        rows = budget::PlanExecutionComparison(*env->podaci, kDK, env->plan).size();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PlanExecutionComparison)->Unit(benchmark::kMillisecond);

void BM_BareGroupByClassificationAndAccount(benchmark::State& state)
{
    // Activity repeats after 40 lines and account after 90, so their pairs repeat after 360; the
    // other grouping columns are constant. The result is 360 rows.
    bench::bareSelect(state, *env->raw,
                      QStringLiteral("select s.fk, s.strProgram_Sifra, s.PASifra, s.sp, substring(s.SifraKonta, 1, 4) as plan_ek, "
                                     "sum(s.Dug*s.Kurs) from finstavke s, finglava g where g.record=s.recgla and "
                                     "s.vrstaknjige='Pomocna' and s.sifraDir='01234' "
                                     "group by s.fk, s.strProgram_Sifra, s.PASifra, s.sp, plan_ek"));
}
BENCHMARK(BM_BareGroupByClassificationAndAccount)->Unit(benchmark::kMillisecond);

void BM_PlanTreeOf5000Items(benchmark::State& state)
{
    size_t nodes = 0;
    quint64 statements = 0;
    for (auto _ : state) {
        // The counts of both connections are taken before and after the build, so statements from
        // the setup do not enter. The value is overwritten in each round and the counter shows the
        // last build, not a sum.
        const quint64 before = env->podaci->konfig.statementCount() + env->podaci->budzet.statementCount();
        nodes = budget::BuildPlanTreeNodes(*env->podaci, kDK, env->bigPlan).size();
        statements = env->podaci->konfig.statementCount() + env->podaci->budzet.statementCount() - before;
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["statements"] = static_cast<double>(statements);
}
BENCHMARK(BM_PlanTreeOf5000Items)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
