// 10,000 payment orders written to an Access (Jet 4) file, beside the same
// rows written to a new workbook. Counters: the file's size against the size
// of the rows' text (the texts and numbers as they would print). No server.

#include "platform/office/JetWriter.h"
#include "platform/office/XlsxWriter.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kRows = 10000;

// Both benchmarks read the same rows, whose values stand in the order of the columns in `tables`.
// Adding or moving a column therefore also means changing the constructor's row, its byte count
// and the column numbers in BM_Workbook.
struct Env {
    QTemporaryDir dir;
    std::vector<std::vector<office::JetValue>> rows;
    std::vector<office::JetTableDef> tables{
        {QStringLiteral("VIRMAN_MFIN"),
         {office::JetColumn::numeric(QStringLiteral("BROJ_LINIJE"), 6, 0),
          office::JetColumn::text(QStringLiteral("EK_KOD"), 6), office::JetColumn::numeric(QStringLiteral("IZNOS"), 16, 2),
          office::JetColumn::text(QStringLiteral("ZIRORACUN"), 18), office::JetColumn::text(QStringLiteral("NAZIV"), 60),
          office::JetColumn::text(QStringLiteral("POZIV_ODOBRENJE"), 22),
          office::JetColumn::text(QStringLiteral("SVRHA1"), 25), office::JetColumn::dateTime(QStringLiteral("DATUM_MF"))}}};
    qint64 textBytes = 0;

    Env()
    {
        for (int i = 1; i <= kRows; ++i) {
            // IZNOS has two decimals and is held as whole cents: row 2 carries 24690, which is
            // 246.90. The padded codes fill their widths, so i = 107 gives EK_KOD 411107, and 1 +
            // i % 28 keeps the day within 1 to 28, valid in March.
            std::vector<office::JetValue> row{std::int64_t(i),
                                              QStringLiteral("4111%1").arg(i % 100, 2, 10, QLatin1Char('0')),
                                              std::int64_t(i) * 12345,
                                              QStringLiteral("840%1").arg(i, 15, 10, QLatin1Char('0')),
                                              QStringLiteral("Poreska uprava Đurđevac %1").arg(i % 40),
                                              QStringLiteral("97%1").arg(i, 10, 10, QLatin1Char('0')),
                                              QStringLiteral("Porez na zarade"),
                                              QDateTime(QDate(2025, 3, 1 + i % 28), QTime(0, 0))};
            // Fixed-width cells count as constants; only the line number, amount and name vary.
            // The name is measured in UTF-8, where Đ and đ take two bytes each. Row 1 adds 1 + 6 +
            // 6 + 18 + 27 + 12 + 15 + 10 = 95 bytes, with no separators.
            textBytes += QString::number(i).size() + 6 + QString::number(i * 123.45, 'f', 2).size() + 18
                         + std::get<QString>(row[4]).toUtf8().size() + 12 + 15 + 10;
            // Moving the row empties it, so this comes after the count above, which still reads
            // row[4].
            rows.push_back(std::move(row));
        }
    }
};

// The benchmarks dereference this without a check, so it must be set before either runs.
Env* env = nullptr;

void BM_AccessFile(benchmark::State& state)
{
    const QString path = env->dir.filePath(QStringLiteral("virmani.mdb"));
    for (auto _ : state) {
        // A new writer for each iteration keeps rows from piling up, and the time covers building
        // the file as well as saving it.
        office::JetWriter file(env->tables);
        for (const auto& row : env->rows) file.append(QStringLiteral("VIRMAN_MFIN"), row);
        file.save(path);
    }
    // Read after the loop, so the size is that of the last save and the lookup isn't timed.
    state.counters["file_bytes"] = double(QFileInfo(path).size());
    state.counters["text_bytes"] = double(env->textBytes);
    state.counters["file_per_text"] = double(QFileInfo(path).size()) / double(env->textBytes);
}
BENCHMARK(BM_AccessFile)->Unit(benchmark::kMillisecond);

void BM_Workbook(benchmark::State& state)
{
    const QString path = env->dir.filePath(QStringLiteral("virmani.xlsx"));
    for (auto _ : state) {
        office::XlsxWriter w(path);
        office::XlsxSheet& s = w.addSheet(QStringLiteral("Virmani"));
        int r = 0;
        for (const auto& row : env->rows) {
            s.write(r, 0, QVariant(qlonglong(std::get<std::int64_t>(row[0]))));
            s.write(r, 1, std::get<QString>(row[1]));
            // Cents back to an amount: 24690 is written as 246.9.
            s.write(r, 2, double(std::get<std::int64_t>(row[2])) / 100.0);
            // Columns 3 to 6 are the four texts from ZIRORACUN to SVRHA1; std::get throws if one
            // holds another type.
            for (int c = 3; c < 7; ++c) s.write(r, c, std::get<QString>(row[size_t(c)]));
            s.write(r, 7, std::get<QDateTime>(row[7]).date());
            ++r;
        }
        w.save();
    }
    state.counters["file_bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_Workbook)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
