#pragma once

// What the benches of laid-out reports share: where a PDF goes, the timing
// of a layout with its pages, and the time per page.

#include "platform/report/PageRenderer.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace bench {

/// Where a bench writes its PDF: BRENVIK_BENCH_PDF when set (kept, to be
/// read by pdftotext), else `name` in `dir`.
inline QString pdfPath(const QTemporaryDir& dir, const QString& name)
{
    return qEnvironmentVariableIsSet("BRENVIK_BENCH_PDF") ? qEnvironmentVariable("BRENVIK_BENCH_PDF")
                                                          : dir.filePath(name);
}

/// Times `layOut`, a call that answers a laid-out report (its pages behind
/// `->`, as the program's layouts answer them); the counter "pages" is its
/// page count.
template <class LayOut>
void timeLayOut(benchmark::State& state, const LayOut& layOut)
{
    for (auto _ : state) {
        const auto doc = layOut();
        benchmark::DoNotOptimize(doc->pageCount());
        state.counters["pages"] = static_cast<double>(doc->pageCount());
    }
}

/// timeLayOut() with each report written as a PDF to `path`, as the
/// preview's "Snimi" writes it; the counter `sizeCounter` is the file's
/// size in megabytes.
template <class LayOut>
void timeLayOutToPdf(benchmark::State& state, const LayOut& layOut, const QString& path, const char* sizeCounter)
{
    for (auto _ : state) {
        const auto doc = layOut();
        report::writePdf(*doc, path);
        state.counters["pages"] = static_cast<double>(doc->pageCount());
    }
    state.counters[sizeCounter] = static_cast<double>(QFileInfo(path).size()) / 1e6;
}

/// The counters of a bench that laid out `pages` pages an iteration:
/// "pages", and "ms_per_page", to set beside another layout's.
inline void countPages(benchmark::State& state, int pages)
{
    state.counters["pages"] = pages;
    state.counters["ms_per_page"] = benchmark::Counter(static_cast<double>(pages) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace bench
