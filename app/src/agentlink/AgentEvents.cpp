/*
 * Reads the producer's event lines in batches and turns the accepted ones into calls on the hooks.
 * On each poll a line passes from readBatch through handleLine, passesGate and obeysVerdict to
 * dispatch, which picks the handler. The sent requests and the keepInFlight flag tie incoming
 * verdicts to what this window asked for, so an unasked verdict changes nothing. Refusals are
 * logged once and then counted, and a run that falls silent after a verb's report is ended by the
 * clock.
 */
#include "agentlink/AgentEvents.h"
#include "agentlink/SongFiles.h"
#include "agentlink/ToolJson.h"
#include "base/Json.h"
#include "base/OutsideValues.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

namespace mivodaw
{
juce::String runReceiptText (double durationSeconds, int actions)
{
    // Written as a negation so that NaN also gives no receipt; exactly 0.5 gives none either.
    if (! (durationSeconds > 0.5))
        return {};

    // A duration of 125 with 3 actions reads "run receipt: 2m 5s - 3 actions"; below 60 seconds
    // the minutes are left out.
    const auto s = base::saturatedInt64 (durationSeconds);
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
    // One block stands for ten percent, rounded: 47 gives 4.7 and so 5 filled blocks. NaN is
    // caught and the value clamped before the cast, because converting NaN or an out-of-range
    // double to int is undefined.
    const int n = std::isnan (pct) ? 0 : (int) std::clamp (std::round (pct / 10.0), 0.0, 10.0);
    juce::String bar;
    for (int i = 0; i < 10; ++i)
        bar << juce::String (juce::CharPointer_UTF8 (i < n ? "\xe2\x96\xb0" : "\xe2\x96\xb1"));

    // Only the bar is clamped, the number is shown as sent: 250 gives a full bar and "250%". %.6g
    // drops trailing zeros, so 47.0 prints as 47.
    char number[32];
    std::snprintf (number, sizeof (number), "%.6g", pct);
    return bar + " " + juce::String (number) + "%  " + text;
}

// Gives a scalar property as text. A missing key, null, an array or an object gives an empty
// string, which the callers treat as absent.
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

// Two clocks: nowMs is a 32-bit millisecond counter that wraps after about 49 days and times runs
// and silences, while budgetClockMs has fractions of a millisecond and limits the work of one
// poll.
AgentEvents::AgentEvents (AgentHooks& h)
    : nowMs ([] { return juce::Time::getMillisecondCounter(); }),
      budgetClockMs ([] { return juce::Time::getMillisecondCounterHiRes(); }),
      hooks (h)
{
}

void AgentEvents::log (const juce::String& line) { hooks.logLine (base::oneLine (line, base::outsideLineChars)); }

void AgentEvents::status (const juce::String& text) { hooks.showStatus (base::oneLine (text, base::outsideLineChars)); }

void AgentEvents::chat (int role, const juce::String& text, const juce::StringArray& fields)
{
    juce::StringArray cut;
    cut.ensureStorageAllocated (fields.size());
    for (const auto& f : fields)
        cut.add (base::oneLine (f, base::outsideLineChars));
    hooks.addChatEntry (role, base::outsideBody (text, base::outsideEntryChars), cut);
}

// The first refusal under a key is logged at once; later ones only raise its count until
// settleRefusals closes the entry. The key groups by cause, so the line kept is that of the first
// case.
void AgentEvents::refuse (const juce::String& key, const juce::String& line)
{
    auto& r = refusals[key];
    if (r.line.isEmpty())
    {
        r.line = base::oneLine (line, base::outsideLineChars);
        hooks.logLine (r.line);
    }
    else
        ++r.repeats;
    r.seen = true;
}

// Runs once per poll. An entry hit since the last call stays and loses its mark; one without a new
// hit is closed and its count logged. Three equal refusals in one poll give one line at once and,
// after a poll without another, "- 2 more like it".
void AgentEvents::settleRefusals()
{
    for (auto it = refusals.begin(); it != refusals.end();)
    {
        if (it->second.seen)
        {
            it->second.seen = false;
            ++it;
            continue;
        }
        if (it->second.repeats > 0)
            hooks.logLine (it->second.line + " - " + juce::String (it->second.repeats) + " more like it");
        it = refusals.erase (it);
    }
}

void AgentEvents::requestSent (int id, const juce::String& type)
{
    if (type == "accept")
        keepInFlight = true; // the producer's "accepted" answers this KEEP
    sent.push_back ({ id, type });
    // Bounds the list when answers never come; the oldest request is forgotten first.
    while (sent.size() > maxSentRequests)
        sent.pop_front();
}

bool AgentEvents::runOutstanding() const
{
    // Accept and reject are verdicts on a take, so they don't count as runs.
    return std::any_of (sent.begin(), sent.end(), [] (const SentRequest& r) { return r.type != "accept" && r.type != "reject"; });
}

// Moves the ids of the running requests to the lapsed list, where obeysVerdict recognises their
// late "done". Verdict requests stay in sent, as their answers are still awaited.
void AgentEvents::lapseRuns()
{
    verbReportMs = 0;
    for (auto it = sent.begin(); it != sent.end();)
    {
        if (it->type == "accept" || it->type == "reject")
        {
            ++it;
            continue;
        }
        lapsed.push_back (it->id);
        it = sent.erase (it);
    }
    while (lapsed.size() > maxSentRequests)
        lapsed.pop_front();
}

void AgentEvents::endQuietVerbRun()
{
    // Zero means that the last dispatched event was no verb report. The unsigned 32-bit difference
    // stays right when the counter wraps: a report at 4294967000 and a clock of 704 are 1000 ms
    // apart.
    if (verbReportMs == 0 || (std::uint32_t) (nowMs() - verbReportMs) < verbQuietMs)
        return;
    verbReportMs = 0;
    if (! runOutstanding())
        return;
    // Before endRun, so that the callbacks it makes already find no run outstanding.
    lapseRuns();
    hooks.logLine ("[ui] the producer answered the verb and then said nothing for " + juce::String ((int) (verbQuietMs / 1000))
                   + " s - the run is over");
    endRun();
}

void AgentEvents::readBatch()
{
    auto batch = tail.read();
    if (batch.refusal.isNotEmpty())
    {
        // A refusal that lasts over many polls is logged once. A good read clears the stored text,
        // so the same refusal coming back later is logged again.
        if (batch.refusal != fileRefusal)
            hooks.logLine (base::oneLine ("[ui] refused the producer's events: " + batch.refusal, base::outsideLineChars));
        fileRefusal = batch.refusal;
        return;
    }
    fileRefusal = {};
    if (batch.refusedLineBytes >= 0)
        refuse ("long line", "[ui] refused an agent event of " + juce::String (batch.refusedLineBytes) + " bytes (over 1 MiB)");

    pending = std::move (batch.lines);
    nextLine = 0;

    // Only the batch's last preview is applied; the earlier ones are stale.
    pendingPreview = -1;
    // Searches the raw text from the end, so no line is parsed here. With previews at 2, 5 and 9
    // the index becomes 9, and handleLine skips the other two.
    for (int i = (int) pending.size(); --i >= 0;)
        if (pending[(size_t) i].find ("\"proposal_progress\"") != std::string::npos)
        {
            pendingPreview = i;
            break;
        }
}

int AgentEvents::poll()
{
    // A new batch is read only once the old one is used up; this keeps the events in order and
    // pendingPreview valid as an index into pending.
    if (! hasBacklog())
        readBatch();

    notJsonThisCall = 0;
    int handled = 0;
    const auto started = budgetClockMs();
    while (hasBacklog())
    {
        const auto i = nextLine++;
        handleLine (pending[i], (int) i == pendingPreview);
        ++handled;
        // Tested after a line is handled, so each call with a backlog gets at least one line
        // further, however slow that line is.
        if (budgetClockMs() - started >= handleBudgetMs)
            break; // the rest waits for the next call
    }
    if (! hasBacklog())
    {
        pending.clear();
        nextLine = 0;
        pendingPreview = -1;
    }

    if (notJsonThisCall > 0)
        std::fprintf (stderr, "[ui] %d agent event line(s) were not JSON - ignored\n", notJsonThisCall);
    settleRefusals();
    // After the lines, so that an event handled in this call can clear the verb report before the
    // silence is judged.
    endQuietVerbRun();
    return handled;
}

void AgentEvents::handleLine (const std::string& line, bool applyPreview)
{
    const auto first = line.find_first_not_of (" \t\r\n");
    if (first == std::string::npos)
        return;

    // An exception costs only the line that raised it; poll goes on with the next one.
    try
    {
        juce::Result result = juce::Result::ok();
        const auto event = base::parseJson (line.data() + first, line.size() - first,
                                            toolJsonLimits ((std::size_t) EventTail::maxLineBytes), result);
        // Only counted here: a value that is no object has no kind and leaves at the kind test
        // below.
        if (result.failed() || ! isJsonObject (event))
            ++notJsonThisCall;

        const auto& id = event["id"];
        const int runOf = isJsonNumber (id) ? base::outsideInt (id, -1) : -1;
        const auto song = eventText (event, "song");
        // Comes before the gate and the preview test, so an event that is dropped afterwards can
        // still mark the start of a new run. Events without a usable id give -1 and leave the run
        // as it is.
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

        // The order matters: obeysVerdict uses up the matching request, so it may only see events
        // that the gate let through.
        if (passesGate (kind, song, event) && obeysVerdict (kind, event))
            dispatch (kind, event);
    }
    catch (const std::exception& e)
    {
        log ("[ui] event dropped: " + juce::String (e.what()));
    }
    catch (...)
    {
        log ("[ui] event dropped (unknown exception)");
    }
}

// Decides by song and origin. Events that end something must belong to this song, or name no song
// but carry "t". Of the other kinds, a different song's events are dropped except for takes and
// previews, whose handlers tell the user which song to open.
bool AgentEvents::passesGate (const juce::String& kind, const juce::String& song, const juce::var& event)
{
    const bool terminal = kind == "accepted" || kind == "rejected" || kind == "done" || kind == "error";
    const bool foreign = song.isNotEmpty() && song != songName;

    if (terminal)
    {
        if (foreign)
        {
            const auto key = song + "|" + kind;
            // Only the latest notice is remembered, so equal ones in a row are logged once.
            // handlePreview shares this field.
            if (key != lastForeignNotice)
            {
                lastForeignNotice = key;
                log ("[ui] (" + base::oneLine (song, base::outsideNameChars) + ") " + kind + " in another project - ignored");
            }
            return false;
        }
        if (song.isEmpty() && ! event.hasProperty ("t"))
        {
            refuse ("injected " + kind, "[ui] dropped an injected '" + kind + "' event (not from this daemon)");
            return false;
        }
        return true;
    }

    return ! foreign || kind == "proposal" || kind == "proposal_progress";
}

bool AgentEvents::obeysVerdict (const juce::String& kind, const juce::var& event)
{
    if (kind == "accepted")
    {
        // Needs both a KEEP sent and a take still pending; clearing the flag makes a second
        // "accepted" for the same KEEP fall through to the refusal.
        if (keepInFlight && takePending)
        {
            keepInFlight = false; // one merge per KEEP
            return true;
        }
        refuse ("unasked accepted", "[ui] dropped an 'accepted' event this window did not ask for (no KEEP in flight)");
        return false;
    }

    if (kind == "rejected")
    {
        const auto pass = std::find_if (sent.begin(), sent.end(), [] (const SentRequest& r) { return r.type == "reject"; });
        if (pass != sent.end())
        {
            // Each PASS pays for one "rejected", so a repeated event finds no request and is
            // refused.
            sent.erase (pass);
            return true;
        }
        refuse ("unasked rejected", "[ui] dropped a 'rejected' event this window did not ask for (no PASS sent)");
        return false;
    }

    if (kind == "done")
    {
        // The run of the request the event names, else the oldest still running.
        const auto isRun = [] (const SentRequest& r) { return r.type != "accept" && r.type != "reject"; };
        const auto& id = event["id"];
        const int of = isJsonNumber (id) ? base::outsideInt (id, -1) : -1;
        // With runs 7 and 8 outstanding, a "done" with id 8 removes 8, and one without an id
        // removes 7 through the fallback below.
        auto run = std::find_if (sent.begin(), sent.end(), [&] (const SentRequest& r) { return isRun (r) && r.id == of; });
        if (run == sent.end())
        {
            // The late "done" of a run already shown as over ends nothing.
            if (const auto gone = std::find (lapsed.begin(), lapsed.end(), of); gone != lapsed.end())
            {
                // The lapsed ids are looked up before the fallback; otherwise this late event
                // would end a newer run that is still working.
                lapsed.erase (gone);
                return false;
            }
            run = std::find_if (sent.begin(), sent.end(), isRun);
        }
        if (run != sent.end())
        {
            sent.erase (run);
            return true;
        }
        refuse ("unasked done", "[ui] dropped a 'done' event this window did not ask for (no request of it is running)");
        return false;
    }
    return true;
}

// Reached only by events that passed both checks. The report time is kept at 1 or more, because 0
// stands for no report. The narration handler has first choice, and kinds unknown here go to the
// otherEvent hook.
void AgentEvents::dispatch (const juce::String& kind, const juce::var& event)
{
    // The run status reads the last event: a verb's report with nothing after it ends the run once it stays quiet.
    verbReportMs = kind == "verb_report" ? std::max<std::uint32_t> (1, nowMs()) : 0;
    if (dispatchNarration (kind, event))
        return;
    if (kind == "verb_report")
        log ("[" + base::oneLine (eventText (event, "verb"), base::outsideNameChars) + "] " + eventText (event, "text"));
    else if (kind == "progress")
        status (progressStatusText (base::outsideNumber (event["pct"]).value_or (0.0), eventText (event, "text")));
    else if (kind == "proposal_progress")
        handlePreview (event);
    else if (kind == "proposal")
        handleProposal (event);
    else if (kind == "accepted")
        hooks.takeMerged();
    else if (kind == "rejected")
        log ("[ui] take passed - tell the producer what was wrong in your next ask");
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

    // The name becomes part of a file path below, so separators and ".." are refused before it is
    // used.
    if (name.contains ("/") || name.contains ("\\") || name.contains (".."))
    {
        refuse ("preview name", "[ui] refused a take preview named '" + base::oneLine (name, base::outsideNameChars)
                                    + "' (outside the songs folder)");
        return;
    }

    if (! isOwnPreviewName (name, songName))
    {
        // Previews arrive in a stream; remembering the name keeps the log to one notice for each
        // run of equal names.
        if (name != lastForeignNotice)
        {
            lastForeignNotice = name;
            log ("[ui] the agent is streaming a take for '" + base::oneLine (previewSongLabel (name), base::outsideNameChars)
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
        refuse ("take name", "[ui] refused a take named '" + base::oneLine (name, base::outsideNameChars) + "' (outside the songs folder)");
        return;
    }

    // An event without a name counts as this song's take. The path loaded below is built from
    // songName, not from the event's text.
    if (name.isNotEmpty() && name != "_prop_" + songName)
    {
        log ("[ui] a take landed for '" + base::oneLine (previewSongLabel (name), base::outsideNameChars) + "' - open that song to review it");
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

// Closes a run for which no "done" came, with the same callbacks as handleDone but no receipt.
// While a take is pending, runEnded is not called.
void AgentEvents::endRun()
{
    if (onDone)
        onDone();
    if (! takePending)
        hooks.runEnded();
}

void AgentEvents::handleDone (const juce::var& event)
{
    if (onDone)
        onDone();

    if (const auto& stats = event["stats"]; isJsonObject (stats))
    {
        // A missing or unusable duration becomes 0, for which runReceiptText returns nothing, so
        // no chat entry is added.
        const auto receipt = runReceiptText (base::outsideNumber (stats["duration_s"]).value_or (0.0),
                                             base::outsideInt (stats["actions"], 0));
        if (receipt.isNotEmpty())
            hooks.addChatEntry (4, receipt, {});
    }

    if (! takePending)
        hooks.runEnded();
}

void AgentEvents::handleError (const juce::var& event)
{
    const auto text = eventText (event, "text");
    log ("ERROR: " + text);
    hooks.showStatus ("agent error - see activity");
    // An empty text still gets an entry, shown as "?". The "retryable" field is added only when
    // there is a last ask to repeat.
    chat (5, text.isEmpty() ? juce::String ("?") : text,
          lastAsk.isNotEmpty() ? juce::StringArray { "retryable" } : juce::StringArray {});

    // An error also ends a waiting KEEP. With the flag cleared, an "accepted" that arrives
    // afterwards is refused unless a new KEEP was sent.
    if (keepInFlight)
    {
        keepInFlight = false;
        hooks.releaseKeep();
    }
}
} // namespace mivodaw
