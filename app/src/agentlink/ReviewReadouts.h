#pragma once
// What the producer measured and judged about the take under review, as the
// proposal deck shows it: the ears (loudness, peak, clipping), the courts,
// the quality and the gate. The event handlers write it; the deck reads it
// and repaints when told (AgentHooks::reviewReadoutsChanged). Message thread.
#include <juce_core/juce_core.h>
#include <cstdint>

namespace mivodaw
{
struct ReviewReadouts
{
    struct Ears
    {
        bool hasReading = false, stale = false;
        std::uint32_t firstReadingMs = 0;
        double peakDb = 0.0, lufs = 0.0;
        int clipped = 0;
    } ears;

    struct ContractCourt
    {
        bool hasReading = false, contractsOk = true, flowOk = true, pocketOk = true, keyOk = true;
        double inKeyShare = 1.0;
        int holes = 0, crashed = 0;
    } contract;

    juce::String vocalVerdict;
    bool lowConfidence = false;

    juce::String proAxes;
    int proBad = -1; // -1 until a pro court is heard

    struct Quality
    {
        bool hasReading = false, worldClass = true;
        int hard = 0;
    } quality;

    juce::String gate;

    // A "courts" event: the pro court when it has "pro_bad", else the vocal
    // court when it has "vocal", else the contract court.
    void applyCourts (const juce::var& event);
    void applyQuality (const juce::var& event);
    void applyGate (const juce::var& event);
    // The take's ears: peak, LUFS and clipped count; the first reading's time.
    void applyTakeEars (const juce::var& event, std::uint32_t nowMs);

    // A reading belongs to the take it measured: usable for the level match
    // only while no newer version of the take streamed in.
    bool earsFresh() const noexcept { return ears.hasReading && ! ears.stale; }
};

// A key as a flag, a number or a count of array elements, with its default
// when missing.
bool eventFlag (const juce::var& event, const char* key, bool fallback);
double eventDouble (const juce::var& event, const char* key, double fallback);
int eventInt (const juce::var& event, const char* key, int fallback);
int eventArraySize (const juce::var& event, const char* key);
} // namespace mivodaw
