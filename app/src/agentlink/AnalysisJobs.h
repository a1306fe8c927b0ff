#pragma once
// Two measurement jobs polled from the message thread so the interface never
// waits: base ears (the integrated loudness of the song's own render, for
// level-matched auditions) and the energy curve the ruler draws. Both tools'
// output is drained while they run; a base measurement still running 60 s
// after its start (by the clock, however often it was polled) is killed and
// the job is free again, an energy run after 80 counted polls. Message thread.
#include "agentlink/PipeDrain.h"
#include "base/ChildProcess.h"
#include <juce_core/juce_core.h>
#include <cstdint>
#include <functional>
#include <vector>

namespace mivodaw
{
// The match gain of an audition: base − take, clamped to ±12 dB, active only
// while the take is heard, has an ears reading and does not automate
// "masterGainDb" itself.
struct LevelMatch
{
    double match = 0;
    bool active = false;
};
LevelMatch levelMatchFor (double baseLufs, bool hearingTake, bool takeHasReading, double takeLufs, bool takeAutomatesMasterGain);

// The deck's match indicator: stored flags and gain; `waiting` while the
// take is heard unmatched and a reading that would match it is on its way
// (the deck says "matching..." then).
struct MatchIndicator
{
    bool active = false, on = false;
    double gainDb = 0;
    bool waiting = false;
};
// True (and the indicator updated) when what it shows changes: the flag is
// lit only above 0.05 dB, and a gain within 0.01 dB is the same.
bool updateMatchIndicator (MatchIndicator&, const LevelMatch&, bool levelMatchOn, bool waiting = false);

class BaseEars
{
public:
    static constexpr int pollMs = 500;
    static constexpr std::uint32_t maxRunMs = 60000;

    BaseEars();
    ~BaseEars();

    base::ChildProcess process;
    PipeDrain drain;
    bool busy = false;
    juce::String key;   // song + "@" + the render's modification ms
    bool has = false;
    double lufs = 0;
    std::uint32_t startedMs = 0;
    // The millisecond counter (tests stand in for it).
    std::function<std::uint32_t()> nowMs;

    // Starts tools/analyze2.py on songs/<song>.wav unless busy, no song, no
    // render (which forgets the measurement) or this render was measured.
    // True when it started: poll in 500 ms.
    bool measure (const juce::File& projectRoot, const juce::String& songName);

    // False while it runs (poll again in 500 ms); true once done, or killed
    // after 60 s: `has` and `lufs` hold the reading (or not), `busy` is clear.
    bool poll();
};

class EnergyJob
{
public:
    static constexpr int pollMs = 150;
    static constexpr int maxAttempts = 80;

    ~EnergyJob();

    base::ChildProcess process;
    PipeDrain drain;
    juce::uint32 generation = 0;

    // Kills a run that still runs and starts tools/energy_curve.py for the
    // song; true when it started (poll in 150 ms with the new generation and
    // attempt 0). An empty name starts nothing.
    bool refresh (const juce::File& projectRoot, const juce::String& songName);

    enum class Poll
    {
        stale,   // a newer run took over
        again,   // poll again in 150 ms (attempts counted)
        done     // `curve` holds the result (empty when the tool said nothing usable or hung)
    };
    Poll poll (juce::uint32 forGeneration, int& attempts, bool firstPoll, std::vector<float>& curve);

    // Every "ENERGY_JSON " line's "curve", appended in order.
    static std::vector<float> parseCurve (const juce::String& output);
};
} // namespace mivodaw
