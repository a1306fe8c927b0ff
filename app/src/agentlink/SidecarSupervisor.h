#pragma once
// The producer's process as the window sees it: started with the first
// request, watched every 2 s (heartbeat file, pid file naming a process that
// runs this root's agent/sidecar.py, our own child), marked down after the
// third miss with one notice per outage (the crash log's last line when
// there is one), relaunched at most every 6000 ms, restarted on demand, and
// stopped at shutdown (SIGTERM to our own child only).
//
// A start that fails (the script missing, no interpreter, a child that ends
// within its first second) marks the producer down at once, says so once per
// outage with the reason and the script's path, and backs the relaunches off
// (6, 12, 24, 48, then every 60 s) until it is seen alive. Message thread.
#include "agentlink/AgentHooks.h"
#include "base/ChildProcess.h"
#include <juce_core/juce_core.h>
#include <cstdint>
#include <functional>
#include <memory>

namespace mivodaw
{
class SidecarSupervisor
{
public:
    static constexpr double heartbeatSeconds = 5.0;
    static constexpr std::uint32_t relaunchGapMs = 6000;
    static constexpr std::uint32_t longestGapMs = 60000;
    static constexpr int firstSecondMs = 1000;
    static constexpr int crashLineChars = 140;

    explicit SidecarSupervisor (AgentHooks& hooks);

    juce::File projectRoot, exchangeDir;
    juce::File procRoot { "/proc" };
    base::ChildProcess process;
    bool started = false;   // this window started a producer (never cleared)
    bool mockAgent = false;
    bool up = true;
    int misses = 0;
    std::uint32_t lastRestartMs = 0;
    bool downNoticed = false;
    bool snapshotMode = false;
    int launches = 0;       // launch attempts so far
    int failedStarts = 0;   // starts that failed since the producer was last seen alive
    std::uint32_t launchedMs = 0;
    juce::int64 launchedAtMs = 0; // wall clock of the last launch (a crash log newer than it is this start's)

    // Clocks (replaced by tests): wall-clock seconds and the millisecond counter.
    std::function<double()> wallSeconds;
    std::function<std::uint32_t()> nowMs;

    // Called when the producer is lost during a run (the request channel's
    // end of run); answers whether a run was active.
    std::function<bool()> endRunIfActive;

    // The chat's offline mark.
    std::function<void (bool offline)> showOffline;

    // A deferred call (the window's timer; tests run it by hand): the check
    // of a child's first second.
    std::function<void (int ms, std::function<void()>)> later;

    // Told when the producer is marked down (a start failed, or the third
    // miss): the request channel takes back an ask it never read.
    std::function<void()> onDown;

    juce::StringArray command() const;

    // The first request: starts the producer unless snapshot mode or
    // MIVODAW_NO_SIDECAR.
    void ensureStarted();
    void launch();
    void restart (bool flipMock);

    // Whether the producer was started and is down now (asks wait for it).
    bool down() const noexcept { return started && ! up; }

    // The gap before the next relaunch: 6000 ms, doubled for each start that
    // failed in a row, at most 60000 ms.
    std::uint32_t relaunchGap() const noexcept;

    // Why a start cannot work before it is tried (script or interpreter
    // missing); empty when it may.
    juce::String startProblem() const;

    // One liveness check (every 2 s).
    void check();
    bool signOfLife();

    // The crash log's notice, or the plain one.
    juce::String downNotice() const;
    // The line of a start that failed.
    juce::String failedStartLine (const juce::String& reason) const;
    juce::File crashLog() const;

    // Shutdown: SIGTERM to our own child, 1500 ms, then SIGKILL.
    void stop();

private:
    void startFailed (const juce::String& reason);
    void markDown();
    void checkFirstSecond();

    AgentHooks& hooks;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
} // namespace mivodaw
