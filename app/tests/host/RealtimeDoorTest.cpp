// The real-time door driven through a fake system: promotions, refusals,
// back-off, the SIGXCPU watchdog and the status badges, all without
// real-time rights.
#include "TestSupport.h"
#include "host/RealtimeDoor.h"
#include <gtest/gtest.h>
#include <barrier>
#include <csignal>
#include <sched.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace mivodaw;
using mivodaw::test::ScopedEnv;

namespace
{
// Writes a /proc/<pid>/task/<tid>/stat line with the three fields the door reads.
void writeTask (const juce::File& procSelf, int tid, int policy, int nice, const juce::String& comm = "worker")
{
    // The list starts at the state letter, which is field 3 of the stat line, so an index is the
    // field number minus 3. Nice is field 19 and lands at 16; the policy is field 41 and lands at
    // 38. The priority at index 37 stays 0.
    juce::StringArray fields { "S" };
    for (int i = 1; i < 50; ++i)
        fields.add ("0");
    fields.set (16, juce::String (nice));
    fields.set (38, juce::String (policy));
    auto dir = procSelf.getChildFile ("task").getChildFile (juce::String (tid));
    dir.createDirectory();
    dir.getChildFile ("stat").replaceWithText (juce::String (tid) + " (" + comm + ") " + fields.joinIntoString (" ") + "\n");
    dir.getChildFile ("comm").replaceWithText (comm + "\n");
}

// Stands in for the kernel and RealtimeKit. Calls are recorded, answers come from the public
// members, and a successful scheduler call is written back to the task tree, so the door's next
// pass finds the thread realtime.
struct FakeSystem : rt::System
{
    juce::File proc = test::makeTempFolder ("proc_self");
    int pid = 4242;
    bool rtprioReadable = true;
    rlim_t rtprioSoft = RLIM_INFINITY;
    bool schedulerAllowed = true;
    std::vector<std::array<int, 3>> schedulerCalls;
    bool rtkitAnswers = true;
    // Two lines on purpose: the door may quote only the first.
    juce::String rtkitError = "Failed to connect to bus: No such file or directory\nsecond line";
    juce::StringArray rtkitCalls;
    struct rlimit rttime { RLIM_INFINITY, RLIM_INFINITY };
    bool rttimeWritten = false;
    int handlerInstalls = 0;
    // Time moves only when a test changes this value, so the 60 second pause needs no waiting.
    juce::int64 now = 1000000;

    FakeSystem() { writeTask (proc, pid, SCHED_OTHER, 0, "mivodaw"); }

    int processId() override { return pid; }

    int setScheduler (int tid, int policy, int priority) override
    {
        // Recorded before the refusal, so a failed attempt counts as a call too.
        schedulerCalls.push_back ({ tid, policy, priority });
        if (! schedulerAllowed)
            return -1;
        // The rewrite uses the default name, so a promoted "pw-data-loop" thread is called
        // "worker" from then on.
        writeTask (proc, tid, policy, 0);
        return 0;
    }

    bool getLimit (int resource, struct rlimit& limit) override
    {
        if (resource == RLIMIT_RTPRIO)
        {
            limit = { rtprioSoft, rtprioSoft };
            return rtprioReadable;
        }
        // Every resource other than RLIMIT_RTPRIO is answered with the CPU time limit.
        limit = rttime;
        return true;
    }

    bool setLimit (int resource, const struct rlimit& limit) override
    {
        if (resource == RLIMIT_RTTIME)
        {
            rttime = limit;
            rttimeWritten = true;
        }
        return true;
    }

    void installCpuLimitHandler() override { ++handlerInstalls; }
    juce::File procSelf() override { return proc; }

    bool callRtkit (const juce::StringArray& args, juce::String& error) override
    {
        rtkitCalls.add (args.joinIntoString (" "));
        if (rtkitAnswers)
            return true;
        error = rtkitError;
        return false;
    }

    juce::int64 nowMs() override { return now; }
};

// Drives the door one cycle() at a time against the fake. All of the door's variables are unset
// first, so a test sees the defaults except for what it sets itself.
struct DoorTest : ::testing::Test
{
    FakeSystem sys;
    juce::StringArray lines;
    ScopedEnv rt { "MIVODAW_RT", nullptr }, prio { "MIVODAW_RT_PRIO", nullptr }, nice { "MIVODAW_RT_UI_NICE", nullptr },
        rig { "MIVODAW_RT_RIG", nullptr }, rtkit { "MIVODAW_RT_RTKIT", nullptr }, ftz { "MIVODAW_FTZ", nullptr };

    // The table of audio threads belongs to the whole process. Ids left over from another test
    // would be promoted here, and ids from this test would leak into later ones, hence the reset
    // on both sides.
    void SetUp() override { rt::detail::resetAudioThreadsForTests(); }
    void TearDown() override { rt::detail::resetAudioThreadsForTests(); }

    std::unique_ptr<rt::Door> makeDoor()
    {
        // The door works on sys and the callback writes to lines, so it must be destroyed before
        // the fixture. The final false leaves out its thread.
        return std::make_unique<rt::Door> ([this] (const juce::String& l) { lines.add (l); }, sys, false);
    }

    void registerAudio (std::initializer_list<int> tids)
    {
        int slot = 0;
        for (int tid : tids)
        {
            // Fills the slots directly instead of going through noteAudioThread(), which would
            // enter the calling thread's real id. Slots are written from 0, so a second call
            // overwrites the first.
            rt::audioTids[slot++] = tid;
            writeTask (sys.proc, tid, SCHED_OTHER, 0);
        }
    }
};

const juce::String threeThreadsLine = "[rt] 3 audio threads now realtime (SCHED_RR 20 via rlimit) - the callback outranks every background job";
} // namespace

TEST (RealtimeDoorStat, readsPolicyPriorityAndNiceAfterTheLastParenthesis)
{
    const auto procSelf = test::fixturesFolder().getChildFile ("startup/proc_self");
    const auto odd = rt::readTaskStat (procSelf, 101);
    EXPECT_TRUE (odd.ok);
    EXPECT_EQ (odd.nice, -5);
    // Policy 0 is SCHED_OTHER on Linux.
    EXPECT_EQ (odd.policy, 0);

    const auto pw = rt::readTaskStat (procSelf, 7);
    EXPECT_TRUE (pw.ok);
    EXPECT_EQ (pw.policy, SCHED_RR);
    EXPECT_EQ (pw.rtPriority, 40);

    EXPECT_FALSE (rt::readTaskStat (procSelf, 8).ok);   // too few fields
    EXPECT_FALSE (rt::readTaskStat (procSelf, 999).ok); // no such thread
}

TEST (RealtimeDoorStat, readsTheRealThreadOfThisProcess)
{
    // The thread id is needed here, not the process id, because the stat file is looked up under
    // task/.
    const auto st = rt::readTaskStat ((int) ::syscall (SYS_gettid));
    EXPECT_TRUE (st.ok);
    EXPECT_EQ (st.policy, SCHED_OTHER);
}

TEST_F (DoorTest, environmentIsReadAndClamped)
{
    struct Case { const char* prio; int expectedPrio; const char* nice; int expectedNice; };
    // Priority is held within 1 to 99 and nice within -20 to 0. Defaults apply only to unset
    // variables: "abc" reads as 0, which gives priority 1 and nice 0, not 20 and -11.
    const Case cases[] = {
        { nullptr, 20, nullptr, -11 }, { "150", 99, "5", 0 }, { "0", 1, "-30", -20 },
        { "-5", 1, "-3", -3 }, { "abc", 1, "abc", 0 }, { "42", 42, "-20", -20 },
    };
    for (auto& c : cases)
    {
        ScopedEnv p ("MIVODAW_RT_PRIO", c.prio), n ("MIVODAW_RT_UI_NICE", c.nice);
        auto door = makeDoor();
        EXPECT_EQ (door->getPriority(), c.expectedPrio) << (c.prio ? c.prio : "unset");
        EXPECT_EQ (door->getUiNice(), c.expectedNice) << (c.nice ? c.nice : "unset");
    }
}

TEST_F (DoorTest, onlyTheExactZeroTurnsTheDoorOffAndFlushToZeroIsSetEitherWay)
{
    {
        // The rtkit permission is given as well, to show that a switched-off door leaves the CPU
        // limit alone even then.
        ScopedEnv off ("MIVODAW_RT", "0"), r ("MIVODAW_RT_RTKIT", "");
        // A thread is asked for, yet none may run.
        auto door = std::make_unique<rt::Door> (nullptr, sys, true);
        EXPECT_FALSE (door->isEnabled());
        EXPECT_FALSE (door->isThreadRunning());
        EXPECT_EQ (sys.handlerInstalls, 0);
        EXPECT_FALSE (sys.rttimeWritten);
        EXPECT_TRUE (rt::flushToZero.load());
    }
    for (const char* v : { "00", "false", "" })
    {
        ScopedEnv on ("MIVODAW_RT", v);
        EXPECT_TRUE (makeDoor()->isEnabled()) << v;
    }
    {
        ScopedEnv f ("MIVODAW_FTZ", "0");
        // The temporary door is gone at once, but its constructor has already set the process-wide
        // flag.
        makeDoor();
        EXPECT_FALSE (rt::flushToZero.load());
    }
    // Besides testing these values, this leaves the shared flag on for the tests that follow.
    for (const char* v : { "00", "" })
    {
        ScopedEnv f ("MIVODAW_FTZ", v);
        makeDoor();
        EXPECT_TRUE (rt::flushToZero.load()) << v;
    }
}

TEST_F (DoorTest, rtkitPermissionTightensTheRealtimeCpuLimit)
{
    makeDoor();
    // Without the rtkit permission the signal handler is installed but the limit is not touched.
    EXPECT_FALSE (sys.rttimeWritten);
    EXPECT_EQ (sys.handlerInstalls, 1);

    ScopedEnv r ("MIVODAW_RT_RTKIT", "");
    makeDoor();
    EXPECT_TRUE (sys.rttimeWritten);
    // RLIMIT_RTTIME counts microseconds, so the soft limit is 100 ms and the hard one 200 ms.
    EXPECT_EQ (sys.rttime.rlim_cur, 100000u);
    EXPECT_EQ (sys.rttime.rlim_max, 200000u);
}

TEST (RealtimeDoorLimit, tighteningTable)
{
    struct Case { rlim_t soft, hard, expSoft, expHard; bool changed; };
    // The hard limit becomes at most 200000 and the soft one at most 100000, but never more than
    // the hard one. For 150000/90000 the hard limit stays and the soft one drops to 90000. Only a
    // pair that already fits, such as 80000/150000, reports no change.
    const Case cases[] = {
        { RLIM_INFINITY, RLIM_INFINITY, 100000, 200000, true },
        { 50000, RLIM_INFINITY, 50000, 200000, true },
        { 150000, 180000, 100000, 180000, true },
        { 150000, 90000, 90000, 90000, true },   // soft above 100000 but hard smaller
        { 80000, 60000, 60000, 60000, true },    // soft above hard
        { 80000, 150000, 80000, 150000, false },
    };
    for (auto& c : cases)
    {
        struct rlimit l { c.soft, c.hard };
        EXPECT_EQ (rt::tightenCpuLimit (l), c.changed) << c.soft << "/" << c.hard;
        EXPECT_EQ (l.rlim_cur, c.expSoft);
        EXPECT_EQ (l.rlim_max, c.expHard);
    }
}

TEST_F (DoorTest, firstPassPromotesAudioAndPipeWireThreadsWithOneLine)
{
    registerAudio ({ 101, 102 });
    writeTask (sys.proc, 77, SCHED_OTHER, 0, "pw-data-loop");
    // Shares only the "pw-" prefix and must not be promoted.
    writeTask (sys.proc, 78, SCHED_OTHER, 0, "pw-other");
    auto door = makeDoor();

    // cycle() returns the wait until the next pass in milliseconds.
    EXPECT_EQ (door->cycle(), 2000);
    ASSERT_EQ (sys.schedulerCalls.size(), 3u);
    EXPECT_EQ (sys.schedulerCalls[0], (std::array<int, 3> { 101, SCHED_RR, 20 }));
    // The registered audio threads come first, the PipeWire thread after them.
    EXPECT_EQ (sys.schedulerCalls[2], (std::array<int, 3> { 77, SCHED_RR, 20 }));
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[0], "[rt] desk thread raised to nice -11 (rtkit) - the UI outranks background jobs");
    EXPECT_EQ (lines[1], threeThreadsLine);
    // The desk thread is the main thread, whose id equals the process id, so 4242 appears twice.
    // Raising it goes through rtkit even though MIVODAW_RT_RTKIT is unset.
    EXPECT_EQ (sys.rtkitCalls, juce::StringArray ("MakeThreadHighPriorityWithPID tti -- 4242 4242 -11"));

    // The badges are fed the door's own lines, so a change of wording that they can no longer
    // parse fails here.
    rt::RtBadges badges;
    for (auto& l : lines)
        badges.apply (l);
    EXPECT_EQ (badges.niceText, "RT -11");
    EXPECT_EQ (badges.policyText, "SCHED_RR 20");
    EXPECT_EQ (badges.statusText, juce::String (juce::CharPointer_UTF8 ("RT -11 \xc2\xb7 SCHED_RR 20")));

    // Nothing new: no calls, no lines.
    lines.clear();
    EXPECT_EQ (door->cycle(), 2000);
    EXPECT_EQ (sys.schedulerCalls.size(), 3u);
    EXPECT_TRUE (lines.isEmpty());
}

TEST_F (DoorTest, oneNewThreadIsSingularAndRealtimeThreadsAreLeftAlone)
{
    // A nice value of 0 switches the desk thread's raise off, so no rtkit call is expected.
    ScopedEnv n ("MIVODAW_RT_UI_NICE", "0");
    registerAudio ({ 101, 102 });
    // Replaces the entry that registerAudio() wrote. SCHED_FIFO is realtime already, so the door
    // must not move the thread to SCHED_RR.
    writeTask (sys.proc, 102, SCHED_FIFO, 0);
    auto door = makeDoor();
    door->cycle();
    ASSERT_EQ (sys.schedulerCalls.size(), 1u);
    EXPECT_EQ (lines, juce::StringArray ("[rt] 1 audio thread now realtime (SCHED_RR 20 via rlimit) - the callback outranks every background job"));
    EXPECT_TRUE (sys.rtkitCalls.isEmpty());
}

TEST_F (DoorTest, refusalIsReportedOnceAndPassesBackOffTo30Seconds)
{
    ScopedEnv n ("MIVODAW_RT_UI_NICE", "0");
    sys.rtprioSoft = 0; // no realtime rights
    registerAudio ({ 101 });
    auto door = makeDoor();

    juce::Array<int> periods;
    for (int i = 0; i < 6; ++i)
        periods.add (door->cycle());
    // The 2000 ms period doubles after each refused pass, and the step from 16000 to 32000 is cut
    // to 30000.
    EXPECT_EQ (periods, juce::Array<int> ({ 4000, 8000, 16000, 30000, 30000, 30000 }));
    EXPECT_TRUE (sys.schedulerCalls.empty()); // priority above the limit: not even tried
    // The parentheses are empty because the fake gave no rtkit error that could be quoted.
    EXPECT_EQ (lines, juce::StringArray ("[rt] rtkit refused realtime for now () - retrying in the background"));

    rt::RtBadges badges;
    badges.apply (lines[0]);
    EXPECT_EQ (badges.statusText, "NO RT");

    // Rights arrive: promoted, period back to 2 s.
    sys.rtprioSoft = 20;
    // A limit equal to the wanted priority of 20 is enough.
    EXPECT_EQ (door->cycle(), 2000);
    EXPECT_EQ (lines.size(), 2);
    EXPECT_TRUE (lines[1].startsWith ("[rt] 1 audio thread now realtime (SCHED_RR 20 via rlimit)"));
}

TEST_F (DoorTest, rtkitRouteQuotesTheFirstLineOfItsErrorOnce)
{
    ScopedEnv r ("MIVODAW_RT_RTKIT", "");
    // The priority limit would allow the direct route, but the call itself fails, which sends the
    // door on to rtkit.
    sys.schedulerAllowed = false;
    sys.rtkitAnswers = false;
    registerAudio ({ 101 });
    auto door = makeDoor();
    EXPECT_EQ (door->cycle(), 4000);
    EXPECT_EQ (door->cycle(), 8000);
    // The desk thread's raise is refused in the same passes and must add no line of its own.
    ASSERT_EQ (lines.size(), 1);
    EXPECT_EQ (lines[0], "[rt] rtkit refused realtime for now (Failed to connect to bus: No such file or directory) - retrying in the background");
    // The arguments are process id, thread id and priority.
    EXPECT_TRUE (sys.rtkitCalls.contains ("MakeThreadRealtimeWithPID ttu 4242 101 20"));

    // RealtimeKit says yes: promoted via rtkit.
    sys.rtkitAnswers = true;
    lines.clear();
    EXPECT_EQ (door->cycle(), 2000);
    // Searched for rather than indexed, since the desk thread now succeeds too and adds its own
    // line.
    EXPECT_TRUE (lines.contains ("[rt] 1 audio thread now realtime (SCHED_RR 20 via rtkit) - the callback outranks every background job"));
}

TEST_F (DoorTest, rigPrintsThePerThreadLine)
{
    ScopedEnv r ("MIVODAW_RT_RIG", ""), n ("MIVODAW_RT_UI_NICE", "0");
    registerAudio ({ 101 });
    auto door = makeDoor();
    testing::internal::CaptureStdout();
    door->cycle();
    const auto out = testing::internal::GetCapturedStdout();
    ASSERT_GE (lines.size(), 1);
    // Policy 2 is SCHED_RR. The per-thread line comes before the summary, which is why more than
    // one line is allowed.
    EXPECT_EQ (lines[0], "[rt] promoted tid=101 policy=2 route=rlimit");
    EXPECT_NE (out.find ("[rt] promoted tid=101 policy=2 route=rlimit\n"), std::string::npos);
}

TEST (RealtimeDoorRtkit, missingBusctlIsReportedAsUnavailable)
{
    const auto empty = test::makeTempFolder ("nopath");
    // With PATH pointing at an empty folder busctl cannot be found, so the test never reaches a
    // real bus.
    ScopedEnv path ("PATH", empty.getFullPathName().toRawUTF8());
    juce::String error;
    EXPECT_FALSE (rt::callRtkit ({ "MakeThreadRealtimeWithPID", "ttu", "1", "1", "20" }, error));
    EXPECT_EQ (error, "busctl unavailable");
}

namespace
{
std::atomic<int> demotions { 0 };
// Takes the scheduler call's place inside the signal handler, so it does no more than an atomic
// add. Only a change to SCHED_OTHER with priority 0 counts as a demotion.
int recordDemotion (int, int policy, int priority)
{
    if (policy == SCHED_OTHER && priority == 0)
        demotions.fetch_add (1);
    return 0;
}
} // namespace

TEST_F (DoorTest, overrunDemotesEveryThreadAndPausesPromotionFor60Seconds)
{
    ScopedEnv n ("MIVODAW_RT_UI_NICE", "0");
    registerAudio ({ 101, 102 });
    auto door = makeDoor();
    door->cycle();
    ASSERT_EQ (sys.schedulerCalls.size(), 2u);
    lines.clear();

    // The real handler, watching the scheduler call instead of real threads.
    demotions = 0;
    // Must be swapped before the signal is raised: 101 and 102 are invented ids that could belong
    // to real threads on the host.
    auto previousCall = rt::detail::cpuLimitScheduler.exchange (recordDemotion);
    struct sigaction old {};
    ::sigaction (SIGXCPU, nullptr, &old);
    // The real class is used here, because the fake only counts installations.
    rt::System().installCpuLimitHandler();
    ::raise (SIGXCPU);
    ::raise (SIGXCPU);
    ::sigaction (SIGXCPU, &old, nullptr);
    rt::detail::cpuLimitScheduler = previousCall;
    // Two signals, each demoting both registered threads.
    EXPECT_EQ (demotions.load(), 4);
    EXPECT_EQ (rt::overrunCount.load(), 2);

    // The recorder does not touch the task tree, so the demotion is written by hand. Otherwise the
    // door would still see both threads as realtime and have nothing to promote later.
    writeTask (sys.proc, 101, SCHED_OTHER, 0);
    writeTask (sys.proc, 102, SCHED_OTHER, 0);
    EXPECT_EQ (door->cycle(), 2000);
    // Both overruns fall into one pass and give a single line with the latest count.
    ASSERT_EQ (lines.size(), 1);
    EXPECT_EQ (lines[0], "[rt] a realtime audio thread burned 100 ms of CPU without yielding - demoted to keep the desk alive; "
                         "realtime resumes in 60 s (overrun #2)");
    rt::RtBadges badges;
    // Puts a promoted badge in place first, so that the overrun line has something to replace.
    badges.apply ("[rt] 2 audio threads now realtime (SCHED_RR 20 via rlimit) - x");
    badges.apply (lines[0]);
    EXPECT_EQ (badges.policyText, "DEMOTED");

    // Inside the window: no promotion attempts.
    sys.now += 59000;
    // 59 s into the pause the period stays at 2 s, since waiting it out is not a refusal and does
    // not back off.
    EXPECT_EQ (door->cycle(), 2000);
    EXPECT_EQ (sys.schedulerCalls.size(), 2u);

    // After it: promoted again, but they are not new, so no line.
    sys.now += 2000;
    EXPECT_EQ (door->cycle(), 2000);
    // 61 s have passed, so both threads are tried again: two earlier calls plus two.
    EXPECT_EQ (sys.schedulerCalls.size(), 4u);
    EXPECT_EQ (lines.size(), 1);
}

TEST (RealtimeDoorBadges, rulesInOrder)
{
    rt::RtBadges b;
    // An unknown line returns false and leaves the badges as they were.
    EXPECT_FALSE (b.apply ("[rt] something else"));
    EXPECT_EQ (b.statusText, "");
    EXPECT_TRUE (b.apply ("[rt] 1 audio thread now realtime (SCHED_RR 33 via rtkit) - x"));
    EXPECT_EQ (b.statusText, "SCHED_RR 33");
    EXPECT_TRUE (b.apply ("[rt] desk thread raised to nice -7 (rtkit) - y"));
    EXPECT_EQ (b.niceText, "RT -7");
    // The nice part stands first although its line arrived second.
    EXPECT_EQ (b.statusText, juce::String (juce::CharPointer_UTF8 ("RT -7 \xc2\xb7 SCHED_RR 33")));
}

TEST (RealtimeDoorRegistration, eachThreadOnceAndNoMoreThan128)
{
    rt::detail::resetAudioThreadsForTests();
    // One thread more than the table holds.
    constexpr int count = rt::maxAudioThreads + 1;
    std::vector<int> tids (count);
    std::barrier sync (count);
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back ([&, i]
        {
            tids[(size_t) i] = (int) ::syscall (SYS_gettid);
            sync.arrive_and_wait(); // every thread alive at once: no id is reused
            if (i < count - 1)
            {
                rt::noteAudioThread();
                rt::noteAudioThread(); // the second call changes nothing
            }
            // The last thread tries only after all the others have registered, so it surely meets
            // a full table.
            sync.arrive_and_wait();
            if (i == count - 1)
                rt::noteAudioThread();
            // Keeps every thread alive until that last attempt is over.
            sync.arrive_and_wait();
        });
    for (auto& t : threads)
        t.join();

    // A set drops duplicates, so 128 distinct ids from 128 slots prove that no thread was entered
    // twice. An id of 0 would be an empty slot.
    std::set<int> registered;
    for (auto& slot : rt::audioTids)
        registered.insert (slot.load());
    EXPECT_EQ (registered.size(), (size_t) rt::maxAudioThreads);
    EXPECT_EQ (registered.count (0), 0u);
    EXPECT_EQ (registered.count (tids.back()), 0u); // the 129th is not registered
    rt::detail::resetAudioThreadsForTests();
}

TEST (RealtimeDoorRegistration, allocatesNothing)
{
    rt::detail::resetAudioThreadsForTests();
    // Starts at -1, so the test fails if the thread never stores a count.
    std::int64_t allocations = -1;
    // A fresh thread makes this a first registration, not the repeated call that changes nothing.
    std::thread ([&]
    {
        test::resetCountedAllocations();
        test::setCountAllocationsOnThisThread (true);
        rt::noteAudioThread();
        test::setCountAllocationsOnThisThread (false);
        allocations = test::countedAllocations();
    }).join();
    EXPECT_EQ (allocations, 0);
    // Shows that the registration really took place, since a call that did nothing would allocate
    // nothing either.
    EXPECT_GT (rt::audioTids[0].load(), 0);
    rt::detail::resetAudioThreadsForTests();
}

TEST_F (DoorTest, runningDoorThreadStopsWithItsOwner)
{
    ScopedEnv n ("MIVODAW_RT_UI_NICE", "0");
    auto door = std::make_unique<rt::Door> ([this] (const juce::String& l) { lines.add (l); }, sys, true);
    EXPECT_TRUE (door->isThreadRunning());
    EXPECT_EQ (door->getThreadName(), "RealtimeDoor");
    // Destroying the door has to end its thread while sys and lines still exist. If the thread did
    // not stop, the test would hang or fail here.
    door.reset();
    SUCCEED();
}
