// A write whose reader has gone fails with EPIPE once the program ignores
// SIGPIPE, instead of ending the process: a raw pipe write, a line on
// standard error sent into a closed pipe, a socket whose peer closed. Each
// runs in a forked child, once with the signal at its default (the child
// dies: the fault is real) and once after ignoreBrokenPipes(). Children the
// program starts get the default back.
#include "ForkSupport.h"
#include "TestSupport.h"
#include "base/BrokenPipes.h"
#include "base/ChildProcess.h"
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using namespace mivodaw;

namespace
{
// Exit codes of the child: the write failed with EPIPE, or something else happened.
constexpr int failedWithEpipe = 0, otherOutcome = 1;

// Each writer closes the reading end first, then writes once.
int writeToClosedPipe()
{
    int fds[2];
    if (::pipe (fds) != 0)
        return otherOutcome;
    ::close (fds[0]);
    errno = 0;
    return ::write (fds[1], "x", 1) == -1 && errno == EPIPE ? failedWithEpipe : otherOutcome;
}

int stderrLineIntoClosedPipe()
{
    int fds[2];
    if (::pipe (fds) != 0 || ::dup2 (fds[1], 2) < 0)
        return otherOutcome;
    ::close (fds[0]);
    errno = 0;
    const bool failed = std::fputs ("[song] not saved\n", stderr) == EOF || std::fflush (stderr) == EOF;
    return failed && std::ferror (stderr) != 0 && errno == EPIPE ? failedWithEpipe : otherOutcome;
}

int sendToClosedSocket()
{
    int fds[2];
    if (::socketpair (AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return otherOutcome;
    ::close (fds[1]);
    errno = 0;
    return ::send (fds[0], "x", 1, 0) == -1 && errno == EPIPE ? failedWithEpipe : otherOutcome;
}

bool sigpipeIgnoredHere()
{
    struct sigaction now {};
    ::sigaction (SIGPIPE, nullptr, &now);
    return now.sa_handler == SIG_IGN;
}
} // namespace

TEST (BrokenPipes, AWriteWhoseReaderHasGoneFailsInsteadOfEndingTheProgram)
{
    struct Case
    {
        const char* what;
        int (*attempt)();
    } cases[] = { { "pipe write", writeToClosedPipe },
                  { "line on standard error", stderrLineIntoClosedPipe },
                  { "socket send", sendToClosedSocket } };

    for (const auto& c : cases)
    {
        for (const bool ignored : { false, true })
        {
            const int status = test::runInChild ([&]
            {
                ::signal (SIGPIPE, SIG_DFL);
                if (ignored)
                    base::ignoreBrokenPipes();
                ::_exit (c.attempt());
            });
            if (ignored)
                EXPECT_TRUE (test::exitedWith (status, failedWithEpipe)) << c.what << " status " << status;
            else
                EXPECT_TRUE (test::killedBy (status, SIGPIPE)) << c.what << " status " << status;
        }
    }
}

TEST (BrokenPipes, ChildrenStartWithTheDefaultSignal)
{
    base::ignoreBrokenPipes(); // as in main (the shared test main does it too)
    ASSERT_TRUE (sigpipeIgnoredHere());

    base::ChildProcess child;
    ASSERT_TRUE (child.start ({ "grep", "^SigIgn:", "/proc/self/status" }));
    juce::MemoryOutputStream out;
    char buffer[256];
    for (int n; (n = child.readAvailable (buffer, sizeof (buffer), 5000)) >= 0;)
        out.write (buffer, (size_t) n);
    ASSERT_TRUE (child.waitForExit (5000));

    const auto line = out.toString().trim(); // "SigIgn:\t0000000000001000"
    ASSERT_TRUE (line.startsWith ("SigIgn:")) << line;
    const auto mask = (juce::uint64) line.fromFirstOccurrenceOf (":", false, false).trim().getHexValue64();
    EXPECT_EQ (mask & (1ull << (SIGPIPE - 1)), 0u) << line;
}
