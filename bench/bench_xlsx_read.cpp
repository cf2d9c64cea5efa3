// A workbook at the edge of what an import reads: 60,000 rows of 66 numbers
// each, 64 MB of sheet XML that the zip packs into a few hundred kilobytes;
// and one of texts: 60,000 rows of 10 texts, each its own shared string
// (600,000 strings, 33 MB of shared-strings XML).
// Timed: the workbook opened and its sheet read as the imports read it
// (ExcelAsTable: the whole sheet, and a rectangle of it). Needs no server.
//
//   bench_xlsx_read                        the benchmarks
//   bench_xlsx_read --write=PATH           writes the workbook of numbers and ends
//   bench_xlsx_read --write-texts=PATH     writes the workbook of texts and ends
//   bench_xlsx_read --read=PATH [RANGE]    one import's read of it (for /usr/bin/time -v)

#include "platform/office/ExcelAsTable.h"
#include "platform/office/ZipPackage.h"

#include <QTemporaryDir>

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

// 60,000 rows unless BRENVIK_BENCH_ROWS says (BenchMain.h's sizes).
const int kRows = static_cast<int>(bench::sizes({60000}).front());
constexpr int kColumns = 66;
constexpr int kTextColumns = 10;

/// The workbook of numbers, or with `texts` the workbook of shared strings.
void writeWideWorkbook(const QString& path, bool texts = false)
{
    QByteArray sheet = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    QByteArray strings = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
    sheet.reserve(kRows * (kColumns * 16 + 12) + 200);
    int next = 0;
    for (int r = 0; r < kRows; ++r) {
        sheet += "<row>";
        for (int c = 0; c < (texts ? kTextColumns : kColumns); ++c) {
            if (texts) {
                sheet += "<c t=\"s\"><v>" + QByteArray::number(next++) + "</v></c>";
                strings += "<si><t>Petrović Đorđe " + QByteArray::number(r) + "/" + QByteArray::number(c) + "</t></si>";
            } else {
                sheet += "<c><v>";
                sheet += char('0' + (r + c) % 10);
                sheet += "</v></c>";
            }
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    strings += "</sst>";
    office::ZipPackage p;
    p.setPart(QStringLiteral("[Content_Types].xml"), R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)");
    p.setPart(QStringLiteral("_rels/.rels"), R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
    p.setPart(QStringLiteral("xl/workbook.xml"), R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="podaci" sheetId="1" r:id="rId1"/></sheets></workbook>)");
    p.setPart(QStringLiteral("xl/_rels/workbook.xml.rels"), R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)");
    p.setPart(QStringLiteral("xl/sharedStrings.xml"), strings);
    p.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
    p.write(path);
}

qsizetype readAsImport(const QString& path, const QString& range)
{
    office::ExcelAsTable excel;
    excel.open(path, true);
    return excel.selectAndClose(QStringLiteral("select * from [podaci$%1]").arg(range)).rows.size();
}

struct Env {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("siroka.xlsx"));
    QString texts = dir.filePath(QStringLiteral("tekstovi.xlsx"));
    Env()
    {
        writeWideWorkbook(path);
        writeWideWorkbook(texts, true);
    }
};

Env* env = nullptr;

void BM_ReadWholeSheet(benchmark::State& state)
{
    qsizetype rows = 0;
    for (auto _ : state)
        rows = readAsImport(env->path, QString());
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReadWholeSheet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadRectangle(benchmark::State& state)
{
    qsizetype rows = 0;
    for (auto _ : state)
        rows = readAsImport(env->path, QStringLiteral("A1:AB65535"));
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReadRectangle)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadSharedStrings(benchmark::State& state)
{
    qsizetype rows = 0;
    for (auto _ : state)
        rows = readAsImport(env->texts, QString());
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReadSharedStrings)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strncmp(argv[1], "--write=", 8) == 0) {
        writeWideWorkbook(QString::fromLocal8Bit(argv[1] + 8));
        return 0;
    }
    if (argc >= 2 && std::strncmp(argv[1], "--write-texts=", 14) == 0) {
        writeWideWorkbook(QString::fromLocal8Bit(argv[1] + 14), true);
        return 0;
    }
    if (argc >= 2 && std::strncmp(argv[1], "--read=", 7) == 0) {
        const qsizetype rows =
            readAsImport(QString::fromLocal8Bit(argv[1] + 7), argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QString());
        std::printf("%lld rows\n", static_cast<long long>(rows));
        return 0;
    }
    return bench::runBenchmarks(argc, argv, env);
}
