/*
 * Runs one external tool at a time and reports how it ended through optional hooks. start refuses
 * or launches a request and records it in the job; poll notices that the process has stopped and
 * hands over to finish, which collects the output, judges success and clears the job. Success is
 * not the exit code alone: an expected song must exist, and a promised file must be newer than
 * before the start. The scratch copy belongs to the runner once a request is passed in, and is
 * deleted on refusal, failed start or finish.
 */
#include "agentlink/ConnectorJob.h"
#include "agentlink/ToolOutcome.h"

namespace mivodaw
{
const char* ConnectorRunner::busyText = "a connector job is already running - wait for it";
const char* ConnectorRunner::oomText =
    "process died mid-separation with no error text - almost always the system OOM killer (box under heavy load). "
    "Retry when the machine is quieter; the import auto-falls back to CPU on GPU pressure.";

namespace
{
// A job's scratch copy: a file, or a folder with its contents.
void dropScratch (const juce::File& scratch)
{
    // A default File means no scratch was given and is left alone.
    if (scratch.isDirectory())
        scratch.deleteRecursively();
    else if (scratch != juce::File())
        scratch.deleteFile();
}
} // namespace

juce::String noticeStatusText (int level, const juce::String& text)
{
    return level == 1 ? "! " + text : text;
}

ConnectorRunner::ConnectorRunner (base::ChildProcess& p, PipeDrain& d)
    : nowMs ([] { return juce::Time::getMillisecondCounter(); }),
      wallSeconds ([] { return (double) juce::Time::currentTimeMillis() / 1000.0; }),
      process (p),
      drain (d)
{
}

void ConnectorRunner::say (const juce::String& status)
{
    if (hooks.showStatus)
        hooks.showStatus (status);
}

void ConnectorRunner::fail (const juce::String& line)
{
    if (hooks.logLine)
        hooks.logLine (line);
    // The log keeps the whole line while the status drops the seven-character prefix: "ERROR:
    // import failed" shows as "import failed".
    say (line.startsWith ("ERROR: ") ? line.substring (7) : line);
}

bool ConnectorRunner::start (const juce::StringArray& args, const juce::String& title, const juce::File& expectedSong,
                             const juce::File& revealAfter, bool reloadPluginsAfter)
{
    JobRequest request;
    request.args = args;
    request.title = title;
    request.expectedSong = expectedSong;
    request.revealAfter = revealAfter;
    // The file to reveal is also the promised output, so a job started this way succeeds only if
    // it writes that file anew.
    request.promised = revealAfter;
    request.reloadPluginsAfter = reloadPluginsAfter;
    return start (request);
}

bool ConnectorRunner::start (const JobRequest& request)
{
    // Checked before anything else is touched, so a refused request leaves the running job, its
    // process and its drain as they were.
    if (job.running)
    {
        say (busyText);
        dropScratch (request.scratch);
        return false;
    }

    const auto what = request.what.isNotEmpty() ? request.what : request.title;
    if (const auto missing = missingToolReason (request.args); missing.isNotEmpty())
    {
        fail ("ERROR: " + what + " " + missing);
        dropScratch (request.scratch);
        return false;
    }

    // Taken before the start: whatever the job writes from now on is newer.
    const auto stampBefore = request.promised != juce::File() ? outputStamp (request.promised) : 0;

    drain.stopThread (2000); // nothing reads the slot while it is reused
    if (! process.start (request.args, base::ChildProcess::Output::pipe))
    {
        if (hooks.notify)
            hooks.notify (2, "failed to start: " + request.title);
        dropScratch (request.scratch);
        return false;
    }
    drain.attach (process);

    // The job is filled in only after the process has started; the earlier returns leave its
    // fields unchanged.
    job.running = true;
    job.watching = true;
    job.title = request.title;
    job.what = what;
    job.program = request.args[0];
    job.stage = "STARTING";
    // Negative stands for no known progress; finish sets the same value.
    job.progress = -1.0f;
    job.detail.clear();
    job.startedMs = nowMs();
    job.startedAt = wallSeconds();
    job.expectedSong = request.expectedSong;
    job.revealAfter = request.revealAfter;
    job.promised = request.promised;
    job.promisedStamp = stampBefore;
    job.scratch = request.scratch;
    job.reloadPluginsAfter = request.reloadPluginsAfter;

    if (hooks.logLine)
        hooks.logLine ("[connector] " + request.title + " ...");
    say (request.title + " ...");
    return true;
}

juce::String ConnectorRunner::outputTail (int maxChars) const
{
    // The drain appends from its own thread, so the length and the text are read under one lock.
    const juce::ScopedLock sl (drain.lock);
    return drain.text.length() > maxChars ? drain.text.substring (drain.text.length() - maxChars) : drain.text;
}

void ConnectorRunner::poll()
{
    if (! job.running || ! job.watching || process.isRunning())
        return;
    finish();
}

juce::String ConnectorRunner::lastLineOf (const juce::String& output) { return base::toolLastLine (output, lastLineChars); }

juce::String ConnectorRunner::errorTextOf (const juce::String& output)
{
    auto text = base::toolErrorLines (output, errorPieceChars);
    // Progress-bar output contains "%|", as in "43%|###". When such output holds no recognised
    // error lines, the tool is taken to have been killed partway, and the memory explanation is
    // used.
    if (text.isEmpty() && output.contains ("%|"))
        text = oomText;
    return text;
}

juce::String ConnectorRunner::noSongLine (const juce::String& title, const juce::String& output)
{
    const auto errorText = errorTextOf (output);
    const auto last = lastLineOf (output);
    // Error text wins over the last line, and with neither the sentence ends after "produced no
    // song".
    const auto suffix = errorText.isNotEmpty() ? " - " + errorText : last.isNotEmpty() ? " (" + last + ")" : juce::String();
    return "ERROR: " + title + " produced no song" + suffix;
}

juce::String ConnectorRunner::doneLine (const juce::String& title, const juce::String& output)
{
    const auto last = lastLineOf (output);
    return "[connector] " + title + " done" + (last.isNotEmpty() ? " - " + last : juce::String());
}

juce::String ConnectorRunner::failedLine (const juce::String& title, int exitCode, const juce::String& output,
                                         const juce::String& program, const juce::File& promised)
{
    // A non-zero exit explains itself through the tool's failure reason. Exit 0 gets here when the
    // promised file was not renewed, so the message names that file instead.
    if (exitCode != 0)
        return "ERROR: " + title + " failed (exit " + juce::String (exitCode) + ") - " + toolFailureReason (exitCode, output, program);
    const auto last = lastLineOf (output);
    return "ERROR: " + title + " ended without writing " + promised.getFileName() + (last.isNotEmpty() ? " (" + last + ")" : juce::String());
}

void ConnectorRunner::finish()
{
    job.running = false;
    job.watching = false;
    job.stage.clear();
    job.detail.clear();
    job.progress = -1.0f;

    // The drained text comes first and the rest of the pipe is appended after it, which keeps the
    // output in order. The drain lets go of the process in between, so the two do not read it at
    // once.
    auto output = drain.takeText (4000);
    {
        const juce::ScopedLock sl (drain.lock);
        drain.process = nullptr;
    }
    output += process.readAll (1000); // what the drain had not read yet
    output = output.trim();

    const int exitCode = process.exitCode();
    dropScratch (job.scratch);

    auto log = [this] (const juce::String& line) { if (hooks.logLine) hooks.logLine (line); };
    bool worked = false;

    if (job.expectedSong != juce::File())
    {
        // Both conditions are needed: a song file may be there although the tool failed, and exit
        // 0 may leave no song. The branches below report these cases separately.
        if (job.expectedSong.existsAsFile() && exitCode == 0)
        {
            worked = true;
            log ("[connector] " + job.title + " -> " + job.expectedSong.getFileNameWithoutExtension());
            if (hooks.rescanSongs)
                hooks.rescanSongs();
            // Joining needs the job's flag and an open song that has tracks; with an empty song
            // open, the result is opened as usual.
            const bool join = job.joinIntoSong && hooks.openSongHasTracks && hooks.openSongHasTracks();
            if (join && hooks.joinSong)
                hooks.joinSong (job.expectedSong);
            else if (! join && hooks.openSong)
                hooks.openSong (job.expectedSong);
            job.joinIntoSong = false;
            if (hooks.importReport)
                hooks.importReport (output);
        }
        else if (! job.expectedSong.existsAsFile())
        {
            fail (noSongLine (job.title, output));
        }
        else
        {
            // A song left by a tool that failed may be half written: it is not opened.
            fail (failedLine (job.title, exitCode, output, job.program, {}) + " - " + job.expectedSong.getFileName()
                  + " was not opened");
        }
    }
    else
    {
        // The comparison is strict, so a file left from an earlier run does not count: a stamp of
        // 5000 before and after is a failure, 5001 after is a success. Without a promised file the
        // exit code decides alone.
        worked = exitCode == 0 && (job.promised == juce::File() || outputStamp (job.promised) > job.promisedStamp);
        if (worked)
        {
            log (doneLine (job.title, output));
            if (job.revealAfter != juce::File() && job.revealAfter.existsAsFile() && hooks.reveal)
                hooks.reveal (job.revealAfter);
        }
        else
        {
            fail (failedLine (job.title, exitCode, output, job.program, job.promised));
        }
    }

    job.expectedSong = juce::File();
    job.revealAfter = juce::File();
    job.promised = juce::File();
    job.scratch = juce::File();
    // start does not set this flag, so it is cleared here after failures too; otherwise one job's
    // wish to join would carry over to the next.
    job.joinIntoSong = false;
    // A rescan that worked: the engine's known plug-ins and the browser's
    // lists read again, and the status line says so in place of the plain
    // end. A scan that failed left the list as it was: nothing to reload.
    const bool reload = job.reloadPluginsAfter && worked;
    job.reloadPluginsAfter = false;
    // A failed job takes neither branch, so the error that fail put on the status line stays
    // visible.
    if (reload && hooks.reloadPlugins)
    {
        hooks.reloadPlugins();
        say ("plugin list reloaded");
    }
    else if (worked)
        say ("connector done");
}
} // namespace mivodaw
