#pragma once

// The processor time a benchmark's work took, beside its real time: on a
// machine shared with other work, the real time of the same work moves by a
// third from run to run as the other processes come and go, its processor
// time far less. Counted are the benchmark's whole process (every thread of
// it, as getrusage gives it) and the benchmark's private server (its
// process's user and system time, from /proc, found through the server's pid
// file); the server must be the benchmark's own, as the bench servers are,
// or the other sessions' work counts too.

#include "platform/db/Connection.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include <sys/resource.h>
#include <unistd.h>

namespace bench {

class CpuTime {
public:
    /// Reads the server's process through `c`'s server (its pid file); a
    /// server on another machine, or one whose pid file cannot be read,
    /// counts nothing for the server.
    explicit CpuTime(db::Connection& c)
    {
        const QString pidFile = c.scalar(QStringLiteral("select @@pid_file")).toString();
        QFile f(pidFile);
        if (f.open(QIODevice::ReadOnly))
            stat_ = QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(f.readAll().trimmed()));
        if (server() < 0)
            stat_.clear();
    }

    /// Starts counting; stop() ends the span, and the spans add up.
    void start()
    {
        processAt_ = process();
        serverAt_ = server();
    }
    void stop()
    {
        process_ += process() - processAt_;
        if (serverAt_ >= 0)
            server_ += server() - serverAt_;
    }

    /// The counters "process_cpu_ms" and "server_cpu_ms" (-1: not read) of
    /// the spans counted, per iteration of `state`.
    void report(benchmark::State& state) const
    {
        const double n = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
        state.counters["process_cpu_ms"] = process_ / n;
        state.counters["server_cpu_ms"] = stat_.isEmpty() ? -1.0 : server_ / n;
    }

private:
    static double process()
    {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
        return ms(u.ru_utime) + ms(u.ru_stime);
    }

    /// The server's user and system time so far, in milliseconds; -1 when
    /// it cannot be read.
    double server() const
    {
        if (stat_.isEmpty())
            return -1;
        QFile f(stat_);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        // The fields after the command's name in parentheses: the 12th and
        // 13th of them are the user and system time, in clock ticks.
        const QByteArray line = f.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            return -1;
        const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
        return (fields.at(11).toDouble() + fields.at(12).toDouble()) * 1e3 / ticks;
    }

    QString stat_;
    double processAt_ = 0, serverAt_ = 0, process_ = 0, server_ = 0;
};

} // namespace bench
