// Official request forms printed by number into one PDF: 1,000 transfer
// requests of three lines, each read with one query for its lines, laid out
// on its form (first sheet, empty rows, totals) and written as one PDF. The
// counters give the time per page, to set beside bench_report_pdf's.

#include "BenchDb.h"

#include "platform/db/Connection.h"
#include "platform/report/PageRenderer.h"
#include "treasury/RequestForms.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

// 1,000 requests unless BRENVIK_BENCH_ROWS says (BenchMain.h's sizes).
const int kRequests = static_cast<int>(bench::sizes({1000}).front());
const QString kDatabase = QStringLiteral("brenvik_bench_forms");

/// A year database of the schema whose transfer lines hold 1,000 requests of
/// three lines; the world drops it at the end.
struct Env {
    bench::World world;
    db::Connection conn;
    QTemporaryDir dir;

    Env()
    {
        world.create(kDatabase, QStringLiteral("godina.sql"));
        world.admin().exec(QStringLiteral("insert into prilogstavke3 (RecFin, RedniBroj, Opis, DK, IK, FK, EK, IzF,"
                                          " SP, Iznos) select (seq - 1) div 3 + 1, (seq - 1) mod 3 + 1,"
                                          " concat('Transfer ', seq), '12345', '0001', '760', '463111', '01',"
                                          " '0001', (seq mod 997) + 0.25 from seq_1_to_")
                           + QString::number(3 * kRequests));
        conn.setParams(bench::serverParams(kDatabase));
        conn.connect();
    }
};

Env* env = nullptr;

treasury::FormRequest readRequest(int number)
{
    treasury::FormRequest r;
    r.header.set(QStringLiteral("KomNazKor"), QStringLiteral("Dom zdravlja"));
    r.header.set(QStringLiteral("SifraKorisnika"), QStringLiteral("12345"));
    r.header.set(QStringLiteral("BrojZahteva"), QString::number(number));
    const db::ResultSet lines = env->conn.query(QStringLiteral("select * from prilogstavke3 where RecFin=")
                                                + QString::number(number)
                                                + QStringLiteral(" order by RedniBroj, Record"));
    for (const auto& row : lines.rows) {
        treasury::FormRecord line;
        for (size_t i = 0; i < lines.columns.size(); ++i)
            line.set(lines.columns[i].name, row[i]);
        r.lines.push_back(std::move(line));
    }
    return r;
}

void BM_PrintTransfersByNumberToOnePdf(benchmark::State& state)
{
    treasury::RequestFormJob job;
    job.print = treasury::RequestFormPrint::Transfer;
    job.title = QStringLiteral("Zahtev za transfer sredstava");
    const QString path = env->dir.filePath(QStringLiteral("zahtevi.pdf"));
    int pages = 0;
    for (auto _ : state) {
        report::PageDocument all;
        for (int n = 1; n <= kRequests; ++n)
            all.append(treasury::LayOutRequestForm(readRequest(n), job, core::Edition::ProgramBudget));
        report::writePdf(all, path);
        pages = all.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["ms_per_page"] = benchmark::Counter(static_cast<double>(pages) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["pdf_kb"] = QFileInfo(path).size() / 1024.0;
    env->conn.commit();
}
BENCHMARK(BM_PrintTransfersByNumberToOnePdf)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The same without the PDF: reading and laying out alone.
void BM_LayOutTransfersByNumber(benchmark::State& state)
{
    treasury::RequestFormJob job;
    job.print = treasury::RequestFormPrint::Transfer;
    int pages = 0;
    for (auto _ : state) {
        pages = 0;
        for (int n = 1; n <= kRequests; ++n)
            pages += treasury::LayOutRequestForm(readRequest(n), job, core::Edition::ProgramBudget).pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["ms_per_page"] = benchmark::Counter(static_cast<double>(pages) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    env->conn.commit();
}
BENCHMARK(BM_LayOutTransfersByNumber)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    return bench::runBenchmarks(argc, argv, env);
}
