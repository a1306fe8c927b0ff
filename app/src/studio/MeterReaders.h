#pragma once
// What the desks' meters read that no panel folder can reach itself: a
// track's and a return bus's level (the lanes' meters), the master's latest
// samples (the tap on the master chain), the reference curve over the mix
// (the reference player) and the last take's loudness (the proposal deck).
// Whoever holds a reading fills its reader once; the factory page, the
// inspector and the mixer desks bind their hooks to the readers and read
// them when they draw. An empty reader answers nothing: -100 dB, no samples,
// no curve, no text. Message thread.
#include <juce_core/juce_core.h>
#include <functional>

namespace mivodaw::studio
{
struct MeterReaders
{
    std::function<float (int track)> trackLevelDb;
    std::function<float (int bus)> returnLevelDb;
    // Copies the newest `count` frames (or fewer) into the buffers; how many.
    std::function<int (float* left, float* right, int count)> masterSamples;
    // The reference curve in 72 bands; false when there is none to draw.
    std::function<bool (float* bands72)> referenceSpectrum;
    std::function<juce::String()> lastTakeText;

    float trackLevel (int track) const { return trackLevelDb ? trackLevelDb (track) : -100.0f; }
    float returnLevel (int bus) const { return returnLevelDb ? returnLevelDb (bus) : -100.0f; }
    int master (float* left, float* right, int count) const { return masterSamples ? masterSamples (left, right, count) : 0; }
    bool reference (float* bands72) const { return referenceSpectrum && referenceSpectrum (bands72); }
    juce::String lastTake() const { return lastTakeText ? lastTakeText() : juce::String(); }
};
} // namespace mivodaw::studio
