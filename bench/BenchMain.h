#pragma once

// The main program of a benchmark: Google Benchmark's start, the benchmark's
// environment (databases, data module, rows) built once and reached through
// `slot` while the benchmarks run, then taken down before the library ends.

#include <benchmark/benchmark.h>

#include <utility>

namespace bench {

template <class Env, class... Args>
int runBenchmarks(int& argc, char** argv, Env*& slot, Args&&... args)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        Env env(std::forward<Args>(args)...);
        slot = &env;
        benchmark::RunSpecifiedBenchmarks();
        slot = nullptr;
    } // the environment (and its databases) goes before the library ends
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
