#pragma once
// The producer's events: the tail of events.jsonl, the gate that keeps other
// songs' and injected events away from this window, and the handlers of the
// run and take kinds (transcript lines, progress, the take, the merge, the
// run receipt). Panels not built yet get their kinds through
// AgentHooks::otherEvent. Message thread.
#include "agentlink/AgentHooks.h"
#include "agentlink/EventTail.h"
#include "agentlink/ReviewReadouts.h"
#include <juce_core/juce_core.h>
#include <cstdint>
#include <functional>

namespace mivodaw
{
// "run receipt: 1m 15s - 3 actions"; empty for a run of 0.5 s or less.
juce::String runReceiptText (double durationSeconds, int actions);

// "▰▰▰▰▰▱▱▱▱▱ 45%  mixing": ten cells, then the percentage (six significant
// digits at most) and the text.
juce::String progressStatusText (double pct, const juce::String& text);

// A key of an event read as text: a string as it is, a number in decimal, a
// flag as "1" or "0", anything else as "".
juce::String eventText (const juce::var& event, const char* key);

class AgentEvents
{
public:
    explicit AgentEvents (AgentHooks& hooks);

    juce::File projectRoot;             // the songs folder lies below it

    EventTail tail;
    juce::String songName;              // the open song
    int runId = -1;                     // the run the newest events belong to
    std::uint32_t runStartMs = 0;       // when that run began
    juce::String lastForeignNotice;     // suppresses repeated notices about other songs
    bool takePending = false;           // a finished take is on the stand (the take stand says so)
    bool keepInFlight = false;          // a KEEP was sent and the producer is merging it
    juce::String lastAsk;               // the last ask sent (an error may retry it)
    bool actionsSeen = false;           // an "action" arrived: bare role lines are hidden from then on
    ReviewReadouts readouts;            // what the deck shows about the take under review

    // Called once a "done" event has been handled (the request channel ends
    // its run there).
    std::function<void()> onDone;

    // The millisecond counter (replaced by tests).
    std::function<std::uint32_t()> nowMs;

    // One tail call: reads what is new (within the tail's budget) and
    // handles every line. Answers the number of lines read.
    int poll();

    // Handles one line as the tail does (the batch's last preview index
    // decides whether a preview line is applied).
    void handleLine (const std::string& line, bool applyPreview);

    // The readings of the take under review start over: a take left the
    // stand, or a new run began (its take is another one).
    void resetReadouts();

private:
    bool passesGate (const juce::String& kind, const juce::String& song, const juce::var& event);
    void dispatch (const juce::String& kind, const juce::var& event);
    void handlePreview (const juce::var& event);
    void handleProposal (const juce::var& event);
    void handleDone (const juce::var& event);
    void handleError (const juce::var& event);

    // The narration and review kinds (NarrationEvents.cpp); false for others.
    bool dispatchNarration (const juce::String& kind, const juce::var& event);
    void handleAction (const juce::var& event);
    void handleGenre (const juce::var& event);
    void handleLoops (const juce::var& event);
    void handleVariants (const juce::var& event);
    void handleAnalysis (const juce::var& event);

    AgentHooks& hooks;
    int notJsonThisCall = 0;
};
} // namespace mivodaw
