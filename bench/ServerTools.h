#pragma once

// The server's own client tools beside the program: a tool run in a process
// of its own, with its wall time and peak memory, the password reaching it
// through an owner-only option file, never the command line.
//
// The peak is measured by `/usr/bin/time -v` around a program started
// afresh (a tool, or this benchmark again as a small driver of one piece of
// work), not by the rusage of a forked child: a forked child starts with
// the parent's resident pages and the kernel counts them in its peak, even
// across exec.

#include "BenchDb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <vector>

namespace bench {

/// The wall time and the exit status of work run in a forked child process
/// (its peak counts the parent's pages: measure memory with measured()).
struct Run {
    double seconds = 0;
    double peakMB = 0;
    bool ok = false;
};

inline Run inChild(const std::function<int()>& work)
{
    std::fflush(nullptr);
    QElapsedTimer t;
    t.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        int rc = 1;
        try {
            rc = work();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
        ::_exit(rc);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    Run r;
    r.seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    r.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

/// Replaces the process by `program` (a path, or a name looked up in PATH)
/// with `args`, its standard input or output on a file (empty: inherited);
/// returns 127 when it cannot.
inline int execWith(const char* program, const QStringList& args, const QString& input, const QString& output)
{
    QList<QByteArray> bytes;
    bytes << QByteArray(program);
    for (const QString& a : args)
        bytes << a.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    if (!input.isEmpty())
        ::dup2(::open(QFile::encodeName(input).constData(), O_RDONLY), 0);
    if (!output.isEmpty())
        ::dup2(::open(QFile::encodeName(output).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    ::execvp(program, argv.data());
    return 127;
}

/// The wall time, the peak memory (`/usr/bin/time -v`) and the exit status
/// of `program` with `args`, its standard input or output on a file (empty:
/// inherited).
inline Run measured(const QString& program, const QStringList& args, const QString& input = {},
                    const QString& output = {})
{
    QTemporaryDir dir;
    const QString timeFile = dir.filePath(QStringLiteral("time.txt"));
    QStringList all = {QStringLiteral("-v"), QStringLiteral("-o"), timeFile, program};
    all += args;
    std::fflush(nullptr);
    QElapsedTimer t;
    t.start();
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(execWith("/usr/bin/time", all, input, output));
    int status = 0;
    ::waitpid(pid, &status, 0);
    Run r;
    r.seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    QFile f(timeFile);
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QByteArray key("Maximum resident set size (kbytes):");
            if (line.trimmed().startsWith(key))
                r.peakMB = line.trimmed().mid(key.size()).trimmed().toDouble() / 1024.0;
        }
    }
    return r;
}

/// This benchmark's own program file, for running it again as a driver.
inline QString selfProgram()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? QString::fromLocal8Bit(path, n) : QString();
}

/// Replaces the child process by a server tool with its standard input or
/// output on a file (empty: inherited).
inline int runTool(const char* tool, const QStringList& args, const QString& input, const QString& output)
{
    return execWith(tool, args, input, output);
}

/// Writes the client tools' option file (server, port, user, password),
/// readable by its owner only, and returns its "--defaults-extra-file=" argument.
inline QString writeClientOptions(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const db::ConnectionParams p = serverParams();
    f.write("[client]\nhost=" + p.host.toUtf8() + "\nport=" + QByteArray::number(p.port) + "\nuser="
            + p.user.toUtf8() + "\npassword=" + p.password.toUtf8() + "\n");
    f.close();
    return QStringLiteral("--defaults-extra-file=") + path;
}

} // namespace bench
