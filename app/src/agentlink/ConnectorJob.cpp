#include "agentlink/ConnectorJob.h"

namespace mivodaw
{
const char* ConnectorRunner::busyText = "a connector job is already running - wait for it";
const char* ConnectorRunner::oomText =
    "process died mid-separation with no error text - almost always the system OOM killer (box under heavy load). "
    "Retry when the machine is quieter; the import auto-falls back to CPU on GPU pressure.";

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

bool ConnectorRunner::start (const juce::StringArray& args, const juce::String& title, const juce::File& expectedSong,
                             const juce::File& revealAfter, bool reloadPluginsAfter)
{
    if (job.running)
    {
        say (busyText);
        return false;
    }

    drain.stopThread (2000); // nothing reads the slot while it is reused
    if (! process.start (args, base::ChildProcess::Output::pipe))
    {
        if (hooks.notify)
            hooks.notify (2, "failed to start: " + title);
        return false;
    }
    drain.attach (process);

    job.running = true;
    job.watching = true;
    job.title = title;
    job.stage = "STARTING";
    job.progress = -1.0f;
    job.detail.clear();
    job.startedMs = nowMs();
    job.startedAt = wallSeconds();
    job.expectedSong = expectedSong;
    job.revealAfter = revealAfter;
    job.reloadPluginsAfter = reloadPluginsAfter;

    if (hooks.logLine)
        hooks.logLine ("[connector] " + title + " ...");
    say (title + " ...");
    return true;
}

juce::String ConnectorRunner::outputTail (int maxChars) const
{
    const juce::ScopedLock sl (drain.lock);
    return drain.text.length() > maxChars ? drain.text.substring (drain.text.length() - maxChars) : drain.text;
}

void ConnectorRunner::poll()
{
    if (! job.running || ! job.watching || process.isRunning())
        return;
    finish();
}

juce::String ConnectorRunner::lastLineOf (const juce::String& output)
{
    return output.fromLastOccurrenceOf ("\n", false, false).trim().substring (0, lastLineChars);
}

juce::String ConnectorRunner::errorTextOf (const juce::String& output)
{
    static const char* words[] = { "error", "killed", "out of memory", "traceback", "no such file" };
    juce::StringArray pieces;
    for (auto& line : juce::StringArray::fromLines (output))
    {
        for (auto* w : words)
            if (line.containsIgnoreCase (w))
            {
                pieces.add (line.trim().substring (0, errorPieceChars));
                break;
            }
    }

    auto text = pieces.joinIntoString (" | ");
    if (text.isEmpty() && output.contains ("%|"))
        text = oomText;
    return text;
}

juce::String ConnectorRunner::noSongLine (const juce::String& title, const juce::String& output)
{
    const auto errorText = errorTextOf (output);
    const auto last = lastLineOf (output);
    const auto suffix = errorText.isNotEmpty() ? " - " + errorText : last.isNotEmpty() ? " (" + last + ")" : juce::String();
    return "ERROR: " + title + " produced no song" + suffix;
}

juce::String ConnectorRunner::doneLine (const juce::String& title, const juce::String& output)
{
    const auto last = lastLineOf (output);
    return "[connector] " + title + " done" + (last.isNotEmpty() ? " - " + last : juce::String());
}

void ConnectorRunner::finish()
{
    job.running = false;
    job.watching = false;
    job.stage.clear();
    job.detail.clear();
    job.progress = -1.0f;

    auto output = drain.takeText (4000);
    {
        const juce::ScopedLock sl (drain.lock);
        drain.process = nullptr;
    }
    output += process.readAll (1000); // what the drain had not read yet
    output = output.trim();

    auto log = [this] (const juce::String& line) { if (hooks.logLine) hooks.logLine (line); };

    if (job.expectedSong != juce::File())
    {
        if (job.expectedSong.existsAsFile())
        {
            log ("[connector] " + job.title + " -> " + job.expectedSong.getFileNameWithoutExtension());
            if (hooks.rescanSongs)
                hooks.rescanSongs();
            const bool join = job.joinIntoSong && hooks.openSongHasTracks && hooks.openSongHasTracks();
            if (join && hooks.joinSong)
                hooks.joinSong (job.expectedSong);
            else if (! join && hooks.openSong)
                hooks.openSong (job.expectedSong);
            job.joinIntoSong = false;
            if (hooks.importReport)
                hooks.importReport (output);
        }
        else
        {
            log (noSongLine (job.title, output));
        }
    }
    else
    {
        log (doneLine (job.title, output));
        if (job.revealAfter != juce::File() && job.revealAfter.existsAsFile() && hooks.reveal)
            hooks.reveal (job.revealAfter);
    }

    job.expectedSong = juce::File();
    job.revealAfter = juce::File();
    job.joinIntoSong = false;

    // A rescan: the engine's known plug-ins and the browser's lists read
    // again, and the status line says so in place of the plain end.
    const bool reload = job.reloadPluginsAfter;
    job.reloadPluginsAfter = false;
    if (reload && hooks.reloadPlugins)
    {
        hooks.reloadPlugins();
        say ("plugin list reloaded");
    }
    else
        say ("connector done");
}
} // namespace mivodaw
