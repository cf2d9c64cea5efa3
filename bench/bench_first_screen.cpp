// Opening a list of 200,000 partners to its first painted rows: the dataset
// opens with a screen's worth of rows (the partner list reads no more until
// it is scrolled; the unsorted list of every row gets the rest while it
// shows the first), and a grid made
// as the list windows make theirs (ui::recordGrid and ui::showRecords over
// ui::DatasetModel, the columns of the first screen fitted to their content,
// painted off screen) paints them. Beside it, the first 50 rows of the same
// statement through the client library itself (bench::RawClient), and through
// the server's own client tool (`mariadb -e`, a process per run, as a user
// would ask the server directly).

#include "BenchDb.h"
#include "ServerTools.h"

#include "codelists/CodeLists.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/RecordGrid.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QTableView>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// BRENVIK_BENCH_ROWS partners (`--rows=N`), 200,000 unless told: read when
// the year is made, after the command line is.
qint64 partnerCount()
{
    return bench::benchRows(200000);
}

// The order of the partner list as code page 1250, computed per row.
const QString kPartnerOrder = QStringLiteral(
    " order by CONVERT(BINARY Sifra USING cp1250) COLLATE cp1250_croatian_ci,"
    " CONVERT(BINARY Naziv USING cp1250) COLLATE cp1250_croatian_ci");
// The same order through the sort keys and their index, as a DBA would ask
// for it.
const QString kPartnerKeyOrder = QStringLiteral(" order by SifraKljuc, NazivKljuc");

/// The year's partners.
void fillPartners(db::Connection& a)
{
    a.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv, Grad,"
                          " PTTBroj, PIB, ZiroRacun, Drzava)"
                          " select 'komitent', concat(lpad(seq, 6, '0'), 'D'), seq, 'D',"
                          " concat('Partner ', seq), 'Čačak', '32000', lpad(seq, 9, '1'),"
                          " '840-0000001234567-89', '01D' from seq_1_to_")
           + QString::number(partnerCount()));
    a.exec(QStringLiteral("analyze table Kor1God2024.zaposleni"));
}

struct Env : bench::FirmYear {
    QTemporaryDir dir;
    QString clientOptions;

    Env() : bench::FirmYear({}, &fillPartners)
    {
        codelists::CreateCodeListDatasets(*podaci);
        clientOptions = bench::writeClientOptions(dir.filePath(QStringLiteral("client.cnf")));
        checkYardsticks();
    }

    /// The yardsticks' first 50 rows are the partner list's first 50, in
    /// its order, or their times say nothing.
    void checkYardsticks()
    {
        const QString name = QStringLiteral("MyImeFirme");
        db::Dataset* ds = podaci->dataset(name);
        codelists::OpenCodeList(*podaci, name);
        const int record = ds->field(QStringLiteral("Record")).index();
        QStringList shown;
        for (int i = 0; i < 50 && i < ds->fetchedCount(); ++i)
            shown << ds->valueAt(i, record).toString();
        ds->close();
        podaci->budzet.commit();
        for (const QString& order : {kPartnerKeyOrder, kPartnerOrder}) {
            QStringList yard;
            for (const QStringList& r :
                 raw->rows(QStringLiteral("select Record from zaposleni where Status='komitent'") + order
                           + QStringLiteral(" limit 50")))
                yard << r.value(0);
            if (shown.size() != 50 || yard != shown) {
                std::fprintf(stderr, "the yardstick%s does not return the list's first 50 rows\n", qPrintable(order));
                std::exit(2);
            }
        }
    }
};

Env* env = nullptr;

/// From opening the list (its filter and order set as the data module sets
/// them) to the grid's first painted screen; the rest of the rows is read
/// outside the timing before the next round (so each benchmark runs a fixed
/// number of rounds).
void firstPaint(benchmark::State& state, const QString& name, bool paint = true)
{
    db::Dataset* ds = env->podaci->dataset(name);
    codelists::OpenCodeList(*env->podaci, name);
    benchmark::DoNotOptimize(ds->recordCount());
    ds->close();
    ui::DatasetModel model(ds);
    std::unique_ptr<QTableView> grid(ui::recordGrid(QStringLiteral("grid"), nullptr, {}));
    QTableView& view = *grid;
    ui::showRecords(&view, &model);
    view.resize(1200, 800);
    view.show();
    int shown = 0;
    for (auto _ : state) {
        ds->open();
        if (paint) {
            const QPixmap screen = view.grab();
            benchmark::DoNotOptimize(screen.cacheKey());
        }
        state.PauseTiming();
        // The columns right of the first screen are fitted once the event
        // loop runs again, as in the program after its first paint.
        QCoreApplication::processEvents();
        shown = model.rowCount();
        benchmark::DoNotOptimize(ds->recordCount());
        ds->close();
        state.ResumeTiming();
    }
    state.counters["first rows"] = shown;
    env->podaci->budzet.commit();
}

void BM_FirstScreenSviPrimaoci(benchmark::State& state)
{
    firstPaint(state, QStringLiteral("SviPrimaoci"));
}
BENCHMARK(BM_FirstScreenSviPrimaoci)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FirstRowsSviPrimaoci(benchmark::State& state)
{
    // The same, up to the first rows in the dataset and the model (no painting).
    firstPaint(state, QStringLiteral("SviPrimaoci"), false);
}
BENCHMARK(BM_FirstRowsSviPrimaoci)->Unit(benchmark::kMillisecond)->Iterations(5);

/// Rounds of opening the list's dataset without a grid and running `timed`
/// on it; a list still receiving the rest of its rows gets them outside the
/// timing (the next statement would wait for them).
void rounds(benchmark::State& state, const QString& name, const std::function<void(db::Dataset&)>& timed)
{
    db::Dataset* ds = env->podaci->dataset(name);
    codelists::OpenCodeList(*env->podaci, name);
    if (ds->fetching())
        benchmark::DoNotOptimize(ds->recordCount());
    ds->close();
    for (auto _ : state) {
        ds->open();
        timed(*ds);
        state.PauseTiming();
        if (ds->fetching())
            benchmark::DoNotOptimize(ds->recordCount());
        ds->close();
        state.ResumeTiming();
    }
    env->podaci->budzet.commit();
}

/// The dataset alone: the query and its first rows.
void openOnly(benchmark::State& state, const QString& name)
{
    rounds(state, name, [](db::Dataset& ds) {
        for (int i = 0; i < ds.fetchedCount(); ++i)
            benchmark::DoNotOptimize(ds.valueAt(i, 0));
    });
}

void BM_OpenSviPrimaoci(benchmark::State& state)
{
    openOnly(state, QStringLiteral("SviPrimaoci"));
}
BENCHMARK(BM_OpenSviPrimaoci)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AllRowsSviPrimaoci(benchmark::State& state)
{
    // Every row in the dataset, as a record count or a search needs them.
    rounds(state, QStringLiteral("SviPrimaoci"), [](db::Dataset& ds) { benchmark::DoNotOptimize(ds.recordCount()); });
}
BENCHMARK(BM_AllRowsSviPrimaoci)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The server's own client tool running `sql` on the year database, its
/// output thrown away; wall time of the whole run.
void clientTool(benchmark::State& state, const QString& sql)
{
    for (auto _ : state) {
        const bench::Run r = bench::inChild([&sql] {
            return bench::runTool("mariadb",
                                  {env->clientOptions, QStringLiteral("--batch"), QStringLiteral("-e"), sql,
                                   QStringLiteral("Kor1God2024")},
                                  {}, QStringLiteral("/dev/null"));
        });
        state.SetIterationTime(r.seconds);
        if (!r.ok)
            state.SkipWithError("the client tool failed");
    }
}

void BM_ClientToolLimit50SviPrimaoci(benchmark::State& state)
{
    clientTool(state, QStringLiteral("select * from zaposleni limit 50"));
}
BENCHMARK(BM_ClientToolLimit50SviPrimaoci)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BareLimit50SviPrimaoci(benchmark::State& state)
{
    bench::bareSelect(state, *env->raw, QStringLiteral("select * from zaposleni limit 50"));
}
BENCHMARK(BM_BareLimit50SviPrimaoci)->Unit(benchmark::kMillisecond);

void BM_RawFirstRowsSviPrimaoci(benchmark::State& state)
{
    // The first 100 rows of the whole table as they arrive, the rest read outside the timing.
    for (auto _ : state) {
        env->raw->startRows(QStringLiteral("select * from zaposleni"), 100);
        state.PauseTiming();
        env->raw->finishRows();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawFirstRowsSviPrimaoci)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FirstScreenMyImeFirme(benchmark::State& state)
{
    firstPaint(state, QStringLiteral("MyImeFirme"));
}
BENCHMARK(BM_FirstScreenMyImeFirme)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FirstRowsMyImeFirme(benchmark::State& state)
{
    firstPaint(state, QStringLiteral("MyImeFirme"), false);
}
BENCHMARK(BM_FirstRowsMyImeFirme)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenMyImeFirme(benchmark::State& state)
{
    // Its first screen.
    openOnly(state, QStringLiteral("MyImeFirme"));
}
BENCHMARK(BM_OpenMyImeFirme)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_ScrollTenScreensMyImeFirme(benchmark::State& state)
{
    // From the open to the end of its tenth screen, as a grid scrolls.
    int held = 0;
    rounds(state, QStringLiteral("MyImeFirme"), [&held](db::Dataset& ds) {
        for (int i = 1; i < 10 && ds.moreScreens(); ++i)
            ds.fetchScreen();
        held = ds.fetchedCount();
    });
    state.counters["rows"] = held;
}
BENCHMARK(BM_ScrollTenScreensMyImeFirme)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BareLimitMyImeFirmeKeys(benchmark::State& state)
{
    // The same rows in the same order, read through the sort keys' index:
    // the first 50, and as many as the dataset's screen.
    bench::bareSelect(state, *env->raw,
                      QStringLiteral("select * from zaposleni where Status='komitent'") + kPartnerKeyOrder
                          + QStringLiteral(" limit ") + QString::number(state.range(0)));
}
BENCHMARK(BM_BareLimitMyImeFirmeKeys)->Unit(benchmark::kMillisecond)->Arg(50)->Arg(100);

void BM_BareLimit50MyImeFirme(benchmark::State& state)
{
    // The same condition and order, the first 50 rows.
    bench::bareSelect(state, *env->raw,
                      QStringLiteral("select * from zaposleni where Status='komitent'") + kPartnerOrder
                          + QStringLiteral(" limit 50"));
}
BENCHMARK(BM_BareLimit50MyImeFirme)->Unit(benchmark::kMillisecond);

void BM_ClientToolLimit50MyImeFirme(benchmark::State& state)
{
    clientTool(state, QStringLiteral("select * from zaposleni where Status='komitent'") + kPartnerOrder
                          + QStringLiteral(" limit 50"));
}
BENCHMARK(BM_ClientToolLimit50MyImeFirme)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BareLimit50MyImeFirmeIndexOrder(benchmark::State& state)
{
    // The same rows in the order of the stored bytes, which the index gives.
    bench::bareSelect(state, *env->raw,
                      QStringLiteral("select * from zaposleni where Status='komitent' order by Sifra, Naziv limit 50"));
}
BENCHMARK(BM_BareLimit50MyImeFirmeIndexOrder)->Unit(benchmark::kMillisecond);

void BM_BareSelectAllMyImeFirme(benchmark::State& state)
{
    // For scale: every row of the list.
    bench::bareSelect(state, *env->raw, QStringLiteral("select * from zaposleni where Status='komitent'") + kPartnerOrder);
}
BENCHMARK(BM_BareSelectAllMyImeFirme)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarksUnder<QApplication>(argc, argv, env);
}
