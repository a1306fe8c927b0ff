// The sampling profiler: interval, the lock-free sample store and the dump.
#include "TestSupport.h"
#include "base/AppRoot.h"
#include "startup/Profiler.h"
#include <gtest/gtest.h>
#include <csignal>
#include <sys/time.h>

using namespace mivodaw;
using mivodaw::test::ScopedEnv;

namespace
{
// Clears the start of the store and rewinds the count, so the next sample begins at word 0. A
// sample takes one word for its length and one per frame: at 48 frames that is 49 words, so 4096
// words hold 83 full samples.
void resetProfile()
{
    std::fill (profileWords, profileWords + 4096, 0);
    profileWordCount = 0;
}

// Real recursion (a frame per level): the local read after the call keeps
// the optimiser from turning it into a loop.
int __attribute__ ((noinline)) deepTick (int depth)
{
    volatile int local = depth;
    if (depth > 0)
    {
        const int r = deepTick (depth - 1);
        // An empty barrier that adds no instruction but keeps the compiler from moving memory
        // accesses across it.
        asm volatile ("" ::: "memory");
        return r + local;
    }
    // The sample is taken at the deepest level: deepTick (100) has 101 of its own frames on the
    // stack here.
    onProfileTick (SIGPROF);
    return 0;
}
} // namespace

// The text is a rate per second, held between 10 and 500, and the result is a million divided by
// it. So "250" gives 4000, "1000" is held at 500 and gives 2000, and "3" is raised to 10 and gives
// 100000. Text without a leading number counts as 0, while "12x" reads as 12 and gives 83333.
TEST (Profiler, intervalTable)
{
    struct Case { const char* text; int expected; };
    const Case cases[] = { { "100", 10000 }, { "1000", 2000 }, { "1", 100000 }, { "0", 100000 }, { "-5", 100000 },
                           { "abc", 100000 }, { "", 100000 }, { "250", 4000 }, { "3", 100000 }, { "5000", 2000 }, { "12x", 83333 } };
    for (auto& c : cases)
        EXPECT_EQ (profileIntervalMicros (c.text), c.expected) << c.text;
}

TEST (Profiler, aTickStoresOneSampleAndTheTextListsItsAddresses)
{
    resetProfile();
    onProfileTick (SIGPROF);
    // A sample starts with its number of frames, followed by that many addresses, so n frames
    // advance the count by n + 1.
    const int n = (int) profileWords[0];
    ASSERT_GE (n, 1);
    ASSERT_LE (n, profileMaxFrames);
    EXPECT_EQ (profileWordCount.load(), n + 1);

    const auto text = profileSamplesText();
    const auto lines = juce::StringArray::fromLines (text.trimEnd());
    ASSERT_EQ (lines.size(), 1);
    const auto addresses = juce::StringArray::fromTokens (lines[0], " ", {});
    ASSERT_EQ (addresses.size(), n);
    // Addresses are printed in lower-case hex, without a 0x prefix or leading zeros.
    EXPECT_EQ (addresses[0], juce::String::toHexString ((juce::int64) profileWords[1]));
    EXPECT_TRUE (addresses[0].containsOnly ("0123456789abcdef"));
    EXPECT_FALSE (addresses[0].startsWith ("0"));
}

TEST (Profiler, deepStacksKeepTheir48InnermostFrames)
{
    resetProfile();
    deepTick (100);
    // The recursion alone has more frames than fit, so the stored length must be the limit and not
    // the real depth.
    EXPECT_EQ (profileWords[0], profileMaxFrames);
    EXPECT_EQ (profileWordCount.load(), profileMaxFrames + 1);
}

TEST (Profiler, aFullBufferDropsSamplesButKeepsCounting)
{
    resetProfile();
    // Three words are left, room for a length and two addresses. The stack here is deeper than
    // that, so the sample does not fit.
    profileWordCount = profileCapacityWords - 3;
    onProfileTick (SIGPROF);
    // The count runs past the end of the store. It must not be used as an index, or as the number
    // of stored words, without a bound.
    EXPECT_GT (profileWordCount.load(), profileCapacityWords);
    EXPECT_EQ (profileWords[profileCapacityWords - 3], 0); // nothing written
    resetProfile();
}

TEST (Profiler, dumpWritesSamplesAndMapsIntoTheExchangeFolder)
{
    const auto ipc = test::makeTempFolder ("ipc");
    ScopedEnv prof ("MIVODAW_PROF", "100"), ipcEnv ("MIVODAW_IPC", ipc.getFullPathName().toRawUTF8());
    resetProfile();
    onProfileTick (SIGPROF);
    onProfileTick (SIGPROF);
    // The count is read before the dump so that the printed number can be compared with it.
    const int words = profileWordCount.load();

    testing::internal::CaptureStdout();
    dumpProfile (appRoot());
    const auto out = testing::internal::GetCapturedStdout();
    const auto samples = ipc.getChildFile ("prof.samples");
    EXPECT_EQ (out, ("PROF dumped " + juce::String (words) + " words -> " + samples.getFullPathName() + "\n").toStdString());
    // Two ticks give two lines, one per sample.
    EXPECT_EQ (juce::StringArray::fromLines (samples.loadFileAsString().trimEnd()).size(), 2);
    EXPECT_TRUE (samples.loadFileAsString().endsWith ("\n"));
    const auto maps = ipc.getChildFile ("prof.maps").loadFileAsString();
    EXPECT_TRUE (maps.contains ("[stack]\r\n"));
}

TEST (Profiler, emptyRunRemovesAnOldDumpAndReportsZeroWords)
{
    const auto ipc = test::makeTempFolder ("ipc");
    // An empty value still counts as set, so the dump runs. Only a missing variable turns it off,
    // as the next test shows.
    ScopedEnv prof ("MIVODAW_PROF", ""), ipcEnv ("MIVODAW_IPC", ipc.getFullPathName().toRawUTF8());
    ipc.getChildFile ("prof.samples").replaceWithText ("old\n");
    resetProfile();
    testing::internal::CaptureStdout();
    dumpProfile (appRoot());
    const auto out = testing::internal::GetCapturedStdout();
    // With no samples the old file is deleted, so it cannot be mistaken for the result of this
    // run.
    EXPECT_FALSE (ipc.getChildFile ("prof.samples").exists());
    // Searching backwards from position 0 can only match at the start, so this checks the
    // beginning of the line and leaves the path open.
    EXPECT_EQ (out.rfind ("PROF dumped 0 words -> ", 0), 0u);
}

TEST (Profiler, withoutTheSwitchTheDumpDoesNothing)
{
    const auto ipc = test::makeTempFolder ("ipc");
    ScopedEnv prof ("MIVODAW_PROF", nullptr), ipcEnv ("MIVODAW_IPC", ipc.getFullPathName().toRawUTF8());
    testing::internal::CaptureStdout();
    dumpProfile (appRoot());
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE (ipc.getChildFile ("prof.samples").exists());
}

TEST (Profiler, withoutAnExchangeFolderTheDumpGoesBelowTheProjectRoot)
{
    const auto root = test::makeTempFolder ("root");
    // With MIVODAW_IPC removed, the folder is derived from the root: agent/ipc below it.
    ScopedEnv prof ("MIVODAW_PROF", "1"), ipcEnv ("MIVODAW_IPC", nullptr), rootEnv ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8());
    resetProfile();
    onProfileTick (SIGPROF);
    testing::internal::CaptureStdout();
    dumpProfile (appRoot());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE (root.getChildFile ("agent/ipc/prof.samples").existsAsFile());
    EXPECT_TRUE (root.getChildFile ("agent/ipc/prof.maps").existsAsFile());
}

TEST (Profiler, armedTimerSamplesTheRunningProcess)
{
    resetProfile();
    // The present SIGPROF action is kept so that it can be put back after the test.
    struct sigaction old {};
    ::sigaction (SIGPROF, nullptr, &old);
    testing::internal::CaptureStdout();
    armProfiler ("1000");
    const auto out = testing::internal::GetCapturedStdout();
    // The requested rate of 1000 is held at 500 per second, hence 2000 microseconds.
    EXPECT_EQ (out, "PROF armed every 2000us\n");

    // Burn CPU time until a tick lands (bounded).
    volatile double x = 0;
    // The profiling timer advances with the CPU time the process uses, so sleeping would not bring
    // a tick. The volatile sum keeps the loop from being optimised away, and the limit ends it if
    // no tick comes.
    for (long i = 0; i < 4000000000L && profileWordCount.load() == 0; ++i)
        x = x + 1.0;
    // A zero interval stops the timer. This has to come before the old action is restored: under
    // the default action the next SIGPROF would end the process.
    struct itimerval off {};
    ::setitimer (ITIMER_PROF, &off, nullptr);
    ::sigaction (SIGPROF, &old, nullptr);
    EXPECT_GT (profileWordCount.load(), 0);
    resetProfile();
}
