#pragma once
// The real-time door ("RealtimeDoor"): a low-priority thread that finds the
// threads running audio, moves them to SCHED_RR (through the process's own
// RLIMIT_RTPRIO, else through RealtimeKit when MIVODAW_RT_RTKIT allows it),
// raises the message thread's priority through RealtimeKit, and reports each
// step as one status line. A watchdog on RLIMIT_RTTIME (SIGXCPU) demotes every
// registered audio thread when one of them runs 100 ms without sleeping; the
// door promotes them again 60 s later.
//
// Every system call and file root the door uses goes through rt::System, so
// the promotion, refusal, back-off and overrun paths run in tests without
// real-time rights.
#include "base/AudioThreadTable.h"
#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <sys/resource.h>

namespace mivodaw::rt
{
struct TaskStat
{
    bool ok = false;
    int policy = 0;
    int rtPriority = 0;
    int nice = 0;
};

// Scheduling fields of /proc/self/task/<tid>/stat (below `procSelf`).
TaskStat readTaskStat (int tid);
TaskStat readTaskStat (const juce::File& procSelf, int tid);

// Everything outside the program that the door touches.
class System
{
public:
    virtual ~System() = default;
    virtual int processId();
    // The raw sched_setscheduler system call on a kernel thread id; 0 = done.
    virtual int setScheduler (int tid, int policy, int priority);
    virtual bool getLimit (int resource, struct rlimit& limit);
    virtual bool setLimit (int resource, const struct rlimit& limit);
    virtual void installCpuLimitHandler();
    virtual juce::File procSelf();
    // One RealtimeKit call through busctl; false with the error text on failure.
    virtual bool callRtkit (const juce::StringArray& args, juce::String& error);
    virtual juce::int64 nowMs();
};

System& realSystem();

// busctl --system --timeout=3 call org.freedesktop.RealtimeKit1 ... <args>.
// "busctl unavailable" when it cannot be started; else the trimmed output as
// the error text and whether it exited with 0.
bool callRtkit (const juce::StringArray& args, juce::String& error);

// The RLIMIT_RTTIME tightening done at start when RealtimeKit may be used:
// a hard limit above 200000 us becomes 200000 (and a soft one above 100000
// becomes 100000); else a soft limit above 100000 becomes 100000 (or the hard
// limit when smaller); else a soft limit above the hard one becomes the hard
// one. Returns whether anything changed.
bool tightenCpuLimit (struct rlimit& limit);

class Door : public juce::Thread
{
public:
    using Sink = std::function<void (const juce::String&)>;

    // Reads the environment; when enabled, tightens RLIMIT_RTTIME (with
    // RealtimeKit allowed), installs the SIGXCPU handler and starts the thread
    // at low priority (unless startThread is false, for tests that drive cycle()).
    explicit Door (Sink sink, System& system = realSystem(), bool startThread = true);
    ~Door() override;

    void run() override;

    // One turn of the thread body (overrun check, then a pass unless inside the
    // overrun window); returns the wait before the next turn in ms, or -1 when
    // the thread was asked to exit during the pass.
    int cycle();

    bool isEnabled() const noexcept { return enabled; }
    int getPriority() const noexcept { return priority; }
    int getUiNice() const noexcept { return uiNice; }
    int getPeriodMs() const noexcept { return periodMs; }
    bool usesRtkit() const noexcept { return useRtkit; }
    bool isRig() const noexcept { return rig; }

private:
    void send (const juce::String& line);
    juce::Array<int> candidates();

    Sink sink;
    bool enabled = true;
    bool rig = false;
    bool uiRaised = false;
    bool refusalReported = false;
    bool viaRlimit = false;
    bool useRtkit = false;
    std::int32_t priority = 20;
    std::int32_t uiNice = -11;
    std::int32_t periodMs = 2000;
    std::int32_t overrunsSeen = 0;
    juce::int64 resumeAtMs = 0;
    std::set<std::int32_t> promoted;
    System& system;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Door)
};

// The status read-outs a real-time line updates (the main window's
// rtNiceText, rtPolicyText and rtStatusText).
struct RtBadges
{
    juce::String niceText, policyText, statusText;

    // Applies the first matching rule; returns false when no rule matched
    // (the texts then stay as they were).
    bool apply (const juce::String& line);
};

// The main window's way to build its door: the sink posts each line to the
// message thread, where `onLine` runs only while `owner` still exists.
std::unique_ptr<Door> openDoor (juce::Component::SafePointer<juce::Component> owner,
                                std::function<void (const juce::String&)> onLine);

} // namespace mivodaw::rt
