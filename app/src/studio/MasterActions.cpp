// The master check and the auto-master from the master rack: started on the
// saved song, polled by the pulse, the outcome shown and (auto-master) put
// into the song as one undo step.
#include "studio/WindowActions.h"
#include "agentlink/AgentVerbs.h"
#include "studio/MasterApply.h"
#include "agentlink/ToolOutcome.h"

namespace mivodaw::studio
{
namespace
{
// Hands the view both pending flags together, so a change in either job redraws the pair; a view
// that bound no hook is skipped.
void showRunning (const WindowActions::MasterView& view, const MasterJobs& jobs)
{
    if (view.running)
        view.running (jobs.check.pending, jobs.autoMaster.pending);
}
} // namespace

void WindowActions::refuseTool (const juce::String& reason)
{
    studio.logLine ("ERROR: " + reason);
    status (reason);
}

// Starts the check and returns at once; pollMasterCheck collects the outcome. A press while a
// check is pending, or with no song name, does nothing and says nothing.
void WindowActions::masterCheckButtonAction()
{
    traced ("masterCheckButtonAction");
    auto& jobs = studio.agent.tools.master;
    auto& session = studio.songSession;
    if (jobs.check.pending || session.songName.isEmpty())
        return;
    // The save has to come first: the arguments carry the song's name and not its content, so
    // edits held only in memory would not be checked.
    session.saveSongAndJournal();
    const auto genre = songGenre (session.song);
    const auto args = masterCheckArguments (studio.paths.root, session.songName, genre);
    // One text serves as test and message: empty means nothing is missing and the run goes on.
    if (const auto missing = missingToolReason (args); missing.isNotEmpty())
        return refuseTool ("master check " + missing);
    if (! jobs.check.start (args, studio.nowMs()))
        return status ("master check could not start");
    showRunning (masterView, jobs);
    status (masterCheckStartStatus (genre));
}

void WindowActions::autoMasterButtonAction()
{
    traced ("autoMasterButtonAction");
    auto& jobs = studio.agent.tools.master;
    auto& session = studio.songSession;
    // Either pending job blocks an auto-master, while the check button looks at its own job alone.
    if (jobs.autoMaster.pending || jobs.check.pending || session.songName.isEmpty())
        return;
    session.saveSongAndJournal();
    jobs.work.remove(); // a copy left by a run that could not start
    // Staged after the save, so the copy holds the latest edits, and the tool is pointed at this
    // copy instead of the song's own file.
    jobs.work = MasterWorkCopy::stage (masterCacheFolder, session.songFile, session.songName);
    // A default File marks a staging that failed; remove() still runs, to clear whatever the
    // attempt left behind.
    if (jobs.work.copy == juce::File())
    {
        jobs.work.remove();
        return status ("auto-master: could not stage a working copy");
    }
    const auto genre = songGenre (session.song);
    const auto args = autoMasterArguments (studio.paths.root, jobs.work.copy, genre);
    if (const auto missing = missingToolReason (args); missing.isNotEmpty())
    {
        jobs.work.remove();
        return refuseTool ("auto-master " + missing);
    }
    if (! jobs.autoMaster.start (args, studio.nowMs()))
        return status ("auto-master could not start");
    showRunning (masterView, jobs);
    status (autoMasterStartStatus (genre));
}

void WindowActions::pollMasterCheck (juce::uint32 now)
{
    auto& jobs = studio.agent.tools.master;
    juce::String output;
    const auto polled = jobs.check.poll (now, output);
    // Most pulses end here. Any other result means the run is over, and the code below reports it.
    if (polled == MasterJob::Poll::idle || polled == MasterJob::Poll::running)
        return;
    showRunning (masterView, jobs);
    // A timeout becomes a failed answer without looking at the output or exit code, so both kinds
    // of failure share the branch below.
    const auto answer = polled == MasterJob::Poll::timedOut ? MasterAnswer { false, {}, "timed out" }
                                                            : readMasterAnswer (output, jobs.check.process.exitCode());
    if (! answer.ok)
    {
        auto& hooks = studio.songSession.hooks;
        // The notice hook may be unset; the transcript line is written either way and carries the
        // reason the notice points to.
        if (hooks.notify)
            hooks.notify (2, "master check failed - see activity");
        studio.logLine ("[ui] master check: " + answer.failure);
        return;
    }
    if (masterView.report)
        masterView.report (answer.result);
    status (masterCheckStatus (answer.result));
    studio.logLine (masterCheckLine (answer.result));
}

void WindowActions::pollAutoMaster (juce::uint32 now)
{
    auto& jobs = studio.agent.tools.master;
    juce::String output;
    const auto polled = jobs.autoMaster.poll (now, output);
    if (polled == MasterJob::Poll::idle || polled == MasterJob::Poll::running)
        return;
    showRunning (masterView, jobs);
    // Removed before the answer is judged, so success, failure and timeout all drop the copy. The
    // answer is read from the output and exit code, not from the copy.
    jobs.work.remove();
    const auto answer = polled == MasterJob::Poll::timedOut ? MasterAnswer { false, {}, "timed out" }
                                                            : readMasterAnswer (output, jobs.autoMaster.process.exitCode());
    if (! answer.ok)
    {
        auto& hooks = studio.songSession.hooks;
        if (hooks.notify)
            hooks.notify (2, "auto-master failed - see activity");
        studio.logLine ("[ui] auto-master: " + answer.failure);
        return;
    }
    const auto applied = applyAutoMaster (studio.songSession, answer.result);
    // When the edit was not let in, the song is unchanged, so no report, status or move lines may
    // follow.
    if (! applied.applied)
        return studio.logLine (juce::String ("[ui] auto-master not applied: ") + AgentVerbs::pendingTakeText);
    // The report sits under a key of its own here, whereas the check hands over its whole result.
    if (masterView.report)
        masterView.report (answer.result.getProperty ("report", {}));
    status (autoMasterStatus (answer.result));
    if (applied.correction.isNotEmpty())
        studio.logLine (applied.correction);
    // getArray() gives null when "moves" is absent or not an array, and then no move lines are
    // written.
    if (const auto* moves = answer.result.getProperty ("moves", {}).getArray())
        for (const auto& m : *moves)
            studio.logLine ("[master] " + m.toString());
    // The verdict is only text: the chain is already in the song, passing or not. An answer
    // without "pass" reads as NOT PASSING.
    studio.logLine ("[ui] auto-master " + juce::String ((bool) answer.result.getProperty ("pass", false) ? "PASS" : "NOT PASSING")
                    + " - chain applied; undo restores");
}
} // namespace mivodaw::studio
