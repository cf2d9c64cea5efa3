#pragma once

// A helper program of the tests run as a process of its own: started, read
// and waited for without a time limit, and told apart when it was killed.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace testutil {

struct ChildProcess {
    QProcess process;

    /// Starts `program` with `arguments`; its errors go to the test's output.
    void start(const QString& program, const QStringList& arguments)
    {
        process.setProgram(program);
        process.setArguments(arguments);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        ASSERT_TRUE(process.waitForStarted(-1)) << program.toStdString();
    }

    /// Waits until the process has ended.
    void finish() { process.waitForFinished(-1); }

    /// The next line it writes (empty when it ends first).
    QString readLine()
    {
        while (!process.canReadLine() && process.state() == QProcess::Running)
            process.waitForReadyRead(-1);
        return QString::fromUtf8(process.readLine()).trimmed();
    }

    /// True when a signal ended it (SIGKILL).
    bool killed() const { return process.exitStatus() == QProcess::CrashExit; }
    /// Ended by itself with exit code 0.
    bool succeeded() const { return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0; }
    QString output() { return QString::fromUtf8(process.readAllStandardOutput()).trimmed(); }
};

} // namespace testutil
