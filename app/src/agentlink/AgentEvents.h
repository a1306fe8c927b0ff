#pragma once
// The producer's events: the tail of events.jsonl, the gate that keeps other
// songs' and injected events away from this window, and the handlers of the
// run and take kinds (transcript lines, progress, the take, the merge, the
// run receipt). Panels not built yet get their kinds through
// AgentHooks::otherEvent. Message thread.
//
// Whatever the producer writes, one call does a bounded amount of work: the
// tail's lines and bytes, and at most handleBudgetMs of handling (the lines
// left over wait, in order, for the next call, and nothing more is read
// until they are done). Every outside text shown or logged is cut and its
// control characters escaped (base/OutsideValues.h); every number is range
// checked before a cast. A refusal repeated line after line is logged once,
// and once the repeats stop, one more line counts them. The verdicts
// "accepted", "rejected" and "done" are obeyed only for what this window
// asked: a KEEP in flight on the take it holds, a PASS it sent, a request it
// wrote; any other is dropped with that counted line.
#include "agentlink/AgentHooks.h"
#include "agentlink/EventTail.h"
#include "agentlink/ReviewReadouts.h"
#include <juce_core/juce_core.h>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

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

    // How long one call may spend handling lines, and the high-resolution
    // clock it is measured with (replaced by tests).
    static constexpr double handleBudgetMs = 4.0;
    std::function<double()> budgetClockMs;

    // The most loop variations one "loops" event offers.
    static constexpr int maxLoopItems = 32;

    // A request this window wrote (the request channel tells every one):
    // "done" is obeyed only while one of them runs, "rejected" only after a
    // "reject" of this window.
    void requestSent (int id, const juce::String& type);

    // A request of this window (an ask, a verb, MAKE, HUM ...) runs: sent,
    // and neither its "done" nor its end without one has come.
    bool runOutstanding() const;

    // The running requests end without their "done" (the producer was lost,
    // or it went quiet after a verb's report): a "done" that still comes for
    // one of them later ends nothing and is dropped without a word.
    void lapseRuns();

    // A verb's report is the producer's answer to it: once the producer has
    // said nothing more for this long, the run is over (the window no longer
    // shows it as working), "done" or not.
    static constexpr std::uint32_t verbQuietMs = 15000;

    // One tail call: handles the lines left from the last call, or reads what
    // is new (within the tail's budget), for at most handleBudgetMs. Answers
    // the number of lines handled.
    int poll();

    // Lines read and not yet handled (the next call goes on with them).
    bool hasBacklog() const noexcept { return nextLine < pending.size(); }

    // Handles one line as the tail does (the batch's last preview index
    // decides whether a preview line is applied).
    void handleLine (const std::string& line, bool applyPreview);

    // The readings of the take under review start over: a take left the
    // stand, or a new run began (its take is another one).
    void resetReadouts();

private:
    void readBatch();
    bool passesGate (const juce::String& kind, const juce::String& song, const juce::var& event);
    bool obeysVerdict (const juce::String& kind, const juce::var& event);
    void dispatch (const juce::String& kind, const juce::var& event);
    void handlePreview (const juce::var& event);
    void handleProposal (const juce::var& event);
    void handleDone (const juce::var& event);
    void handleError (const juce::var& event);
    // The end of a run, with or without its "done": Send back, a noted
    // answer sent, a streamed take withdrawn.
    void endRun();
    // A run whose last word was a verb's report, silent past verbQuietMs.
    void endQuietVerbRun();

    // The narration and review kinds (NarrationEvents.cpp); false for others.
    bool dispatchNarration (const juce::String& kind, const juce::var& event);
    void handleAction (const juce::var& event);
    void handleGenre (const juce::var& event);
    void handleLoops (const juce::var& event);
    void handleVariants (const juce::var& event);
    void handleAnalysis (const juce::var& event);

    // Outside text on its way out: cut, control characters escaped.
    void log (const juce::String& line);
    void status (const juce::String& text);
    void chat (int role, const juce::String& text, const juce::StringArray& fields);

    // A refusal: logged the first time in a row, counted after that.
    void refuse (const juce::String& key, const juce::String& line);
    // The count of each refusal whose repeats have stopped (none this call).
    void settleRefusals();

    AgentHooks& hooks;
    int notJsonThisCall = 0;

    std::vector<std::string> pending; // the batch read last
    size_t nextLine = 0;              // the next of them to handle
    int pendingPreview = -1;          // the batch's last preview line

    struct Refusal
    {
        juce::String line;
        int repeats = 0;   // since the line was logged
        bool seen = false; // in this call
    };
    std::map<juce::String, Refusal> refusals;
    juce::String fileRefusal; // the events file's own, logged once while it lasts

    struct SentRequest
    {
        int id;
        juce::String type;
    };
    std::deque<SentRequest> sent; // the newest requests this window wrote, oldest first
    static constexpr size_t maxSentRequests = 64;
    std::deque<int> lapsed;       // runs that ended without their "done"
    std::uint32_t verbReportMs = 0; // when the last event, a verb's report, came; 0: the last was another
};
} // namespace mivodaw
