#pragma once
// The producer's process as the window sees it: started with the first
// request, watched every 2 s (heartbeat file, pid file naming a process that
// runs this root's agent/sidecar.py, our own child), marked down after the
// third miss with one notice per outage (the crash log's last line when
// there is one), relaunched at most every 6000 ms, restarted on demand, and
// stopped at shutdown (SIGTERM to our own child only). Message thread.
#include "agentlink/AgentHooks.h"
#include "base/ChildProcess.h"
#include <juce_core/juce_core.h>
#include <cstdint>
#include <functional>

namespace mivodaw
{
class SidecarSupervisor
{
public:
    static constexpr double heartbeatSeconds = 5.0;
    static constexpr std::uint32_t relaunchGapMs = 6000;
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

    // Clocks (replaced by tests): wall-clock seconds and the millisecond counter.
    std::function<double()> wallSeconds;
    std::function<std::uint32_t()> nowMs;

    // Called when the producer is lost during a run (the request channel's
    // end of run); answers whether a run was active.
    std::function<bool()> endRunIfActive;

    // The chat's offline mark.
    std::function<void (bool offline)> showOffline;

    juce::StringArray command() const;

    // The first request: starts the producer unless snapshot mode or
    // MIVODAW_NO_SIDECAR.
    void ensureStarted();
    void launch();
    void restart (bool flipMock);

    // One liveness check (every 2 s).
    void check();
    bool signOfLife();

    // The crash log's notice, or the plain one.
    juce::String downNotice() const;
    juce::File crashLog() const;

    // Shutdown: SIGTERM to our own child, 1500 ms, then SIGKILL.
    void stop();

private:
    AgentHooks& hooks;
};
} // namespace mivodaw
