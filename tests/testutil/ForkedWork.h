#pragma once

// Work run in a forked copy of the test process, for the tests that kill a
// routine between two of its statements (the copy raises SIGKILL where the
// test says) and look at what it left.

#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace testutil {

/// Runs `work` in a child process and returns its wait status: a child
/// killed by a signal reports it (WIFSIGNALED), one whose work threw exits
/// with 3, one that ended exits with 0. The child shares the parent's open
/// connections' sockets and must not use them.
inline int InChildProcess(const std::function<void()>& work)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            work();
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

} // namespace testutil
