// The closing of classes 4, 5, 7 and 8 ("101X3") of a subsidiary ledger of
// 1,000,000 lines, beside the bare GROUP BY of those lines that it is built
// on: what the set-based statements in one transaction (orphans, empty codes,
// header, account lines, class totals, result, totals) cost over reading the
// groups alone. Each closing is removed again outside the timing.

#include "BenchDb.h"
#include "WithoutKeptTables.h"

#include "ledger/Journals.h"
#include "ledger/YearClosing.h"
#include "platform/prompt/Prompter.h"
#include "schema/RowRefusals.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

void loadYear(db::Connection& a)
{
    // The lines loaded without the kept tables' triggers, as a DBA loads a
    // year, and the year counted once they are in, as a start counts it.
    bench::withoutKeptTables(a, QStringLiteral("Kor1God2024"), [&] {
        a.exec(QStringLiteral("insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, "
                              "Datum, Opis) select 'Pomocna', seq, seq, '016X3', '2024-06-30', 'Nalog' "
                              "from seq_1_to_1000"));
        // 1,000,000 lines (`--rows=N`: N) over 1,000 journals: accounts of
        // every class, 7 classifications, 20 indirect users, 300 analytics
        // codes.
        a.exec(QStringLiteral(
            "insert into Kor1God2024.finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, FK, IzF, PIF, PEK, "
            "sifraDir, SifraIndir, SP, SifProj) select 1 + seq % 1000, 'Pomocna', "
            "concat(elt(1 + seq % 8, '4','5','7','8','1','2','3','6'), lpad(seq % 50, 5, '0')), "
            "if(seq % 2 = 0, (seq % 1000) / 10, 0), if(seq % 2 = 1, (seq % 700) / 10, 0), "
            "lpad(100 + seq % 7 * 10, 3, '0'), '01', '00', '00', '01234', lpad(seq % 20, 5, '0'), '0003', "
            "concat('P', seq % 300) from seq_1_to_%1")
                   .arg(bench::benchRows(1000000)));
    });
}

bench::FirmYear* env = nullptr;

void BM_BareGroupByOfClasses4578(benchmark::State& state)
{
    for (auto _ : state) {
        const db::ResultSet rs = env->podaci->budzet.query(QStringLiteral(
            "select sifrakonta, sifproj, izf, pif, pek, fk, sp, sifradir, sifraindir, sum(dug-potrazivanje), "
            "VezniDokument from finstavke where vrstaknjige='Pomocna' and (sifrakonta like '4%' or sifrakonta like "
            "'5%' or sifrakonta like '7%' or sifrakonta like '8%') group by sifrakonta, sifproj, izf, pif, pek, fk, "
            "sp, sifradir, sifraindir, VezniDokument"));
        benchmark::DoNotOptimize(rs.rows.size());
        state.counters["groups"] = static_cast<double>(rs.rows.size());
    }
}
BENCHMARK(BM_BareGroupByOfClasses4578)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CloseClasses4578(benchmark::State& state)
{
    const ledger::ClosingContext ctx{*env->podaci, core::Edition::ProgramBudget,
                                     [](bool) { return ledger::ClosingDate{QDate(2024, 12, 31), true}; }};
    db::Connection& c = env->podaci->budzet;
    for (auto _ : state) {
        if (!ledger::CloseYearClasses4578(ctx, ledger::kSubsidiaryBook))
            state.SkipWithError("the closing was refused");
        state.PauseTiming();
        {
            // The closing's journal taken away again, as the closing's undo does.
            const schema::RowWriterMark asClosing(c, schema::RowWriter::YearClosing);
            c.exec(QStringLiteral("delete s, g from finglava g join finstavke s on s.recgla = g.record "
                                  "where g.sifradokumenta = '101X3'"));
            c.exec(QStringLiteral("delete from finglava where sifradokumenta = '101X3'"));
            c.commit();
        }
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(
        c.scalar(QStringLiteral("select count(*) from finstavke")).toLongLong());
}
BENCHMARK(BM_CloseClasses4578)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env, QStringLiteral("(Broj, SifraDir, FK) values (1, '01234', '130')"),
                                &loadYear);
}
