// A budget check on a year of 1,000,000 request and posting lines: the
// quota and appropriation checks of one budget line (what the program runs
// before every request line and ledger line is stored), beside the six bare
// sums through the client library. The rows the server reads for one check
// (its Handler_read counters) show that it reads only the budget line's rows
// through the indexes.

#include "BenchDb.h"
#include "QuietPrompter.h"

#include "requests/data/BudgetChecks.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const requests::BudgetCodes kCodes{u"130"_s, u"0701"_s, u"0001"_s, {}};

struct Env {
    bench::World world;
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci;
    bench::QuietPrompter quiet;
    qint64 rows = 1000000;

    Env()
    {
        ui::installPrompter(&quiet);
        if (const QByteArray n = qgetenv("BRENVIK_BENCH_ROWS"); !n.isEmpty())
            rows = n.toLongLong();
        world.create(u"konfiguracija"_s, u"konfiguracija.sql"_s);
        world.create(u"Kor1God2024"_s, u"godina.sql"_s);
        fill();
        podaci = bench::dataModule(world, session);
    }

    ~Env() { ui::installPrompter(nullptr); }

    /// Lines spread over 200 accounts, two FKs and two sources; a third of
    /// the request lines are payments without commitment, a third
    /// commitments, the rest transfers and commitment changes; a quarter of
    /// all lines are direct ledger postings. Ten lines to a header.
    void fill()
    {
        db::Connection& a = world.admin();
        a.exec(u"use Kor1God2024"_s);
        const qint64 payments = rows * 30 / 100, commitments = rows * 30 / 100, transfers = rows * 10 / 100,
                     changes = rows * 5 / 100, ledger = rows - payments - commitments - transfers - changes;
        auto n = [](qint64 v) { return QString::number(v); };
        const QString codes = u"if((seq div 200) mod 2=0,'130','160'), '0701', '0001', ''"_s;
        const QString source = u"if(seq mod 5=0,'04','01')"_s;
        const QString konto = u"(411 + seq mod 200)"_s;
        const QString day = u"date_add('2024-01-01', interval (seq mod 365) day)"_s;
        for (const auto& [kind, count] : {std::pair{1, payments}, std::pair{3, transfers}}) {
            a.exec(u"insert into priloggla%1 (Record, DatumIsplate) select seq, "_s.arg(kind) + day
                   + u" from seq_1_to_"_s + n(count / 10 + 1));
            const QString ek = kind == 3 ? u"concat('49', "_s + konto + u", '1')"_s : u"concat("_s + konto + u", '111')"_s;
            a.exec(u"insert into prilogstavke%1 (RecFin, EK, IzF, FK, strProgram_Sifra, PASifra, SP, Iznos) "
                   "select 1 + seq div 10, "_s.arg(kind)
                   + ek + u", "_s + source + u", "_s + codes + u", 10 + seq mod 1000 from seq_1_to_"_s + n(count));
        }
        for (const auto& [kind, count] : {std::pair{5, commitments}, std::pair{6, changes}}) {
            a.exec(u"insert into priloggla%1 (Record) select seq from seq_1_to_"_s.arg(kind) + n(count / 10 + 1));
            a.exec(u"insert into prilogstavke%1 (RecFin, EK, IzF, FK, strProgram_Sifra, PASifra, SP, Iznos, DatPl) "
                   "select 1 + seq div 10, concat("_s.arg(kind)
                   + konto + u", '211'), "_s + source + u", "_s + codes + u", 10 + seq mod 1000, "_s + day
                   + u" from seq_1_to_"_s + n(count));
        }
        a.exec(u"insert into finglava (Record, VrstaKnjige, Opis, Datum) select seq, 'Pomocna', '', "_s + day
               + u" from seq_1_to_"_s + n(ledger / 10 + 1));
        a.exec(u"insert into finstavke (RecGla, SifraKonta, Dug, Potrazivanje, IzF, FK, strProgram_Sifra, PASifra, SP, "
               "VrstaKnjige, prilog) select 1 + seq div 10, concat("_s
               + konto + u", '111'), 10 + seq mod 100, 0, "_s + source + u", "_s + codes
               + u", 'Pomocna', if(seq mod 2=0, 1, NULL) from seq_1_to_"_s + n(ledger));
        a.exec(u"insert into kvote (Konto, FK, strProgram, strPA, strSP, m1TK, m2TK, m3TK, m4TK, m5TK, m6TK, m7TK, "
               "m8TK, m9TK, m10TK, m11TK, m12TK) select "_s
               + konto + u", if(seq mod 2=0,'130','160'), '0701', '0001', '', 1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9, "
                         "1e9, 1e9, 1e9, 1e9 from seq_0_to_399"_s);
        a.exec(u"insert into aproprijacije (Konto, FK, strProgram, strPA, strSP, I4, I4TA) select "_s + konto
               + u", if(seq mod 2=0,'130','160'), '0701', '0001', '', 1e10, 1e10 from seq_0_to_399"_s);
        a.exec(u"analyze table priloggla1, prilogstavke1, priloggla3, prilogstavke3, priloggla5, prilogstavke5, "
               "priloggla6, prilogstavke6, finglava, finstavke, kvote, aproprijacije"_s);
    }

    /// Rows the server read for `work` on the data module's connection.
    double rowsRead(const std::function<void()>& work) { return bench::rowsRead(podaci->budzet, work); }
};

Env* env = nullptr;

void BM_CheckQuotaAvailable(benchmark::State& state)
{
    auto check = [] {
        benchmark::DoNotOptimize(requests::CheckQuotaAvailable(*env->podaci, 1, u"423111"_s, QDate(2024, 6, 15),
                                                               core::Money(), kCodes));
        requests::ReleaseBudgetLines(*env->podaci);
    };
    for (auto _ : state)
        check();
    state.counters["rows_read"] = env->rowsRead(check);
    state.counters["lines"] = static_cast<double>(env->rows);
}
BENCHMARK(BM_CheckQuotaAvailable)->Unit(benchmark::kMillisecond);

void BM_CheckAppropriationAvailable(benchmark::State& state)
{
    auto check = [] {
        benchmark::DoNotOptimize(requests::CheckAppropriationAvailable(
            *env->podaci, 1, u"423111"_s, QDate(2024, 6, 15), core::Money(), u"04"_s, kCodes));
        requests::ReleaseBudgetLines(*env->podaci);
    };
    for (auto _ : state)
        check();
    state.counters["rows_read"] = env->rowsRead(check);
}
BENCHMARK(BM_CheckAppropriationAvailable)->Unit(benchmark::kMillisecond);

// The yardstick: the six sums of the quota check of 15 June as bare SQL
// (double sums, no decimal, no code conditions beyond FK), through the
// client library.
void BM_BareSums(benchmark::State& state)
{
    bench::RawClient raw(u"Kor1God2024"_s);
    const QString sql = u"select (select m1TK+m2TK+m3TK+m4TK+m5TK+m6TK from kvote where Konto='423' and FK='130' limit 1),"
        "(select sum(s.Iznos) from prilogstavke1 s join priloggla1 g on g.Record=s.RecFin where s.EK like '423%' "
        "and g.DatumIsplate<'2024-07-01' and s.IzF='01' and s.FK='130'),"
        "(select sum(s.Iznos) from prilogstavke5 s where (s.EK like '423%' or s.EK like '49423%') "
        "and s.DatPl<'2024-07-01' and s.IzF='01' and s.FK='130' and s.promena=0),"
        "(select sum(s.Iznos) from prilogstavke3 s join priloggla3 g on g.Record=s.RecFin where s.EK like '49423%' "
        "and g.DatumIsplate<'2024-07-01' and s.IzF='01' and s.FK='130'),"
        "(select sum(s.Iznos) from prilogstavke6 s where (s.EK like '423%' or s.EK like '49423%') "
        "and s.DatPl<'2024-07-01' and s.IzF='01' and s.FK='130'),"
        "(select sum(s.Potrazivanje-s.Dug) from finstavke s join finglava g on g.Record=s.RecGla "
        "where (s.SifraKonta like '423%' or s.SifraKonta like '49423%') and g.Datum<'2024-07-01' and s.IzF='01' "
        "and s.FK='130' and s.prilog is null and s.VrstaKnjige='Pomocna')"_s;
    bench::bareSelect(state, raw, sql);
}
BENCHMARK(BM_BareSums)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
