#pragma once
// Describe search's side of the exchange folder: the listening service
// (tools/clap_serve.py, started once, kept running), the request file
// describe_req.json ({"seq", "text", "k": 24}, replaced whole) and the polls
// of describe_out.json (300 ms apart, 120 at most; an answer counts only for
// its own "seq"). What the answer's rows are is the rail's. Message thread.
#include "base/ChildProcess.h"
#include <juce_core/juce_core.h>

namespace mivodaw
{
class DescribeJob
{
public:
    static constexpr int pollMs = 300, lastPoll = 120, hintPoll = 8;
    static constexpr std::size_t maxAnswerBytes = std::size_t (4) << 20;

    ~DescribeJob();

    base::ChildProcess process;
    int seq = 0;

    struct Request
    {
        bool sent = false;
        int seq = 0;
        juce::String status; // empty: say nothing
    };
    // Nothing under MIVODAW_NO_SIDECAR; "describe is off (MIVODAW_DESCRIBE=0)";
    // the service started when it is not running (a stale answer deleted
    // first), else "describe needs python - could not start the ears".
    Request request (const juce::File& projectRoot, const juce::File& exchange, const juce::String& text);

    struct Poll
    {
        enum class State
        {
            abandoned, // a newer request: stop silently
            waiting,   // poll again in 300 ms
            ready,     // `answer` holds a usable answer for this request
            over       // stop; `status` says why
        } state = State::waiting;
        juce::String status; // the hint at poll 8, the time-out, "describe unavailable: ..."
        juce::var answer;
    };
    Poll poll (const juce::File& exchange, const juce::String& text, int forSeq, int attempt) const;
};
} // namespace mivodaw
