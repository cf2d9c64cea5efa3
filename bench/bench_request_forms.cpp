// Official request forms printed by number into one PDF: 1,000 transfer
// requests of three lines, each read with one query for its lines, laid out
// on its form (first sheet, empty rows, totals) and written as one PDF. The
// counters give the time per page, to set beside bench_report_pdf's.

#include "BenchDb.h"
#include "BenchMain.h"
#include "BenchReports.h"

#include "platform/db/Connection.h"
#include "treasury/RequestForms.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

// 1,000 requests unless BRENVIK_BENCH_ROWS says (BenchMain.h's sizes).
const int kRequests = static_cast<int>(bench::sizes({1000}).front());

/// The transfer lines of the bench's year database: 1,000 requests of three
/// lines.
void fillTransfers(db::Connection& a)
{
    a.exec(QStringLiteral("insert into prilogstavke3 (RecFin, RedniBroj, Opis, DK, IK, FK, EK, IzF,"
                          " SP, Iznos) select (seq - 1) div 3 + 1, (seq - 1) mod 3 + 1,"
                          " concat('Transfer ', seq), '12345', '0001', '760', '463111', '01',"
                          " '0001', (seq mod 997) + 0.25 from seq_1_to_")
           + QString::number(3 * kRequests));
}

bench::OwnDatabase* env = nullptr;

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
    bench::countPages(state, pages);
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
    bench::countPages(state, pages);
    env->conn.commit();
}
BENCHMARK(BM_LayOutTransfersByNumber)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarksUnder<QGuiApplication>(argc, argv, env, QStringLiteral("brenvik_bench_forms"),
                                                      QStringLiteral("godina.sql"), &fillTransfers);
}
