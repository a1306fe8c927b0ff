/*
 * Starts the producer as a child process, watches for signs of life and starts it again when it is
 * gone. ensureStarted or restart makes the first launch; after that, repeated calls of check count
 * misses, declare the producer down at the third and relaunch with a growing gap. Failed starts,
 * found by launch itself or by the look after the first second, go through startFailed to the same
 * down state. The flags up and downNoticed keep the offline display and the log line to one per
 * outage.
 */
#include "agentlink/SidecarSupervisor.h"
#include "agentlink/ExchangeFolder.h"
#include "base/CommandRunner.h"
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
    // Launches once. Set before the launch, started also tells check to take over the retries if
    // that launch fails.
    if (started || snapshotMode || base::envIsSet ("MIVODAW_SNAPSHOT") || base::envIsSet ("MIVODAW_NO_SIDECAR"))
        return;
    started = true;
    launch();
}

juce::String SidecarSupervisor::startProblem() const
{
    if (! sidecarScript (projectRoot).existsAsFile())
        return "its script is missing";
    if (const auto exe = pythonExe (projectRoot); ! programOnPath (exe))
        return "the interpreter " + exe + " was not found";
    return {};
}

void SidecarSupervisor::launch()
{
    if (base::envIsSet ("MIVODAW_NO_SIDECAR"))
        return;

    // Noted before anything can fail: check uses launchedMs to leave a new child alone, and
    // checkFirstSecond uses launchedAtMs to tell a new crash log from an old one.
    ++launches;
    launchedMs = nowMs();
    launchedAtMs = (juce::int64) (wallSeconds() * 1000.0);
    if (const auto problem = startProblem(); problem.isNotEmpty())
        return startFailed (problem);
    // Its output is not read: the null device, so a chatty producer never
    // blocks on a full pipe.
    if (! process.start (command(), base::ChildProcess::Output::nullDevice) || process.pid() <= 0)
        return startFailed ("it could not be started");
    // The call may come after this object is gone, which the weak pointer shows, or after another
    // launch, which the changed process id shows; both are ignored. Without a timer, an early
    // death is noticed by check instead.
    if (later)
        later (firstSecondMs, [this, weak = std::weak_ptr<bool> (alive), pid = process.pid()]
        {
            if (weak.lock() != nullptr && process.pid() == pid)
                checkFirstSecond();
        });
}

// Looks for a child that died right after its start. The crash log is quoted only if it was
// changed no earlier than 1000 ms before the launch: for a launch at 50000 ms, a log from 48900 ms
// is left out.
void SidecarSupervisor::checkFirstSecond()
{
    if (process.isRunning())
        return;
    // 127 is the usual exit code for a command that could not be found.
    const int code = process.exitCode();
    juce::String reason = code == 127 ? "the interpreter " + pythonExe (projectRoot) + " could not be run"
                                      : "it stopped within a second (exit code " + juce::String (code) + ")";
    // Its own report of this start, when it left one.
    if (const auto log = crashLog(); log.existsAsFile() && log.getLastModificationTime().toMilliseconds() >= launchedAtMs - 1000)
    {
        // A Python traceback ends with the error itself, so the last non-empty line says the most.
        auto lines = juce::StringArray::fromLines (log.loadFileAsString().trim());
        lines.removeEmptyStrings();
        if (! lines.isEmpty())
            reason << ": " << lines[lines.size() - 1].substring (0, crashLineChars);
    }
    startFailed (reason);
}

juce::String SidecarSupervisor::failedStartLine (const juce::String& reason) const
{
    return "[ui] the producer did not start: " + reason + " (" + sidecarScript (projectRoot).getFullPathName()
           + ") - asks wait for it; next try in " + juce::String ((int) (relaunchGap() / 1000)) + " s";
}

// The gap doubles with each failed start after the first: for 2, 3 and 4 failures it is 2, 4 and 8
// times relaunchGapMs, from 5 on 16 times, and never above longestGapMs.
std::uint32_t SidecarSupervisor::relaunchGap() const noexcept
{
    if (failedStarts <= 1)
        return relaunchGapMs;
    return std::min<std::uint32_t> (longestGapMs, relaunchGapMs << std::min (failedStarts - 1, 4));
}

void SidecarSupervisor::startFailed (const juce::String& reason)
{
    // Counted before the line is built, because failedStartLine names the gap that follows from
    // this count. The gap then runs from the failure.
    ++failedStarts;
    lastRestartMs = nowMs();
    if (! downNoticed)
    {
        downNoticed = true; // once per outage, with the reason
        hooks.logLine (failedStartLine (reason));
    }
    markDown();
}

void SidecarSupervisor::markDown()
{
    // A failed start counts as down at once, without three checks. The next check then sees 4
    // misses, so it does not mark the outage a second time.
    misses = std::max (misses, 3);
    if (up)
    {
        up = false;
        if (showOffline)
            showOffline (true);
    }
    if (endRunIfActive && endRunIfActive())
        hooks.logLine ("[ui] the run ended with the producer - Send is yours again");
    if (onDown)
        onDown();
}

// The flag is flipped before the launch because command reads it, and the old child is killed
// first so that two do not run side by side. Clearing failedStarts brings the gap back to its
// shortest.
void SidecarSupervisor::restart (bool flipMock)
{
    if (flipMock)
        mockAgent = ! mockAgent;
    started = true;
    process.kill();
    failedStarts = 0;
    downNoticed = false; // the user's own try: its outcome is said again
    launch();
    hooks.logLine (juce::String ("[ui] agent sidecar restarted") + (mockAgent ? " (mock)" : ""));
}

// One sign is enough: a recently touched "alive" file, a pid file that names a running sidecar, or
// our own child. The first two also find a producer that this object did not start.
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
    // A log with no text in it gives "?".
    const auto last = lines.isEmpty() ? juce::String ("?") : lines[lines.size() - 1].substring (0, crashLineChars);
    return "[ui] your producer lost the room: " + last + "  (full log: agent/ipc/sidecar_crash.log) - restarting";
}

// One call counts at most one miss, so the time until an outage is declared depends on how often
// it is called.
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

    // A child in its first second is neither alive nor gone yet: the check
    // of its first second says which.
    if (process.isRunning() && (std::uint32_t) (nowMs() - launchedMs) < (std::uint32_t) firstSecondMs)
        return;

    // Any sign of life ends the count of misses and the growth of the gap; the next outage starts
    // afresh and is logged again.
    if (signOfLife())
    {
        misses = 0;
        failedStarts = 0;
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

    // From the fourth miss on, only a run that was started in the meantime still has to be ended.
    if (misses == 3 || up)
        markDown();
    else if (endRunIfActive && endRunIfActive())
        hooks.logLine ("[ui] the run ended with the producer - Send is yours again");

    const auto now = nowMs();
    // The unsigned difference stays right when the counter wraps.
    if ((std::uint32_t) (now - lastRestartMs) > relaunchGap())
    {
        lastRestartMs = now;
        // Set before the launch, so a launch that fails right away adds no second line for the
        // same outage.
        if (! downNoticed)
        {
            downNoticed = true;
            hooks.logLine (downNotice());
        }
        launch();
    }
}

// Asks the child to end and gives it up to 1500 ms to do so before the kill.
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
