/*
 * Gives audio threads realtime scheduling and takes it away when they use too much CPU without
 * yielding. Audio threads enter their ids in audioTids through noteAudioThread(), and the Door's
 * thread reads them in cycle() and promotes those not yet realtime. The SIGXCPU handler shares
 * these slots: it demotes the listed threads and raises overrunCount, which the next cycle() turns
 * into a report and a 60 s pause. The Door reaches limits, scheduler and rtkit through a System.
 * RtBadges takes its status text from the wording of the Door's lines, so the two must change
 * together.
 */
#include "host/RealtimeDoor.h"
#include "host/OwnedLines.h"
#include "base/Env.h"
#include "base/CommandRunner.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace mivodaw::rt
{
// Audio threads, the Door and a signal handler share these slots without a lock, so they are
// atomic. 0 marks a free slot.
std::atomic<std::int32_t> audioTids[maxAudioThreads] {};
std::atomic<std::int32_t> overrunCount { 0 };
std::atomic<bool> flushToZero { false };

namespace detail
{
int rawSetScheduler (int tid, int policy, int priority)
{
    struct sched_param param {};
    param.sched_priority = priority;
    return (int) ::syscall (SYS_sched_setscheduler, (pid_t) tid, policy, &param);
}

// The signal handler is a plain function with no Door or System at hand, so the call it makes is
// kept in this global, where it can be swapped.
std::atomic<SchedulerCall> cpuLimitScheduler { rawSetScheduler };

void resetAudioThreadsForTests()
{
    // The per-thread audioThreadSeen flags are not reset, so a thread that has already noted
    // itself does not enter again.
    for (auto& slot : audioTids)
        slot.store (0);
    overrunCount.store (0);
}
} // namespace detail

namespace
{

// One flag per thread reduces repeated calls of noteAudioThread() to a single test.
thread_local bool audioThreadSeen = false;
} // namespace

void noteAudioThread() noexcept
{
    if (audioThreadSeen)
        return;
    audioThreadSeen = true;

    // Denormal handling is a setting of the running thread, so each thread has to make it for
    // itself. It is read at the first call only; a later change of flushToZero does not reach
    // threads already seen.
    if (flushToZero.load (std::memory_order_relaxed))
        juce::FloatVectorOperations::disableDenormalisedNumberSupport (true);

    // This is the kernel's thread id, the one that the scheduler call and /proc/self/task use.
    const auto tid = (std::int32_t) ::syscall (SYS_gettid);
    for (auto& slot : audioTids)
    {
        // A failed exchange writes the slot's content into expected, so it must be 0 again for
        // each slot. With slots 501, 0 and tid 502, the first try fails with expected at 501 and
        // the second takes the free slot.
        std::int32_t expected = 0;
        if (slot.compare_exchange_strong (expected, tid))
            return;
        // The slot already holds this id, as when the kernel reuses the number of an ended thread.
        // If no slot is free, the thread stays unlisted.
        if (expected == tid)
            return;
    }
}

void onCpuLimit (int)
{
    // This runs inside a signal, where locks, allocation and logging are not allowed; it keeps to
    // atomics and a system call, and cycle() does the talking. All listed threads are demoted, not
    // just the one that ran over.
    const auto call = detail::cpuLimitScheduler.load();
    for (auto& slot : audioTids)
    {
        const auto tid = slot.load();
        if (tid > 0)
            call (tid, SCHED_OTHER, 0);
    }
    // Counting comes last, so a cycle() that sees the new number finds the demotions already made.
    overrunCount.fetch_add (1);
}

TaskStat readTaskStat (int tid)
{
    return readTaskStat (juce::File ("/proc/self"), tid);
}

TaskStat readTaskStat (const juce::File& procSelf, int tid)
{
    TaskStat st;
    const auto file = procSelf.getChildFile ("task").getChildFile (juce::String (tid)).getChildFile ("stat");
    if (! file.existsAsFile())
        return st;
    const auto text = file.loadFileAsString();
    // The command name sits in brackets and may itself hold spaces or a closing bracket, so only
    // the last ")" marks its end.
    const int close = text.lastIndexOfChar (')');
    if (close < 0)
        return st;
    // Fields after the command name, split at every single space.
    const auto rest = text.substring (close + 2);
    juce::StringArray pieces;
    int start = 0;
    for (;;)
    {
        const int space = rest.indexOfChar (start, ' ');
        if (space < 0)
        {
            pieces.add (rest.substring (start));
            break;
        }
        pieces.add (rest.substring (start, space));
        start = space + 1;
    }
    // Piece 0 is field 3 of the stat line, so an index is the field number less 3: nice (19) is
    // 16, realtime priority (40) is 37 and policy (41) is 38. A shorter line leaves ok false.
    if (pieces.size() < 39)
        return st;
    st.nice = pieces[16].getIntValue();
    st.rtPriority = pieces[37].getIntValue();
    st.policy = pieces[38].getIntValue();
    st.ok = true;
    return st;
}

// ---------------------------------------------------------------------------
int System::processId() { return (int) ::getpid(); }
int System::setScheduler (int tid, int policy, int priority) { return detail::rawSetScheduler (tid, policy, priority); }
bool System::getLimit (int resource, struct rlimit& limit) { return ::getrlimit (resource, &limit) == 0; }
bool System::setLimit (int resource, const struct rlimit& limit) { return ::setrlimit (resource, &limit) == 0; }

void System::installCpuLimitHandler()
{
    struct sigaction sa {};
    sa.sa_handler = onCpuLimit;
    sigemptyset (&sa.sa_mask);
    // SA_RESTART lets many interrupted system calls carry on instead of failing with EINTR in code
    // that knows nothing of this signal.
    sa.sa_flags = SA_RESTART;
    ::sigaction (SIGXCPU, &sa, nullptr);
}

juce::File System::procSelf() { return juce::File ("/proc/self"); }
bool System::callRtkit (const juce::StringArray& args, juce::String& error) { return rt::callRtkit (args, error); }
juce::int64 System::nowMs() { return juce::Time::currentTimeMillis(); }

System& realSystem()
{
    static System system;
    return system;
}

bool callRtkit (const juce::StringArray& args, juce::String& error)
{
    juce::StringArray argv { "busctl", "--system", "--timeout=3", "call", "org.freedesktop.RealtimeKit1",
                             "/org/freedesktop/RealtimeKit1", "org.freedesktop.RealtimeKit1" };
    argv.addArray (args);
    // The 5 s limit outlasts busctl's own 3 s timeout, so its error text can still arrive. The
    // output goes to error on success too; only the return value tells the outcome.
    const auto outcome = systemCommandRunner()->run (argv, 5000, true);
    if (! outcome.started)
    {
        error = "busctl unavailable";
        return false;
    }
    error = outcome.output.trim();
    return outcome.finished && outcome.exitCode == 0;
}

// Limits are in microseconds and are only ever lowered. The soft limit raises SIGXCPU and the hard
// one kills the process, so the gap gives the handler time to demote. Two infinite limits become
// 100000 and 200000; a hard limit of 50000 with an infinite soft one gives 50000 for both. True
// means that something changed.
bool tightenCpuLimit (struct rlimit& limit)
{
    const auto before = limit;
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > 200000)
    {
        limit.rlim_max = 200000;
        if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > 100000)
            limit.rlim_cur = 100000;
    }
    else if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > 100000)
    {
        limit.rlim_cur = std::min<rlim_t> (100000, limit.rlim_max);
    }
    else if (limit.rlim_cur > limit.rlim_max)
    {
        limit.rlim_cur = limit.rlim_max;
    }
    return limit.rlim_cur != before.rlim_cur || limit.rlim_max != before.rlim_max;
}

// ---------------------------------------------------------------------------
Door::Door (Sink s, System& sys, bool startThread)
    : juce::Thread ("RealtimeDoor"), sink (std::move (s)), system (sys)
{
    enabled = ! base::envSaysOff ("MIVODAW_RT");
    rig = base::envIsSet ("MIVODAW_RT_RIG");
    useRtkit = base::envIsSet ("MIVODAW_RT_RTKIT");
    // SCHED_RR takes priorities 1 to 99, so 120 becomes 99. The nice value is held between -20 and
    // 0, where 0 turns raising the desk thread off.
    priority = (std::int32_t) juce::jlimit (1L, 99L, base::envLongOr ("MIVODAW_RT_PRIO", 20));
    uiNice = (std::int32_t) juce::jlimit (-20L, 0L, base::envLongOr ("MIVODAW_RT_UI_NICE", -11));
    // Set before the test of enabled, so the denormal setting holds even with the door switched
    // off.
    flushToZero = ! base::envSaysOff ("MIVODAW_FTZ");

    if (! enabled)
        return;

    if (useRtkit)
    {
        struct rlimit limit {};
        // rtkit grants realtime only to processes with a bounded RLIMIT_RTTIME, so the limit has
        // to be in place before the first request.
        if (system.getLimit (RLIMIT_RTTIME, limit) && tightenCpuLimit (limit))
            system.setLimit (RLIMIT_RTTIME, limit);
    }
    // SIGXCPU ends the process by default, so the handler must be in place before the thread
    // starts promoting.
    system.installCpuLimitHandler();

    if (startThread)
        juce::Thread::startThread (juce::Thread::Priority::low);
}

Door::~Door()
{
    stopThread (15000);
}

void Door::send (const juce::String& line)
{
    if (rig)
    {
        std::puts (line.toRawUTF8());
        std::fflush (stdout);
    }
    if (sink)
        sink (line);
}

juce::Array<int> Door::candidates()
{
    juce::Array<int> ids;
    for (auto& slot : audioTids)
        if (const auto tid = slot.load(); tid > 0)
            ids.add (tid);

    const auto tasks = system.procSelf().getChildFile ("task");
    // PipeWire's data threads are found by name, whether or not they have noted themselves. An id
    // listed twice does no harm: once promoted, its second turn finds it realtime and skips it.
    for (auto& dir : tasks.findChildFiles (juce::File::findDirectories, false, "*"))
        if (dir.getChildFile ("comm").loadFileAsString().trim() == "pw-data-loop")
            ids.add (dir.getFileName().getIntValue());
    return ids;
}

// One pass over the threads; returns the milliseconds to wait before the next, or -1 when the
// thread is asked to stop.
int Door::cycle()
{
    const auto overruns = overrunCount.load();
    // Several overruns between two passes give one line with the latest count. The 60 s run from
    // the moment the pass notices them.
    if (overruns != overrunsSeen)
    {
        overrunsSeen = overruns;
        resumeAtMs = system.nowMs() + 60000;
        send ("[rt] a realtime audio thread burned 100 ms of CPU without yielding - demoted to keep the desk alive; "
              "realtime resumes in 60 s (overrun #" + juce::String (overruns) + ")");
    }

    // Without this pause the same pass would promote the threads that the handler has just
    // demoted.
    if (system.nowMs() < resumeAtMs)
    {
        periodMs = 2000;
        return 2000;
    }

    int newPromotions = 0;
    bool refused = false;
    juce::String firstError;
    const int pid = system.processId();

    auto noteError = [&] (const juce::String& error)
    {
        if (firstError.isEmpty())
            firstError = error;
        refused = true;
    };

    for (const int tid : candidates())
    {
        if (threadShouldExit())
            return -1;

        const auto st = readTaskStat (system.procSelf(), tid);
        // Threads that have ended and threads already realtime, by whatever route, are left alone.
        if (! st.ok || st.policy == SCHED_FIFO || st.policy == SCHED_RR)
            continue;

        struct rlimit rtprio {};
        // If the limit cannot be read, the ceiling stays 0; the priority is at least 1, so the
        // direct route is then closed.
        rlim_t ceiling = 0;
        if (system.getLimit (RLIMIT_RTPRIO, rtprio))
            ceiling = rtprio.rlim_cur == RLIM_INFINITY ? 99 : rtprio.rlim_cur;

        bool done = false, byRlimit = false;
        if ((rlim_t) priority <= ceiling && system.setScheduler (tid, SCHED_RR, priority) == 0)
        {
            done = byRlimit = true;
        }
        else if (useRtkit)
        {
            juce::String error;
            if (system.callRtkit ({ "MakeThreadRealtimeWithPID", "ttu", juce::String (pid), juce::String (tid), juce::String (priority) }, error))
                done = true;
            else
                noteError (error);
        }
        else
        {
            refused = true;
        }

        if (! done)
            continue;
        // The set remembers ids for good, so a thread promoted again after a demotion is not
        // announced a second time.
        if (promoted.insert (tid).second)
            ++newPromotions;
        if (byRlimit)
            viaRlimit = true;
        if (rig)
            send ("[rt] promoted tid=" + juce::String (tid) + " policy=" + juce::String (readTaskStat (system.procSelf(), tid).policy)
                  + (byRlimit ? " route=rlimit" : " route=rtkit"));
    }

    if (uiNice != 0 && ! uiRaised)
    {
        // The main thread's id equals the process id, so pid names the desk thread here and in the
        // request below.
        const auto st = readTaskStat (system.procSelf(), pid);
        // Lower nice values are stronger. With a target of -11, a thread at 0 needs the request,
        // while one at -15 is already better off and ends the attempts.
        if (! st.ok || uiNice >= st.nice)
        {
            uiRaised = true;
        }
        else
        {
            juce::String error;
            // The "--" keeps busctl from reading a negative nice value as an option.
            if (system.callRtkit ({ "MakeThreadHighPriorityWithPID", "tti", "--", juce::String (pid), juce::String (pid), juce::String (uiNice) }, error))
            {
                uiRaised = true;
                send ("[rt] desk thread raised to nice " + juce::String (uiNice) + " (rtkit) - the UI outranks background jobs");
            }
            else
            {
                noteError (error);
            }
        }
    }

    if (newPromotions > 0)
        send ("[rt] " + juce::String (newPromotions) + " audio thread" + (newPromotions == 1 ? "" : "s")
              + " now realtime (SCHED_RR " + juce::String (priority) + (viaRlimit ? " via rlimit" : " via rtkit")
              + ") - the callback outranks every background job");

    if (refused)
    {
        if (! refusalReported)
        {
            refusalReported = true;
            send ("[rt] rtkit refused realtime for now (" + firstError.upToFirstOccurrenceOf ("\n", false, false)
                  + ") - retrying in the background");
        }
        // Refused passes double the wait: 2000, 4000, 8000, 16000, then 30000 at most. One pass
        // without a refusal brings it back to 2000, but the refusal is reported only once.
        periodMs = std::min (periodMs * 2, 30000);
    }
    else
    {
        periodMs = 2000;
    }
    return periodMs;
}

void Door::run()
{
    while (! threadShouldExit())
    {
        const int waitMs = cycle();
        if (waitMs < 0)
            return;
        wait (waitMs);
    }
}

// ---------------------------------------------------------------------------
bool RtBadges::apply (const juce::String& line)
{
    // "raised to nice -11 (rtkit)" gives "RT -11", and "now realtime (SCHED_RR 20 via rlimit)"
    // gives "SCHED_RR 20". Other lines return false and leave the texts alone.
    if (line.contains ("raised to nice "))
        niceText = "RT " + line.fromFirstOccurrenceOf ("raised to nice ", false, false).upToFirstOccurrenceOf (" ", false, false);
    else if (line.contains ("now realtime (SCHED_"))
        policyText = line.fromFirstOccurrenceOf ("now realtime (", false, false).upToFirstOccurrenceOf (" via", false, false);
    else if (line.contains ("refused realtime"))
        policyText = "NO RT";
    else if (line.contains ("demoted"))
        policyText = "DEMOTED";
    else
        return false;

    // Both parts together read "RT -11 · SCHED_RR 20"; with one part missing the dot is dropped.
    // The dot is not ASCII, so its bytes must be marked as UTF-8.
    statusText = niceText + (niceText.isNotEmpty() && policyText.isNotEmpty() ? juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) : juce::String())
                 + policyText;
    return true;
}

std::unique_ptr<Door> openDoor (juce::Component::SafePointer<juce::Component> owner,
                                std::function<void (const juce::String&)> onLine)
{
    // The door speaks from its own thread, so its lines are posted to the message thread before
    // onLine sees them.
    return std::make_unique<Door> (postWhileOwned (owner, std::move (onLine)));
}
} // namespace mivodaw::rt
