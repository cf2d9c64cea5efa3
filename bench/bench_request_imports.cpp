// The opening import of Treasury requests from a workbook, 5,000 and 50,000
// rows of payments without commitment over 20 dates (two a month, January
// to October) and 500 suppliers, spread as a real import is over 14
// economic classes, 5 functional classes and two sources (the workbook's
// columns Q and S: 140 budget lines), as the page's "Uvoz" writes them in
// one transaction, beside the same rows inserted bare. BRENVIK_BENCH_YEAR
// (or --year=N) runs it on a loaded year of N ledger lines (LoadedYear.h);
// the year's own rows stay.

#include "BenchDb.h"
#include "CpuTime.h"
#include "LoadedYear.h"
#include "QuietPrompter.h"
#include "WithoutKeptTables.h"

#include "statements/RequestWorkbookImport.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "requests/entry/ImportOptionsDialog.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

struct Env {
    bench::World world;

    Env()
    {
        bench::createFirmYear(world, QStringLiteral("(Broj, SifraDir) values (1, '12345')"));
        if (const qint64 year = bench::loadedYearLines(); year > 0)
            bench::fillLoadedYear(world.admin(), QStringLiteral("Kor1God2024"), year);
    }
};

Env* env = nullptr;
constexpr int kDates = 20;
constexpr int kSuppliers = 500;

QString supplierAccount(int i)
{
    return QStringLiteral("840-%1-11").arg(i % kSuppliers, 13, 10, QLatin1Char('0'));
}

/// The workbook's date `d` (0 to 19): the 10th and the 20th of January to
/// October.
QDate dateOf(int d)
{
    return QDate(2024, 1 + d / 2, 10 + d % 2 * 10);
}

/// Row `i`'s budget line: one of 14 economic classes, 5 functional classes
/// and the sources of the columns Q ("01") and S ("04"), every one of the
/// 140 lines on every date in turn.
struct Spread {
    QString ek, fk;
    int sourceColumn;
};
Spread spreadOf(int i)
{
    static const char* const classes[] = {"421", "422", "423", "424", "425", "426", "411",
                                          "412", "413", "414", "415", "416", "465", "482"};
    static const char* const fks[] = {"130", "160", "410", "490", "912"};
    const int line = i / kDates;
    return {QString::fromLatin1(classes[line % 14]) + QStringLiteral("111"), QString::fromLatin1(fks[line / 14 % 5]),
            line / 70 % 2};
}

/// `rows` requests "PL" read from a workbook: numbered from 100001, row `i`
/// on date i mod 20 and budget line spreadOf(i).
std::vector<statements::WorkbookDate> workbook(int rows)
{
    std::vector<statements::WorkbookDate> dates(kDates);
    for (int d = 0; d < kDates; ++d)
        dates[d].date = dateOf(d);
    for (int i = 0; i < rows; ++i) {
        const Spread spread = spreadOf(i);
        statements::WorkbookRequest r;
        r.sheetRow = i + 7;
        r.number = QString::number(100001 + i);
        r.mark = QStringLiteral("PL");
        r.name = QStringLiteral("Dobavljac %1").arg(i % kSuppliers);
        r.account = supplierAccount(i);
        r.fk = spread.fk;
        r.ek = spread.ek;
        r.sourceColumn = spread.sourceColumn;
        r.item = i + 1;
        r.amount = core::Money::fromCents(250075 + i);
        dates[i % kDates].requests.push_back(r);
    }
    return dates;
}

void reset()
{
    bench::clearYearTables(env->world, {"finstavke", "finglava", "prilogstavke1", "priloggla1", "zaposleni"});
}

/// The import's writer, in the transaction the page opens around it.
void importRequestWorkbook(benchmark::State& state)
{
    bench::QuietPrompter quiet;
    ui::Prompter* before = ui::installPrompter(&quiet);
    shell::Session session;
    auto podaci = bench::dataModule(env->world, session);
    const std::vector<statements::WorkbookDate> dates = workbook(static_cast<int>(state.range(0)));
    bench::CpuTime cpu(podaci->budzet);
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        cpu.start();
        db::Transaction work(podaci->budzet);
        benchmark::DoNotOptimize(statements::WriteRequestImport(podaci->budzet, dates, requests::ImportOptions{},
                                                            QStringLiteral("12345")));
        work.commit();
        cpu.stop();
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
    cpu.report(state);
    ui::installPrompter(before);
}

void BM_ImportRequestWorkbook(benchmark::State& state)
{
    importRequestWorkbook(state);
}
BENCHMARK(BM_ImportRequestWorkbook)
    ->ArgsProduct({bench::sizes({5000, 50000})})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

/// The same import on the year without its kept tables (their triggers
/// gone): what keeping them costs the import. The tables are counted again
/// afterwards, as a start would.
void BM_ImportRequestWorkbookWithoutKeptTables(benchmark::State& state)
{
    bench::withoutKeptTables(env->world.admin(), QStringLiteral("Kor1God2024"), [&] { importRequestWorkbook(state); });
}
BENCHMARK(BM_ImportRequestWorkbookWithoutKeptTables)
    ->ArgsProduct({bench::sizes({5000, 50000})})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

/// The yardstick: what a DBA would load for the same rows, in one
/// transaction, 1,000 rows to a statement, keys given (after the loaded
/// year's): the suppliers, the 20 posting orders, a request with its line
/// per row and its six ledger lines. Nothing is looked up, numbered or
/// totalled.
void BM_BareRequestInserts(benchmark::State& state)
{
    db::Connection& c = env->world.admin();
    const int rows = static_cast<int>(state.range(0));
    const qint64 orders = bench::keptRows(QStringLiteral("finglava"));
    const qint64 requests = bench::keptRows(QStringLiteral("priloggla1"));
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        c.exec(QStringLiteral("start transaction"));
        c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv, ZiroRacun) "
                              "select 'komitent', concat('0', seq, 'P'), seq, concat('Dobavljac ', seq - 1), "
                              "concat('840-', lpad(seq - 1, 13, '0'), '-11') from seq_1_to_%1")
                   .arg(kSuppliers));
        c.exec(QStringLiteral("insert into Kor1God2024.finglava (Record, datum, brojknjizenja, broj, sifradokumenta, "
                              "opis, vrstaKnjige) select %2 + seq, date_add(makedate(2024, 1), interval (seq - 1) div 2 "
                              "month) + interval 9 + (seq - 1) mod 2 * 10 day, seq, seq, '013X3', 'Uvoz podataka', "
                              "'Pomocna' from seq_1_to_%1")
                   .arg(kDates)
                   .arg(orders));
        QStringList heads, lines, ledger;
        const auto flush = [&](bool last) {
            if (heads.size() < 1000 && !last)
                return;
            if (!heads.isEmpty()) {
                c.exec(QStringLiteral("insert into Kor1God2024.priloggla1 (Record, brojnaloga, brojzahteva, "
                                      "datumPlacanja, datumIsplate, sifraKomitenta, racunKomitenta, iznos) values ")
                       + heads.join(QLatin1Char(',')));
                c.exec(QStringLiteral("insert into Kor1God2024.prilogstavke1 (recFin, redniBroj, fk, ek, izF, iznos) "
                                      "values ")
                       + lines.join(QLatin1Char(',')));
                c.exec(QStringLiteral("insert into Kor1God2024.finstavke (recgla, brzahteva, sifraDir, fk, izf, "
                                      "vrstaKnjige, uvozstavka, sifrakonta, dug, potrazivanje) values ")
                       + ledger.join(QLatin1Char(',')));
            }
            heads.clear();
            lines.clear();
            ledger.clear();
        };
        for (int i = 0; i < rows; ++i) {
            const Spread spread = spreadOf(i);
            const QString source = spread.sourceColumn == 0 ? QStringLiteral("01") : QStringLiteral("04");
            const QString amount = core::Money::fromCents(250075 + i).plainText();
            const QString date = dateOf(i % kDates).toString(QStringLiteral("''yyyy-MM-dd''"));
            const QString number = QString::number(100001 + i);
            heads << QStringLiteral("(%1,%2,'%2',%3,%3,'0%4P','%5',%6)")
                         .arg(requests + i + 1)
                         .arg(number, date)
                         .arg(i % kSuppliers + 1)
                         .arg(supplierAccount(i), amount);
            lines << QStringLiteral("(%1,1,'%2','%3','%4',%5)")
                         .arg(requests + i + 1)
                         .arg(spread.fk, spread.ek, source, amount);
            for (const auto& [account, debit] : {std::pair{"131211", true}, std::pair{"252111", false},
                                                 std::pair{"", true}, std::pair{"131211", false},
                                                 std::pair{"252111", true}, std::pair{"791111", false}})
                ledger << QStringLiteral("(%1,'%2','12345','%3','%4','Pomocna',%5,'%6',%7,%8)")
                              .arg(orders + i % kDates + 1)
                              .arg(number, spread.fk, source)
                              .arg(i + 1)
                              .arg(*account ? QString::fromLatin1(account) : spread.ek,
                                   debit ? amount : QStringLiteral("0"), debit ? QStringLiteral("0") : amount);
            flush(false);
        }
        flush(true);
        c.exec(QStringLiteral("commit"));
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_BareRequestInserts)
    ->ArgsProduct({bench::sizes({5000, 50000})})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
