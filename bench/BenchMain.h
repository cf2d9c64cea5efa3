#pragma once

// The main program of a benchmark: Google Benchmark's start, the benchmark's
// environment (databases, data module, rows) built once and reached through
// `slot` while the benchmarks run, then taken down before the library ends.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace bench {

/// The sizes a benchmark is registered with: `all`, or the one size the
/// environment's BRENVIK_BENCH_ROWS gives (CTest's run at the smallest size
/// sets it, bench/CMakeLists.txt). Benchmarks register before main reads
/// the command line, so `--rows=N` does not reach these.
inline std::vector<int64_t> sizes(std::initializer_list<int64_t> all)
{
    if (const char* rows = std::getenv("BRENVIK_BENCH_ROWS"); rows && *rows)
        return {std::strtoll(rows, nullptr, 10)};
    return all;
}

/// `--rows=N` on the command line sets the size of a benchmark that reads
/// `BRENVIK_BENCH_ROWS` (benchRows of BenchDb.h), `--year=N` the loaded year
/// of one that reads `BRENVIK_BENCH_YEAR` and `--line=light` the loaded
/// year's light line for one that reads `BRENVIK_BENCH_LINE` (LoadedYear.h);
/// they are taken off the arguments before Google Benchmark reads them.
inline void takeRowsArgument(int& argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0)
            ::setenv("BRENVIK_BENCH_ROWS", argv[i] + 7, 1);
        else if (std::strncmp(argv[i], "--year=", 7) == 0)
            ::setenv("BRENVIK_BENCH_YEAR", argv[i] + 7, 1);
        else if (std::strncmp(argv[i], "--line=", 7) == 0)
            ::setenv("BRENVIK_BENCH_LINE", argv[i] + 7, 1);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}

/// The console's report, remembering whether a benchmark ended with an
/// error (a yardstick that differed, a figure a benchmark checks and missed).
class ErrorCountingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred)
                failed = true;
        ConsoleReporter::ReportRuns(runs);
    }
    bool failed = false;
};

template <class Env, class... Args>
int runBenchmarks(int& argc, char** argv, Env*& slot, Args&&... args)
{
    takeRowsArgument(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ErrorCountingReporter reporter;
    {
        Env env(std::forward<Args>(args)...);
        slot = &env;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        slot = nullptr;
    } // the environment (and its databases) goes before the library ends
    benchmark::Shutdown();
    // A benchmark that ended with an error fails the run.
    return reporter.failed ? 1 : 0;
}

/// runBenchmarks() under a Qt application of kind `App` (QGuiApplication
/// for a bench that lays out reports: the layout measures its texts), on
/// the offscreen platform unless QT_QPA_PLATFORM names another. The
/// application takes no argument of the command line.
template <class App, class Env, class... Args>
int runBenchmarksUnder(int& argc, char** argv, Env*& slot, Args&&... args)
{
    if (const char* platform = std::getenv("QT_QPA_PLATFORM"); !platform || !*platform)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int appArgc = 1;
    App app(appArgc, argv);
    return runBenchmarks(argc, argv, slot, std::forward<Args>(args)...);
}

} // namespace bench
