// A list of 10,000 rows exported to a new workbook, beside the time to read
// the rows into the dataset, and the time to read the written workbook back
// as a table. Uses its own scratch database on the benchmark server.

#include "BenchDb.h"

#include "platform/db/Dataset.h"
#include "platform/office/Workbook.h"
#include "platform/office/XlsxWriter.h"

#include <QFileInfo>

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Fills a scratch table with made-up rows, then times three stages on them: loading them into a
// dataset, writing that dataset to a workbook, and opening the workbook as a table. One Env holds
// the database, the connection, the dataset and the output path, and the benchmarks share it. The
// dataset stays open between benchmarks, so the later ones open it only if it is not yet active.
const QString kDb = QStringLiteral("brenvik_bench_office");

struct Env {
    bench::World world;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<db::QueryDataset> list;
    QTemporaryDir dir;
    QString path;

    Env()
    {
        db::Connection& admin = world.admin();
        world.createEmpty(kDb);
        admin.exec(QStringLiteral("USE ") + db::sql::identifier(kDb)); // the sequence engine needs one
        admin.exec(QStringLiteral(
            "create table ") + db::sql::identifier(kDb) + QStringLiteral(
            ".lica (Record int not null auto_increment primary key, Prezime varchar(40) not null,"
            " Ime varchar(40) not null, JMBG varchar(13) not null, Adresa varchar(60) not null,"
            " Mesto varchar(40) not null, Bruto double(15,3) not null, Neto double(15,3) not null,"
            " Datum date null, Status varchar(30) not null) engine=InnoDB default charset=latin1"));
        // Values derive from seq, so each run loads the same data. Row 10000 gets JMBG
        // 0000000010000, Bruto 15000, Neto 11000 and, as 10000 % 365 is 145, the date 2024-05-25.
        admin.exec(QStringLiteral("insert into ") + db::sql::identifier(kDb) + QStringLiteral(
            ".lica (Prezime, Ime, JMBG, Adresa, Mesto, Bruto, Neto, Datum, Status)"
            " select concat('Prezime ', seq), concat('Ime ', seq % 97), lpad(seq, 13, '0'),"
            " concat('Ulica ', seq % 500, ' br. ', seq % 50), concat('Mesto ', seq % 40),"
            " seq * 1.5, seq * 1.1, date '2024-01-01' + interval (seq % 365) day, 'osiguranik'"
            " from seq_1_to_10000"));
        conn = std::make_unique<db::Connection>();
        conn->setParams(bench::serverParams(kDb));
        conn->connect();
        list = std::make_unique<db::QueryDataset>(*conn, QStringLiteral("MyLica"),
                                                   QStringList{QStringLiteral("select * from lica order by Record")});
        path = dir.filePath(QStringLiteral("lica.xlsx"));
    }

    ~Env()
    {
        // The dataset was built on *conn, so it goes before the connection, and both go before
        // world is destroyed.
        list.reset();
        conn.reset();
    }

    void write()
    {
        office::XlsxWriter w(path);
        office::XlsxSheet& s = w.addSheet(QStringLiteral("Lica"));
        office::writeDataset(s, *list);
        w.save();
    }
};

// Null at start; the benchmarks dereference it unchecked, so it must be set before they run.
Env* env = nullptr;

void BM_ReadRows(benchmark::State& state)
{
    for (auto _ : state) {
        // Closed first so that each pass opens the list afresh; the close is timed too.
        env->list->close();
        env->list->open();
        benchmark::DoNotOptimize(env->list->recordCount());
    }
    state.counters["rows"] = env->list->recordCount();
}
BENCHMARK(BM_ReadRows)->Unit(benchmark::kMillisecond);

void BM_WriteXlsx(benchmark::State& state)
{
    // Outside the loop, so loading rows is not timed; needed when a filter leaves out BM_ReadRows.
    if (!env->list->active())
        env->list->open();
    for (auto _ : state)
        env->write();
    state.counters["rows"] = env->list->recordCount();
    state.counters["bytes"] = static_cast<double>(QFileInfo(env->path).size());
}
BENCHMARK(BM_WriteXlsx)->Unit(benchmark::kMillisecond);

void BM_ReadXlsxBack(benchmark::State& state)
{
    if (!env->list->active())
        env->list->open();
    // Written here, untimed, so the file exists even when this benchmark runs alone.
    env->write();
    qsizetype rows = 0;
    for (auto _ : state)
        rows = office::Workbook::open(env->path).table(0).rows.size();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReadXlsxBack)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
