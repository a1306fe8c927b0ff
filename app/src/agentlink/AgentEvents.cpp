#include "agentlink/AgentEvents.h"
#include "agentlink/SongFiles.h"
#include "agentlink/ToolJson.h"
#include "base/Json.h"
#include <cmath>
#include <cstdio>
#include <exception>

namespace mivodaw
{
juce::String runReceiptText (double durationSeconds, int actions)
{
    if (! (durationSeconds > 0.5))
        return {};

    const auto s = (juce::int64) durationSeconds;
    juce::String text ("run receipt: ");
    if (s >= 60)
        text << (s / 60) << "m ";
    text << (s % 60) << "s - " << actions << " action";
    if (actions != 1)
        text << "s";
    return text;
}

juce::String progressStatusText (double pct, const juce::String& text)
{
    const int n = juce::jlimit (0, 10, (int) std::round (pct / 10.0));
    juce::String bar;
    for (int i = 0; i < 10; ++i)
        bar << juce::String (juce::CharPointer_UTF8 (i < n ? "\xe2\x96\xb0" : "\xe2\x96\xb1"));

    char number[32];
    std::snprintf (number, sizeof (number), "%.6g", pct);
    return bar + " " + juce::String (number) + "%  " + text;
}

juce::String eventText (const juce::var& event, const char* key)
{
    const auto& v = event[key];
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return (bool) v ? "1" : "0";
    if (v.isInt() || v.isInt64())
        return juce::String ((juce::int64) v);
    if (v.isDouble())
        return juce::String ((double) v);
    return {};
}

AgentEvents::AgentEvents (AgentHooks& h)
    : nowMs ([] { return juce::Time::getMillisecondCounter(); }), hooks (h)
{
}

int AgentEvents::poll()
{
    auto batch = tail.read();
    if (batch.refusedLineBytes >= 0)
        hooks.logLine ("[ui] refused an agent event of " + juce::String (batch.refusedLineBytes)
                       + " bytes (over 1 MiB)");

    // Only the batch's last preview is applied; the earlier ones are stale.
    int lastPreview = -1;
    for (int i = (int) batch.lines.size(); --i >= 0;)
        if (batch.lines[(size_t) i].find ("\"proposal_progress\"") != std::string::npos)
        {
            lastPreview = i;
            break;
        }

    notJsonThisCall = 0;
    for (size_t i = 0; i < batch.lines.size(); ++i)
        handleLine (batch.lines[i], (int) i == lastPreview);

    if (notJsonThisCall > 0)
        std::fprintf (stderr, "[ui] %d agent event line(s) were not JSON - ignored\n", notJsonThisCall);
    return (int) batch.lines.size();
}

void AgentEvents::handleLine (const std::string& line, bool applyPreview)
{
    const auto first = line.find_first_not_of (" \t\r\n");
    if (first == std::string::npos)
        return;

    try
    {
        juce::Result result = juce::Result::ok();
        const auto event = base::parseJson (line.data() + first, line.size() - first,
                                            toolJsonLimits ((std::size_t) EventTail::maxLineBytes), result);
        if (result.failed() || ! isJsonObject (event))
            ++notJsonThisCall;

        const auto& id = event["id"];
        const int runOf = (id.isInt() || id.isInt64() || id.isDouble()) ? (int) id : -1;
        const auto song = eventText (event, "song");
        if (runOf >= 0 && runOf != runId)
        {
            runId = runOf;
            runStartMs = nowMs();
            if (song.isEmpty() || song == songName)
                resetReadouts(); // a new run of this song (a verb's too) brings another take
        }

        const auto kind = eventText (event, "kind");
        if (kind.isEmpty() || (kind == "proposal_progress" && ! applyPreview))
            return;

        if (passesGate (kind, song, event))
            dispatch (kind, event);
    }
    catch (const std::exception& e)
    {
        hooks.logLine ("[ui] event dropped: " + juce::String (e.what()));
    }
    catch (...)
    {
        hooks.logLine ("[ui] event dropped (unknown exception)");
    }
}

bool AgentEvents::passesGate (const juce::String& kind, const juce::String& song, const juce::var& event)
{
    const bool terminal = kind == "accepted" || kind == "rejected" || kind == "done" || kind == "error";
    const bool foreign = song.isNotEmpty() && song != songName;

    if (terminal)
    {
        if (foreign)
        {
            const auto key = song + "|" + kind;
            if (key != lastForeignNotice)
            {
                lastForeignNotice = key;
                hooks.logLine ("[ui] (" + song + ") " + kind + " in another project - ignored");
            }
            return false;
        }
        if (song.isEmpty() && ! event.hasProperty ("t"))
        {
            hooks.logLine ("[ui] dropped an injected '" + kind + "' event (not from this daemon)");
            return false;
        }
        return true;
    }

    return ! foreign || kind == "proposal" || kind == "proposal_progress";
}

void AgentEvents::dispatch (const juce::String& kind, const juce::var& event)
{
    if (dispatchNarration (kind, event))
        return;
    if (kind == "verb_report")
        hooks.logLine ("[" + eventText (event, "verb") + "] " + eventText (event, "text"));
    else if (kind == "progress")
    {
        const auto& pct = event["pct"];
        hooks.showStatus (progressStatusText (pct.isVoid() ? 0.0 : (double) pct, eventText (event, "text")));
    }
    else if (kind == "proposal_progress")
        handlePreview (event);
    else if (kind == "proposal")
        handleProposal (event);
    else if (kind == "accepted")
        hooks.takeMerged();
    else if (kind == "rejected")
        hooks.logLine ("[ui] take passed - tell the producer what was wrong in your next ask");
    else if (kind == "done")
        handleDone (event);
    else if (kind == "error")
        handleError (event);
    else
        hooks.otherEvent (kind, event);
}

void AgentEvents::handlePreview (const juce::var& event)
{
    auto name = eventText (event, "ghost");
    if (name.isEmpty())
        name = eventText (event, "proposal");

    if (name.contains ("/") || name.contains ("\\") || name.contains (".."))
    {
        hooks.logLine ("[ui] refused a take preview named '" + name.substring (0, 80) + "' (outside the songs folder)");
        return;
    }

    if (! isOwnPreviewName (name, songName))
    {
        if (name != lastForeignNotice)
        {
            lastForeignNotice = name;
            hooks.logLine ("[ui] the agent is streaming a take for '" + previewSongLabel (name)
                           + "' - open that song to watch it");
        }
        return;
    }

    if (const auto file = songFileFor (projectRoot, name); file.existsAsFile())
    {
        hooks.showTakePreview (file);
        readouts.ears.stale = true; // measured on an earlier state of the take
    }
}

void AgentEvents::handleProposal (const juce::var& event)
{
    const auto name = eventText (event, "proposal");
    if (name.contains ("/") || name.contains ("\\") || name.contains (".."))
    {
        hooks.logLine ("[ui] refused a take named '" + name.substring (0, 80) + "' (outside the songs folder)");
        return;
    }

    if (name.isNotEmpty() && name != "_prop_" + songName)
    {
        hooks.logLine ("[ui] a take landed for '" + previewSongLabel (name) + "' - open that song to review it");
        return;
    }

    // The stand says whether the take landed (a file that does not read
    // leaves no take on it).
    hooks.loadTake (songFileFor (projectRoot, "_prop_" + songName), event["surgical"]);
}

void AgentEvents::resetReadouts()
{
    readouts = {};
    hooks.reviewReadoutsChanged();
}

void AgentEvents::handleDone (const juce::var& event)
{
    if (onDone)
        onDone();

    if (const auto& stats = event["stats"]; isJsonObject (stats))
    {
        const auto& d = stats["duration_s"];
        const auto& a = stats["actions"];
        const auto receipt = runReceiptText (d.isVoid() ? 0.0 : (double) d, a.isVoid() ? 0 : (int) a);
        if (receipt.isNotEmpty())
            hooks.addChatEntry (4, receipt, {});
    }

    if (! takePending)
        hooks.runEnded();
}

void AgentEvents::handleError (const juce::var& event)
{
    const auto text = eventText (event, "text");
    hooks.logLine ("ERROR: " + text);
    hooks.showStatus ("agent error - see activity");
    hooks.addChatEntry (5, text.isEmpty() ? juce::String ("?") : text,
                        lastAsk.isNotEmpty() ? juce::StringArray { "retryable" } : juce::StringArray {});

    if (keepInFlight)
    {
        keepInFlight = false;
        hooks.releaseKeep();
    }
}
} // namespace mivodaw
