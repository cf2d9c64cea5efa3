// The update program laying its fifteen files down in a folder, beside a plain
// copy of the same bytes (the files already unpacked, copied into an empty
// folder), and the program's start up to its form being shown. No server.

#include "update/Payload.h"
#include "update/UpdateForm.h"
#include "update/UpdateRun.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

const QString kProgram = QStringLiteral(BRENVIK_UPDATE_PROGRAM);

struct Env {
    int argc = 1;
    char name[13] = "bench_update";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    QTemporaryDir dir;
    QString unpacked;
    qint64 bytes = 0;
    int round = 0;

    Env()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        // The yardstick's source: every item once, as plain files.
        unpacked = dir.filePath(QStringLiteral("unpacked"));
        QDir().mkpath(unpacked);
        const update::Payload payload = update::Payload::open(kProgram);
        for (const update::PayloadEntry& e : payload.entries()) {
            QFile f(QDir(unpacked).filePath(e.fileName));
            if (!f.open(QIODevice::WriteOnly))
                throw std::runtime_error("cannot write the unpacked items");
            f.write(payload.read(e));
            bytes += e.size;
        }
    }

    /// A new folder holding only the standard edition's program.
    QString freshFolder()
    {
        const QString folder = dir.filePath(QStringLiteral("f%1").arg(++round));
        QDir().mkpath(folder);
        QFile::copy(
            QDir(unpacked).filePath(QStringLiteral("Brenvik")), QDir(folder).filePath(QStringLiteral("Brenvik")));
        return folder;
    }
};

Env* env = nullptr;

// A first installation: stage and check fifteen items, back up the one
// program there, copy and check each beside its target, rename.
void BM_FirstInstallation(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = env->freshFolder();
        state.ResumeTiming();
        const update::UpdateOutcome out = update::RunUpdate(kProgram, folder, QDateTime::currentDateTime());
        if (!out.installed)
            state.SkipWithError(out.message.toStdString().c_str());
        state.PauseTiming();
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["MB"] = double(env->bytes) / 1e6;
}

// A later run: every installed file is backed up first.
void BM_LaterRun(benchmark::State& state)
{
    const QString folder = env->freshFolder();
    update::RunUpdate(kProgram, folder, QDateTime::currentDateTime());
    QDateTime when(QDate(2026, 1, 1), QTime(0, 0));
    for (auto _ : state) {
        when = when.addSecs(1);
        const update::UpdateOutcome out = update::RunUpdate(kProgram, folder, when);
        if (!out.installed)
            state.SkipWithError(out.message.toStdString().c_str());
    }
    QDir(folder).removeRecursively();
}

// The yardstick: the same bytes copied from plain files into an empty folder.
void BM_PlainCopy(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = env->dir.filePath(QStringLiteral("plain%1").arg(++env->round));
        QDir().mkpath(folder);
        state.ResumeTiming();
        for (const QString& name : QDir(env->unpacked).entryList(QDir::Files))
            QFile::copy(QDir(env->unpacked).filePath(name), QDir(folder).filePath(name));
        state.PauseTiming();
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
}

// The program's start up to the form on screen; the payload is not read.
void BM_FormShown(benchmark::State& state)
{
    for (auto _ : state) {
        update::TfrmUpdate form(kProgram);
        form.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(form.isVisible());
    }
}

BENCHMARK(BM_FirstInstallation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaterRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormShown)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
