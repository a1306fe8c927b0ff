#pragma once
// The one writer of request.json: the request envelope, the verdict that
// waits while the producer still holds a request, the requests that wait in
// order behind an unread request.json (one is never replaced by another),
// the ask queued behind a run or a verdict, the cancel file and the end of a
// run. Retries go through `later` (the window's timer outside tests).
// Message thread.
#include "agentlink/AgentHooks.h"
#include <juce_core/juce_core.h>
#include <deque>
#include <functional>

namespace mivodaw
{
// The text as the inside of a JSON string (quotation marks, backslashes and
// control characters escaped, no quotation marks added).
juce::String jsonStringInside (const juce::String& text);

// The text as a JSON string, with its quotation marks.
juce::String jsonString (const juce::String& text);

// One request: {"id": <id>, "type": "<type>", "conv": <conv>, [persona,]
// <fields> "song": "<song>"}.
juce::String requestEnvelope (int id, const juce::String& type, const juce::String& conv,
                              const juce::String& persona, const juce::String& fields, const juce::String& song);

// Writes an exchange file whole: UTF-8, no byte-order mark, line breaks as
// CR LF, readable by the user alone (0600). Answers an empty text, or why it
// failed.
juce::String writeExchangeFile (const juce::File& file, const juce::String& text);

class RequestChannel
{
public:
    static constexpr int retryMs = 600;
    static constexpr int maxAskTries = 1000;

    explicit RequestChannel (AgentHooks& hooks);

    juce::File exchangeDir;
    int requestCounter = 0;
    juce::String conversationId { "main" };
    juce::String persona { "default" };
    juce::String songName;

    juce::String queuedVerdict;           // one verdict waiting for the producer
    juce::String queuedAsk;               // one ask waiting for the run, the verdict or the producer
    int queuedAskTries = 0;
    bool queuedForProducer = false;       // the queued ask waits for a producer that is down
    bool runActive = false;
    juce::String pendingAnswer;           // a lane answer given during a run
    int runId = -1;                       // the newest event's run (the event tail keeps it)

    // Requests other than verdicts and asks waiting behind an unread request.json.
    struct Waiting
    {
        juce::String text;
        juce::String askText; // an ask's own text (back to the prompt box when it fails)
        int tries = 0;
    };
    std::deque<Waiting> waiting;

    // Schedules a call after a delay (the window's timer; a fake in tests).
    std::function<void (int ms, std::function<void()>)> later;

    // Starts the producer before the first request (the sidecar supervisor).
    std::function<void()> startProducer;

    // Sends a queued ask as a fresh ask (the ask sender).
    std::function<void (const juce::String& text)> sendAsk;

    // Whether the producer is down (its supervisor): a queued ask waits then.
    std::function<bool()> producerDown;

    // The last ask written and not known to be read: its request id and text.
    struct UnreadAsk
    {
        int id = -1;
        juce::String text;
    } unreadAsk;

    // Told of every request written or queued, with its id and type (the
    // event tail obeys only the verdicts of what this window asked).
    std::function<void (int id, const juce::String& type)> onSent;

    // Builds and writes (or queues) one request; false when it was dropped
    // or its write failed. `askText` is an ask's own text: when its write
    // fails the run ends and the text goes back to the prompt box.
    bool writeRequest (const juce::String& type, const juce::String& fields, const juce::String& askText = {});

    juce::File requestFile() const { return exchangeDir.getChildFile ("request.json"); }
    bool channelBusy() const { return requestFile().existsAsFile(); }

    // A run starts when an ask is written: Send reads "Stop".
    void startRun();

    // The run ended (its "done", or the producer was lost).
    void resetSendButton();

    // The Stop button: cancel with the newest run's id, "1" before any.
    void requestStop();

    // An ask waits for the run or the verdict; the flush sends it once clear.
    void queueAsk (const juce::String& text);

    // An ask made while the producer is down waits for it, once: a newer one
    // replaces it (the older is named as dropped). Sent when it is back.
    void holdForProducer (const juce::String& text);

    // The producer went down with our last ask unread in request.json: the
    // ask is taken back (by one rename, so a producer that takes it at the
    // same moment keeps it) and waits for the producer, so it never runs
    // twice; with a newer ask already waiting it is dropped with a line.
    void takeBackUnreadAsk();

    // The user chose a lane (the producer's question): answer.json, and the
    // ask now or after the run.
    void answerLane (const juce::String& lane, double nowSeconds);

    // Sends the queued ask once nothing holds it back (no verdict waiting, no
    // run, no unread request, the producer up); else tries again later.
    void flushQueuedAsk();

private:
    bool writeNow (const juce::String& text, const juce::String& askText);
    void retryVerdict();
    void flushWaiting();
    void scheduleFlush();

    AgentHooks& hooks;
    bool waitingScheduled = false;
};
} // namespace mivodaw
