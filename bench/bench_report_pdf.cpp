// A 10,000-row list report: reading the rows into a dataset, laying them out
// into pages (page totals, "Strana N od M"), and writing the pages as a PDF
// file, each beside the time to read the rows alone.

#include "BenchDb.h"
#include "BenchMain.h"

#include "platform/db/Dataset.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportLayoutEngine.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 10000;

// Handed to the runner by main. Konto changes every 700 rows, from 400 for seq 1 to 414 for seq
// 10000. Iznos stays between 0.25 and 996.25; seq 1000 gives 3.25.
void fillRows(db::Connection& a)
{
    a.exec(QStringLiteral("create table stavke (Record int auto_increment primary key,"
                          " Konto varchar(6) not null, Opis varchar(40) not null, Iznos double(15,3) not null)"));
    a.exec(QStringLiteral("insert into stavke (Konto, Opis, Iznos)"
                          " select concat('4', lpad(seq div 700, 2, '0')), concat('Stavka ', seq, ' Čačak'),"
                          " (seq mod 997) + 0.25 from seq_1_to_")
           + QString::number(kRows));
}

bench::OwnDatabase* env = nullptr;

// Ordering by Record gives the same sequence in each round, so the page breaks and page totals do
// not vary between runs.
const QStringList kRowsQuery{QStringLiteral("select Konto, Opis, Iznos from stavke order by Record")};

/// Opens the rows and reads every field of every row, as the report does.
void readRows(db::QueryDataset& ds)
{
    // Without the close, a later round could work on rows already fetched; reopening puts the
    // query itself into the measured time.
    ds.close();
    ds.open();
    for (ds.first(); !ds.eof(); ds.next()) {
        benchmark::DoNotOptimize(ds.field(QStringLiteral("Konto")).value());
        benchmark::DoNotOptimize(ds.field(QStringLiteral("Opis")).value());
        benchmark::DoNotOptimize(ds.field(QStringLiteral("Iznos")).value());
    }
}

// The definition keeps only a pointer to the source, so the source must outlive it. The callers
// declare the dataset, then the source, then the definition, which destroys them in the safe
// reverse order.
report::ReportDefinition listReport(report::ReportDataSource& source)
{
    using namespace report;
    ReportDefinition def;
    def.source = &source;
    def.title = QStringLiteral("Stavke");
    def.pageHeader.height = 12;
    def.pageHeader.addLabel({0, 0, 190, 8}, QStringLiteral("SPISAK STAVKI")).bold();
    def.pageHeader.addLine({0, 11, 190, 11});
    def.columnHeader.height = 6;
    def.columnHeader.addLabel({0, 0, 20, 6}, QStringLiteral("Konto"));
    def.columnHeader.addLabel({20, 0, 100, 6}, QStringLiteral("Opis"));
    def.columnHeader.addLabel({150, 0, 40, 6}, QStringLiteral("Iznos"));
    def.detail.height = 5;
    def.detail.addField({0, 0, 20, 5}, QStringLiteral("Konto"));
    def.detail.addField({20, 0, 100, 5}, QStringLiteral("Opis"));
    def.detail.addField({150, 0, 40, 5}, QStringLiteral("Iznos"), QStringLiteral("#,##0.00"))
        .align(Qt::AlignRight | Qt::AlignVCenter);
    // Both totals add up the same field and differ only in when they start again. The footer and
    // the summary find them by the names given here, so a renamed sum has to be renamed there too.
    def.addSum(QStringLiteral("strana"), RunningTotal::Reset::Page, fieldValue(QStringLiteral("Iznos")));
    def.addSum(QStringLiteral("ukupno"), RunningTotal::Reset::Report, fieldValue(QStringLiteral("Iznos")));
    def.pageFooter.height = 8;
    def.pageFooter.addTotal({150, 0, 40, 5}, QStringLiteral("strana"), QStringLiteral("#,##0.00"))
        .align(Qt::AlignRight | Qt::AlignVCenter);
    // The second number is the page count, which is known only once the last row has been placed.
    def.pageFooter.addPageNumber({0, 0, 60, 5}, QStringLiteral("Strana %1 od %2"));
    def.summary.height = 8;
    def.summary.addLabel({0, 0, 30, 5}, QStringLiteral("Ukupno:"));
    def.summary.addTotal({150, 0, 40, 5}, QStringLiteral("ukupno"), QStringLiteral("#,##0.00"))
        .align(Qt::AlignRight | Qt::AlignVCenter);
    return def;
}


void BM_ReadRows(benchmark::State& state)
{
    db::QueryDataset ds(env->conn, QStringLiteral("Stavke"), kRowsQuery);
    for (auto _ : state)
        readRows(ds);
    state.counters["rows"] = ds.recordCount();
    // Ends the transaction the reads may have left open, so it does not carry over into the next
    // benchmark.
    env->conn.commit();
}
BENCHMARK(BM_ReadRows)->Unit(benchmark::kMillisecond);

void BM_ReadAndLayOut(benchmark::State& state)
{
    db::QueryDataset ds(env->conn, QStringLiteral("Stavke"), kRowsQuery);
    report::DatasetSource source(ds);
    // Built once, outside the timing; the rounds share the definition and its source, and only the
    // dataset is read anew.
    const report::ReportDefinition def = listReport(source);
    int pages = 0;
    for (auto _ : state) {
        // Field values are read by the layout itself, so readRows is not called here. The time
        // above that of BM_ReadRows is roughly the cost of laying out.
        ds.close();
        ds.open();
        pages = report::ReportLayoutEngine().run(def).pageCount();
    }
    state.counters["pages"] = pages;
    env->conn.commit();
}
BENCHMARK(BM_ReadAndLayOut)->Unit(benchmark::kMillisecond);

void BM_ReadLayOutAndWritePdf(benchmark::State& state)
{
    db::QueryDataset ds(env->conn, QStringLiteral("Stavke"), kRowsQuery);
    report::DatasetSource source(ds);
    const report::ReportDefinition def = listReport(source);
    const QString path = env->dir.filePath(QStringLiteral("stavke.pdf"));
    int pages = 0;
    for (auto _ : state) {
        ds.close();
        ds.open();
        // The document is kept in a variable because it is needed twice, for writing and for the
        // page count.
        const report::PageDocument doc = report::ReportLayoutEngine().run(def);
        report::writePdf(doc, path);
        pages = doc.pageCount();
    }
    state.counters["pages"] = pages;
    // Each round writes to the same path, so this is the size of the last file. QFileInfo reports
    // 0 for a file that does not exist, so a zero here means that no PDF was written.
    state.counters["pdf_kb"] = QFileInfo(path).size() / 1024.0;
    env->conn.commit();
}
BENCHMARK(BM_ReadLayOutAndWritePdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A QGuiApplication is needed because Qt's fonts, used for text in the layout and the PDF,
    // depend on one. fillRows is passed along to create the table that all three benchmarks read.
    return bench::runBenchmarksUnder<QGuiApplication>(argc, argv, env, QStringLiteral("brenvik_bench_report"),
                                                      QString(), &fillRows);
}
