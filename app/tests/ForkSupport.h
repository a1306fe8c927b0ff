#pragma once
// Runs a piece of code in a forked child process (for crash paths that end
// the process). The child is bounded by an alarm so a hang fails instead of
// blocking the run.
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace mivodaw::test
{
inline int runInChild (const std::function<void()>& body, unsigned alarmSeconds = 20)
{
    std::fflush (stdout);
    std::fflush (stderr);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::alarm (alarmSeconds);
        body();
        ::_exit (0);
    }
    int status = 0;
    ::waitpid (pid, &status, 0);
    return status;
}

inline bool killedBy (int status, int signalNumber) { return WIFSIGNALED (status) && WTERMSIG (status) == signalNumber; }
inline bool exitedWith (int status, int code) { return WIFEXITED (status) && WEXITSTATUS (status) == code; }
} // namespace mivodaw::test
