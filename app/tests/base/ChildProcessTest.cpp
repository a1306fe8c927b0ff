// The one child-process class: argument vectors, pid, reads that return what
// is there, signals, output to the null device, a pipe or a file, no leaked
// descriptors, and the command runner's overall deadline.
#include "TestSupport.h"
#include "base/ChildProcess.h"
#include "base/CommandRunner.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/wait.h>
#include <csignal>

using namespace mivodaw;
using base::ChildProcess;

namespace
{
// Reads until readAvailable gives a negative number, the end of the pipe. A 0 only means that
// nothing came within the 5000 ms, so the loop tries again; use this only on children that end by
// themselves.
juce::String readToEnd (ChildProcess& p)
{
    juce::MemoryOutputStream out;
    char buffer[4096];
    for (int n; (n = p.readAvailable (buffer, sizeof (buffer), 5000)) >= 0;)
        out.write (buffer, (size_t) n);
    return out.toUTF8();
}
} // namespace

TEST (ChildProcess, ArgumentsAreNeverAShellStringAndEmptyOnesAreDropped)
{
    ChildProcess p;
    // printf applies its format again for each further argument, so the two texts come out as two
    // bracketed groups. Had the first empty argument been kept, it would have become the format
    // and nothing would be printed.
    ASSERT_TRUE (p.start ({ "printf", "", "[%s]", "a b; echo no", "", "$(id)" }));
    EXPECT_GT (p.pid(), 0);
    EXPECT_EQ (readToEnd (p), "[a b; echo no][$(id)]");
    EXPECT_TRUE (p.waitForExit (5000));
    EXPECT_EQ (p.exitCode(), 0);
    // With both empty arguments dropped no program name is left, so start refuses.
    EXPECT_FALSE (p.start ({ "", "" }));
}

// A tool whose option takes a value that may be empty gets it as it is.
TEST (ChildProcess, EmptyArgumentsKeptWhenAsked)
{
    ChildProcess p;
    p.keepEmptyArguments = true;
    // The format is used three times, for "", "b" and "", which gives [][b][]. A dropped empty
    // argument would show as a missing pair of brackets.
    ASSERT_TRUE (p.start ({ "printf", "[%s]", "", "b", "" }));
    EXPECT_EQ (readToEnd (p), "[][b][]");
    EXPECT_TRUE (p.waitForExit (5000));
    // Keeping empty arguments does not make an empty program name acceptable.
    EXPECT_FALSE (p.start ({ "", "x" }));
}

// A released child goes on by itself: its owner ending does not end it.
TEST (ChildProcess, AReleasedChildRunsOnAfterItsOwner)
{
    const auto dir = test::makeTempFolder ("child");
    const auto done = dir.getChildFile ("done"), go = dir.getChildFile ("go");
    pid_t pid = -1;
    {
        ChildProcess p;
        // The script polls for the file in $1 and then makes the one in $2; the "sh" after the
        // script text fills $0. With output to the null device, no pipe ties the child to its
        // owner.
        ASSERT_TRUE (p.start ({ "sh", "-c", "while [ ! -e \"$1\" ]; do sleep 0.01; done; touch \"$2\"", "sh", go.getFullPathName(),
                                done.getFullPathName() },
                              ChildProcess::Output::nullDevice));
        // The pid has to be taken before release(), after which pid() answers -1.
        pid = p.pid();
        p.release();
        EXPECT_FALSE (p.isRunning());
        EXPECT_EQ (p.pid(), -1);
    }
    // Signal 0 delivers nothing and only asks whether the pid exists. The "go" file is not there
    // yet, so the child must still be in its loop.
    EXPECT_EQ (::kill (pid, 0), 0);
    go.create();
    int status = 0;
    EXPECT_EQ (::waitpid (pid, &status, 0), pid); // still our child: reaped here
    EXPECT_TRUE (done.existsAsFile());
}

// start() answers true even when the program cannot be run; the caller learns of it from exit code
// 127, the shell's own code for a command not found. The cases are a name not on the search path,
// a missing absolute path and a script without execute permission.
TEST (ChildProcess, AProgramThatCannotRunIsStartedAndEndedAtOnce)
{
    const auto dir = test::makeTempFolder ("child");
    const auto notExecutable = dir.getChildFile ("plain.txt");
    notExecutable.replaceWithText ("#!/bin/sh\necho ran\n");
    for (const auto* program : { "no-such-program-mivodaw", "/nonexistent/x", notExecutable.getFullPathName().toRawUTF8() })
    {
        ChildProcess p;
        EXPECT_TRUE (p.start ({ program }));
        EXPECT_FALSE (p.isRunning()) << program;
        EXPECT_EQ (p.exitCode(), 127) << program;
        // No positive pid is left, so a later signal has no process to hit.
        EXPECT_LE (p.pid(), 0);
    }
}

TEST (ChildProcess, SignalsReachOnlyTheChild)
{
    ChildProcess p;
    ASSERT_TRUE (p.start ({ "sleep", "30" }, ChildProcess::Output::nullDevice));
    EXPECT_TRUE (p.isRunning());
    p.terminate();
    EXPECT_TRUE (p.waitForExit (5000));
    // Death by a signal is reported as 128 plus its number: 128 + 15 = 143 for SIGTERM, and 128 +
    // 9 = 137 for SIGKILL further down.
    EXPECT_EQ (p.exitCode(), 128 + SIGTERM);

    ASSERT_TRUE (p.start ({ "sh", "-c", "trap '' TERM; sleep 30" }, ChildProcess::Output::nullDevice));
    // Gives the shell time to set its trap; a SIGTERM that came earlier would end it and the next
    // wait would succeed.
    juce::Thread::sleep (100);
    p.terminate();
    // A wait that runs out returns false and leaves the child running, so kill() is still needed,
    // which no trap can hold off.
    EXPECT_FALSE (p.waitForExit (300));
    p.kill();
    EXPECT_FALSE (p.isRunning());
    EXPECT_EQ (p.exitCode(), 128 + SIGKILL);
}

TEST (ChildProcess, OutputToAFileTruncatedOrAppended)
{
    const auto file = test::makeTempFolder ("child").getChildFile ("out.log");
    file.replaceWithText ("old\n");
    ChildProcess p;
    // The second echo goes to standard error, so finding "two" in the file shows that both streams
    // land there, in order, and that "old" was cut away.
    ASSERT_TRUE (p.start ({ "sh", "-c", "echo one; echo two >&2" }, ChildProcess::Output::fileTruncated, file));
    ASSERT_TRUE (p.waitForExit (5000));
    EXPECT_EQ (file.loadFileAsString(), "one\ntwo\n");
    ASSERT_TRUE (p.start ({ "echo", "three" }, ChildProcess::Output::fileAppended, file));
    ASSERT_TRUE (p.waitForExit (5000));
    EXPECT_EQ (file.loadFileAsString(), "one\ntwo\nthree\n");
    EXPECT_EQ (p.readAvailable (nullptr, 0, 0), -1); // no pipe
}

TEST (ChildProcess, NoDescriptorOfOursLeaksIntoTheChild)
{
    const int leaky = ::open ("/dev/null", O_RDONLY); // opened without close-on-exec
    // A number below 3 would be a standard stream, which the child has anyway, and the test would
    // prove nothing.
    ASSERT_GE (leaky, 3);
    ChildProcess p;
    ASSERT_TRUE (p.start ({ "ls", "/proc/self/fd" }));
    // A leak adds a fifth entry whatever its number: if the leaked descriptor is 3, ls opens its
    // folder as 4.
    auto fds = juce::StringArray::fromTokens (readToEnd (p), " \n", "");
    fds.removeEmptyStrings();
    ::close (leaky);
    // 0, 1, 2 and the folder ls itself reads.
    EXPECT_EQ (fds, juce::StringArray ({ "0", "1", "2", "3" })) << fds.joinIntoString (" ");
}

TEST (ChildProcess, ReadsReturnWhatIsThere)
{
    ChildProcess p;
    ASSERT_TRUE (p.start ({ "sh", "-c", "echo first; sleep 30" }));
    char buffer[64];
    int n = 0;
    // The shell may not have printed yet, and a read that times out gives 0, so up to 100 reads of
    // 100 ms are tried.
    for (int i = 0; i < 100 && n == 0; ++i)
        n = p.readAvailable (buffer, sizeof (buffer), 100);
    EXPECT_EQ (juce::String (buffer, (size_t) n), "first\n");
    const auto before = juce::Time::getMillisecondCounter();
    // The child still holds the pipe open while it sleeps, so silence must read as 0 and not as
    // the end, -1.
    EXPECT_EQ (p.readAvailable (buffer, sizeof (buffer), 50), 0);
    EXPECT_LT (juce::Time::getMillisecondCounter() - before, 5000u); // a deadline, not a duration
    p.kill();
}

TEST (CommandRunnerDeadline, AHungProgramIsKilledAtTheDeadline)
{
    CommandRunner r;
    const auto before = juce::Time::getMillisecondCounter();
    const auto out = r.run ({ "sh", "-c", "echo partial; sleep 30" }, 300, true);
    // The program would take 30 s and its deadline is 300 ms. The bound of 20 s lies between, so a
    // slow machine passes and waiting for the program to end does not.
    EXPECT_LT (juce::Time::getMillisecondCounter() - before, 20000u);
    EXPECT_TRUE (out.started);
    EXPECT_FALSE (out.finished);
    // What was printed before the kill is kept, and started without finished tells this case from
    // a program that never ran.
    EXPECT_EQ (out.output, "partial\n");
}
