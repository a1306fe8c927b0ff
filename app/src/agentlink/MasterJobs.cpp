/*
 * Builds the command lines for the master check and the auto-master, runs one as a child process
 * with a time limit, and turns its JSON answer into status texts. MasterJob is started, then
 * polled until it reports done or timedOut; the collected output goes through readMasterAnswer,
 * and the text builders read its result. MasterWorkCopy gives the auto-master a private copy of
 * the song to work on, which has to be removed afterwards.
 */
#include "agentlink/MasterJobs.h"
#include "base/RootWrites.h"
#include "agentlink/ExchangeFolder.h"
#include "agentlink/PrivateFiles.h"
#include "agentlink/ToolJson.h"
#include "agentlink/ToolOutcome.h"

namespace mivodaw
{
juce::String songGenre (const Song& song)
{
    // The loop value may not be an object at all; a song without one, or without a genre, gives an
    // empty text, and withGenre then adds no option.
    return song.loop.getDynamicObject() != nullptr ? song.loop.getProperty ("genre", "").toString() : juce::String();
}

namespace
{
juce::StringArray withGenre (juce::StringArray args, const juce::String& genre)
{
    if (genre.isNotEmpty())
        args.addArray ({ "--genre", genre });
    return args;
}

// A number as its shortest text (-9.8, not -9.800000000000001).
juce::String lufsOf (const juce::var& o)
{
    const auto v = o.getProperty ("lufs", "");
    // Only a double is reformatted; an integer or a text passes through as it is, and a missing
    // value gives an empty text.
    return v.isDouble() ? juce::String ((double) v) : v.toString();
}
} // namespace

juce::StringArray masterCheckArguments (const juce::File& root, const juce::String& songName, const juce::String& genre)
{
    return withGenre ({ pythonExe (root), root.getChildFile ("tools/master_report.py").getFullPathName(), songName }, genre);
}

juce::StringArray autoMasterArguments (const juce::File& root, const juce::File& work, const juce::String& genre)
{
    return withGenre ({ pythonExe (root), root.getChildFile ("tools/auto_master.py").getFullPathName(), work.getFullPathName() }, genre);
}

MasterAnswer readMasterAnswer (const juce::String& output, int exitCode)
{
    MasterAnswer a;
    a.result = parseToolJson (output);
    // No usable object: the reason is derived from the exit code and the output, and the result is
    // cleared so that nobody reads fields from a partial value.
    if (! isJsonObject (a.result) || a.result.isArray())
    {
        a.failure = toolFailureReason (exitCode, output, "python3");
        a.result = juce::var();
        return a;
    }
    // The tool answered, but with its own error. The object stays in `result`, so callers must go
    // by `ok` and not by whether a result is present.
    if (a.result.hasProperty ("error"))
    {
        a.failure = a.result.getProperty ("error", {}).toString();
        return a;
    }
    a.ok = true;
    return a;
}

juce::String masterCheckStatus (const juce::var& r)
{
    const bool pass = (bool) r.getProperty ("pass", false);
    // A failed check with fix_first "low end", lufs -9.8 and target "techno" reads "master check:
    // FIX low end  |  -9.8 LUFS  |  techno".
    return "master check: " + (pass ? juce::String ("PASS") : "FIX " + r.getProperty ("fix_first", "").toString()) + "  |  "
           + lufsOf (r.getProperty ("metrics", {})) + " LUFS  |  " + r.getProperty ("target", "").toString();
}

juce::String masterCheckLine (const juce::var& r)
{
    const bool pass = (bool) r.getProperty ("pass", false);
    // Two decimals always, so a score of 0.9 is written as 0.90.
    return "[ui] master check " + juce::String (pass ? "PASS" : "FIX") + " score "
           + juce::String ((double) r.getProperty ("score", 0.0), 2) + " (" + r.getProperty ("target", "").toString() + ")";
}

juce::String autoMasterStatus (const juce::var& a)
{
    const bool pass = (bool) a.getProperty ("pass", false);
    return "auto-master: " + juce::String (pass ? "PASS" : "source problems remain") + " in "
           + juce::String ((int) a.getProperty ("iterations", 0)) + " passes  |  " + lufsOf (a.getProperty ("before", {})) + " -> "
           + lufsOf (a.getProperty ("after", {})) + " LUFS  |  " + a.getProperty ("target", "").toString();
}

juce::String masterCheckStartStatus (const juce::String& genre)
{
    return "master check: rendering + measuring" + (genre.isNotEmpty() ? " vs " + genre : juce::String()) + "...";
}

juce::String autoMasterStartStatus (const juce::String& genre)
{
    return "auto-master: converging" + (genre.isNotEmpty() ? " vs " + genre : juce::String())
           + " (renders + measures, up to 8 passes)...";
}

//==============================================================================
MasterJob::~MasterJob() { stop(); }

bool MasterJob::start (const juce::StringArray& arguments, juce::uint32 now)
{
    // Ends an earlier run first, so one job object never has two processes. If the new process
    // does not start, pending stays false and poll answers idle.
    stop();
    if (! process.start (arguments))
        return false;
    drain.attach (process);
    pending = true;
    startedMs = now;
    return true;
}

// `output` is filled only when the answer is done. Both done and timedOut clear `pending`, so each
// is reported once and the next poll is idle.
MasterJob::Poll MasterJob::poll (juce::uint32 now, juce::String& output)
{
    if (! pending)
        return Poll::idle;
    if (process.isRunning())
    {
        if (now - startedMs < limitMs)
            return Poll::running;
        process.kill();
        // The text of a killed run is taken from the drain and thrown away, since a partial answer
        // is of no use.
        drain.takeText (2000);
        pending = false;
        return Poll::timedOut;
    }
    pending = false;
    output = drain.takeText (2000);
    // Whatever the drain had not read yet follows its text, so that a JSON answer at the very end
    // is not cut off.
    output += process.readAll (500);
    return Poll::done;
}

void MasterJob::stop()
{
    // The process is killed before the drain is released: once the child is gone, its end of the
    // pipe closes and it writes no more.
    process.kill();
    drain.release (2000);
    pending = false;
}

//==============================================================================
MasterWorkCopy MasterWorkCopy::stage (const juce::File& cacheRoot, const juce::File& songFile, const juce::String& songName)
{
    // Failure shows as an empty `copy`. If only the copying failed, `folder` is already set, so
    // remove is needed in that case too.
    MasterWorkCopy w;
    if (! makePrivateFolder (cacheRoot).wasOk())
        return w;
    w.folder = cacheRoot.getChildFile (unpredictableName ("am_", ""));
    // A new folder of a name no one could guess: it cannot have been planted.
    if (w.folder.exists() || ! makePrivateFolder (w.folder).wasOk())
    {
        w.folder = juce::File();
        return w;
    }
    const auto copy = w.folder.getChildFile ("mivodaw_am_" + songName + ".json");
    if (base::copyInRoot (songFile, copy))
        w.copy = copy;
    return w;
}

void MasterWorkCopy::remove()
{
    if (copy != juce::File())
    {
        copy.deleteFile();
        // The audio file that shares the copy's base name goes with it: mivodaw_am_x.json takes
        // mivodaw_am_x.wav along.
        copy.withFileExtension (".wav").deleteFile();
    }
    if (folder != juce::File())
        folder.deleteRecursively (false);
    *this = {};
}
} // namespace mivodaw
