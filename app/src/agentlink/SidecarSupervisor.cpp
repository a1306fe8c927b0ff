#include "agentlink/SidecarSupervisor.h"
#include "agentlink/ExchangeFolder.h"
#include "base/Env.h"

namespace mivodaw
{
SidecarSupervisor::SidecarSupervisor (AgentHooks& h)
    : wallSeconds ([] { return (double) juce::Time::currentTimeMillis() / 1000.0; }),
      nowMs ([] { return juce::Time::getMillisecondCounter(); }),
      hooks (h)
{
}

juce::StringArray SidecarSupervisor::command() const
{
    juce::StringArray args { pythonExe (projectRoot), sidecarScript (projectRoot).getFullPathName() };
    if (mockAgent)
        args.add ("--mock");
    return args;
}

void SidecarSupervisor::ensureStarted()
{
    if (started || snapshotMode || base::envIsSet ("MIVODAW_SNAPSHOT") || base::envIsSet ("MIVODAW_NO_SIDECAR"))
        return;
    started = true;
    launch();
}

void SidecarSupervisor::launch()
{
    if (base::envIsSet ("MIVODAW_NO_SIDECAR"))
        return;

    ++launches;
    // Its output is not read: the null device, so a chatty producer never
    // blocks on a full pipe.
    if (! process.start (command(), base::ChildProcess::Output::nullDevice) || process.pid() <= 0)
        hooks.logLine ("[ui] WARNING: could not launch sidecar (python3 missing?)");
}

void SidecarSupervisor::restart (bool flipMock)
{
    if (flipMock)
        mockAgent = ! mockAgent;
    started = true;
    process.kill();
    launch();
    hooks.logLine (juce::String ("[ui] agent sidecar restarted") + (mockAgent ? " (mock)" : ""));
}

bool SidecarSupervisor::signOfLife()
{
    const auto alive = exchangeDir.getChildFile ("alive");
    if (alive.existsAsFile()
        && wallSeconds() - (double) alive.getLastModificationTime().toMilliseconds() / 1000.0 < heartbeatSeconds)
        return true;

    const auto pidFile = sidecarPidFile (projectRoot);
    if (pidFile.existsAsFile()
        && sidecarPidIfRunning (pidFile.loadFileAsString(), sidecarScript (projectRoot), procRoot) > 0)
        return true;

    return process.isRunning();
}

juce::File SidecarSupervisor::crashLog() const { return sidecarCrashLog (projectRoot); }

juce::String SidecarSupervisor::downNotice() const
{
    const auto log = crashLog();
    if (! log.existsAsFile())
        return "[ui] agent offline - restarting sidecar";

    auto lines = juce::StringArray::fromLines (log.loadFileAsString().trim());
    lines.removeEmptyStrings();
    const auto last = lines.isEmpty() ? juce::String ("?") : lines[lines.size() - 1].substring (0, crashLineChars);
    return "[ui] your producer lost the room: " + last + "  (full log: agent/ipc/sidecar_crash.log) - restarting";
}

void SidecarSupervisor::check()
{
    if (base::envIsSet ("MIVODAW_NO_SIDECAR"))
        return;

    if (! started)
    {
        misses = 0;
        if (showOffline)
            showOffline (false);
        return;
    }

    if (signOfLife())
    {
        misses = 0;
        if (! up)
        {
            up = true;
            downNoticed = false;
            if (showOffline)
                showOffline (false);
        }
        return;
    }

    if (++misses < 3)
        return;

    if (misses == 3)
    {
        up = false;
        if (showOffline)
            showOffline (true);
    }

    if (endRunIfActive && endRunIfActive())
        hooks.logLine ("[ui] the run ended with the producer - Send is yours again");

    const auto now = nowMs();
    if ((std::uint32_t) (now - lastRestartMs) > relaunchGapMs)
    {
        lastRestartMs = now;
        if (! downNoticed)
        {
            downNoticed = true;
            hooks.logLine (downNotice());
        }
        launch();
    }
}

void SidecarSupervisor::stop()
{
    if (started && process.isRunning())
    {
        process.terminate();
        process.waitForExit (1500);
    }
    process.kill();
}
} // namespace mivodaw
