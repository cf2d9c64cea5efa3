#pragma once

// The server's own client tools beside the program: a tool run in a child
// process, with its wall time and peak memory, the password reaching it
// through an owner-only option file, never the command line.

#include "BenchDb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <vector>

namespace bench {

/// The wall time, the peak resident memory and the exit status of work run
/// in a child process.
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

/// Replaces the child process by a server tool with its standard input or
/// output on a file (empty: inherited).
inline int runTool(const char* tool, const QStringList& args, const QString& input, const QString& output)
{
    QList<QByteArray> bytes;
    bytes << QByteArray(tool);
    for (const QString& a : args)
        bytes << a.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    if (!input.isEmpty()) {
        const int fd = ::open(QFile::encodeName(input).constData(), O_RDONLY);
        ::dup2(fd, 0);
    }
    if (!output.isEmpty()) {
        const int fd = ::open(QFile::encodeName(output).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
    }
    ::execvp(tool, argv.data());
    return 127;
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
