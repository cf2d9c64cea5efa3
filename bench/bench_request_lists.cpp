// Opening each request list on a year with 100,000 requests of every kind
// to its first painted screen: the list window as the main window's
// commands open it (requests::OpenRequestList: the datasets made current,
// the filter of the view, the grid painted off screen). Beside it, the first
// 50 rows of the kind-1 header table through the client library itself
// (bench::RawClient), the cost of fetching one screenful.

#include "BenchDb.h"

#include "codelists/CodeLists.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Dataset.h"
#include "requests/data/ChangeRequests.h"
#include "requests/lists/PregledF.h"
#include "requests/data/RequestDatasets.h"
#include "requests/lists/RequestListOpen.h"
#include "requests/lists/RequestListViews.h"
#include "requests/data/ZahteviTempDM.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiArea>
#include <QPixmap>
#include <QTableView>

#include <memory>

namespace {

using namespace Qt::StringLiterals;

// The requests of each table (`--rows=N`: N), read when the year is made,
// after the command line is.
qint64 requestCount()
{
    return bench::benchRows(100000);
}

const QStringList kHeaderTables = {u"priloggla"_s,  u"priloggla1"_s, u"priloggla3"_s, u"priloggla4"_s,
                                   u"priloggla5"_s, u"priloggla6"_s, u"priloggla7"_s, u"priloggla8"_s,
                                   u"priloggla1temp"_s, u"priloggla2temp"_s, u"priloggla5temp"_s};

struct Env {
    bench::World world;
    shell::Session session;
    std::unique_ptr<edition::Policy> policy;
    std::unique_ptr<shell::TPodaciF> podaci;
    std::unique_ptr<shell::TGlavnaF> window;
    std::unique_ptr<bench::RawClient> raw;

    Env()
    {
        bench::createFirmYear(world, {});
        // Every kind: a tenth locked, a tenth of those assigned, a tenth of
        // those paid; the user's own a half.
        for (const QString& table : kHeaderTables) {
            world.admin().exec(
                u"insert into Kor1God2024."_s + table
                + u" (BrojNaloga, BrojZahteva, Iznos, DatumIsplate, SifraKomitenta, SifraPriprema, Zaklj, Sravnjen,"
                  " Placen, Validate) select seq, lpad(seq, 6, '0'), seq * 1.5, '2024-03-01', lpad(seq mod 997, 5, '0'),"
                  " 1 + seq mod 2, seq mod 10 = 0, seq mod 100 = 0, seq mod 1000 = 0, 1 from seq_1_to_"_s
                + QString::number(requestCount()));
            world.admin().exec(u"analyze table Kor1God2024."_s + table);
        }
        world.admin().exec(QStringLiteral("insert into konfiguracija.kor (Broj, SifraDir, NazivFirme) values (1, '12345', 'Firma')"));
        policy = std::make_unique<edition::Policy>(core::Edition::ProgramBudget);
        podaci = bench::dataModule(world, session);
        codelists::CreateCodeListDatasets(*podaci, core::Edition::ProgramBudget);
        requests::CreateRequestDatasets(*podaci, *policy);
        requests::InstallChangeRequests(*podaci, core::Edition::ProgramBudget);
        requests::TZahteviTempDM::create(*podaci, core::Edition::ProgramBudget);
        window = std::make_unique<shell::TGlavnaF>(*policy, session, world.settings());
        window->setPodaci(podaci.get());
        window->resize(1280, 900);
        window->show();
        raw = std::make_unique<bench::RawClient>(QStringLiteral("Kor1God2024"));
    }

    ~Env()
    {
        window.reset();
        podaci.reset();
    }
};

Env* env = nullptr;

/// From the command to the list's first painted screen; between rounds the
/// window is closed and its headers are closed, so that each round reads them
/// afresh.
void openList(benchmark::State& state, const QString& caption)
{
    const requests::RequestListView* view = requests::FindRequestListView(caption);
    int shown = 0;
    for (auto _ : state) {
        requests::TPregledF* list = requests::OpenRequestList(*env->podaci, *env->window, caption, view->draft);
        const QPixmap screen = list->DBGrid1->grab();
        benchmark::DoNotOptimize(screen.cacheKey());
        state.PauseTiming();
        shown = list->DBGrid1->model()->rowCount();
        db::Dataset* header = list->GoreS();
        db::Dataset* lines = list->DoleS();
        list->ensureDetails(); // the lines, once every header has arrived
        env->window->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The second round finds the lines open, as a user's second opening does.
        header->close();
        benchmark::DoNotOptimize(lines->active());
        state.ResumeTiming();
    }
    state.counters["first rows"] = shown;
    env->podaci->budzet.commit();
}

void BM_BareLimit50Requests(benchmark::State& state)
{
    bench::bareSelect(state, *env->raw, QStringLiteral("select * from priloggla1 limit 50"));
}
BENCHMARK(BM_BareLimit50Requests)->Unit(benchmark::kMillisecond);

void BM_BareLimit50RequestsByNumber(benchmark::State& state)
{
    bench::bareSelect(state, *env->raw, QStringLiteral("select * from priloggla1 order by BrojNaloga limit 50"));
}
BENCHMARK(BM_BareLimit50RequestsByNumber)->Unit(benchmark::kMillisecond);

void BM_RawFirstRowsByNumber(benchmark::State& state)
{
    // The sorted lists' statement without a limit, its first 100 rows as they
    // arrive: the server sorts the year's requests before the first row.
    for (auto _ : state) {
        env->raw->startRows(QStringLiteral("select * from priloggla1 order by BrojNaloga"), 100);
        state.PauseTiming();
        env->raw->finishRows();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawFirstRowsByNumber)->Unit(benchmark::kMillisecond)->Iterations(5);

void registerLists()
{
    for (const requests::RequestListView& v : requests::RequestListViews()) {
        const QString caption = v.caption;
        benchmark::RegisterBenchmark(("BM_OpenList/" + caption.toStdString()).c_str(),
                                     [caption](benchmark::State& s) { openList(s, caption); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
}

} // namespace

int main(int argc, char** argv)
{
    registerLists();
    return bench::runBenchmarksUnder<QApplication>(argc, argv, env);
}
