// The opening import of Treasury requests from a workbook, 5,000 and 50,000
// rows of payments without commitment over 20 dates and 500 suppliers, as
// the page's "Uvoz" writes them in one transaction, beside the same rows
// inserted bare. BRENVIK_BENCH_YEAR (or --year=N) runs it on a loaded year
// of N ledger lines (LoadedYear.h) whose class 425 holds the requests'
// budget line; the year's own rows stay.

#include "BenchDb.h"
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
            bench::fillLoadedYear(world.admin(), QStringLiteral("Kor1God2024"), year,
                                  {QStringLiteral("425"), QStringLiteral("130"), {}, {}, {}});
    }
};

Env* env = nullptr;
constexpr int kDates = 20;
constexpr int kSuppliers = 500;

QString supplierAccount(int i)
{
    return QStringLiteral("840-%1-11").arg(i % kSuppliers, 13, 10, QLatin1Char('0'));
}

/// `rows` requests "PL" read from a workbook: numbered from 100001, on 20
/// dates of February, source 01.
std::vector<statements::WorkbookDate> workbook(int rows)
{
    std::vector<statements::WorkbookDate> dates(kDates);
    for (int d = 0; d < kDates; ++d)
        dates[d].date = QDate(2024, 2, d + 1);
    for (int i = 0; i < rows; ++i) {
        statements::WorkbookRequest r;
        r.sheetRow = i + 7;
        r.number = QString::number(100001 + i);
        r.mark = QStringLiteral("PL");
        r.name = QStringLiteral("Dobavljac %1").arg(i % kSuppliers);
        r.account = supplierAccount(i);
        r.fk = QStringLiteral("130");
        r.ek = QStringLiteral("425111");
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
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        db::Transaction work(podaci->budzet);
        benchmark::DoNotOptimize(statements::WriteRequestImport(podaci->budzet, dates, requests::ImportOptions{},
                                                            QStringLiteral("12345")));
        work.commit();
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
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
                              "opis, vrstaKnjige) select %2 + seq, date_add('2024-02-01', interval seq - 1 day), seq, seq, "
                              "'013X3', 'Uvoz podataka', 'Pomocna' from seq_1_to_%1")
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
            const QString amount = core::Money::fromCents(250075 + i).plainText();
            const QString date = QStringLiteral("'2024-02-%1'").arg(i % kDates + 1, 2, 10, QLatin1Char('0'));
            const QString number = QString::number(100001 + i);
            heads << QStringLiteral("(%1,%2,'%2',%3,%3,'0%4P','%5',%6)")
                         .arg(requests + i + 1)
                         .arg(number, date)
                         .arg(i % kSuppliers + 1)
                         .arg(supplierAccount(i), amount);
            lines << QStringLiteral("(%1,1,'130','425111','01',%2)").arg(requests + i + 1).arg(amount);
            for (const auto& [account, debit] : {std::pair{"131211", true}, std::pair{"252111", false},
                                                 std::pair{"425111", true}, std::pair{"131211", false},
                                                 std::pair{"252111", true}, std::pair{"791111", false}})
                ledger << QStringLiteral("(%1,'%2','12345','130','01','Pomocna',%3,'%4',%5,%6)")
                              .arg(orders + i % kDates + 1)
                              .arg(number)
                              .arg(i + 1)
                              .arg(QString::fromLatin1(account), debit ? amount : QStringLiteral("0"),
                                   debit ? QStringLiteral("0") : amount);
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
