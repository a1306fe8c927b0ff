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

// A real invalid memory access (not a raised signal): the crash handlers see
// what a crashing plug-in would give them. The sanitisers of the debug tree
// are told to let it through.
__attribute__ ((no_sanitize ("undefined", "address"), noinline)) inline void segfault()
{
    // The pointer itself is volatile so the compiler cannot see it is null.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

inline bool killedBy (int status, int signalNumber) { return WIFSIGNALED (status) && WTERMSIG (status) == signalNumber; }
inline bool exitedWith (int status, int code) { return WIFEXITED (status) && WEXITSTATUS (status) == code; }
} // namespace mivodaw::test
