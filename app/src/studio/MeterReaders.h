#pragma once
// What the desks' meters read that no panel folder can reach itself: the
// lanes' rows and their meters (a track's and a return bus's level among
// them, filled from the rows by readLaneMeters), the master's latest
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
    // The lanes on show, by row (the song's tracks, the take's layers, then
    // one lane a return bus): how many, and a row's level as its lane last
    // showed it.
    std::function<int()> laneRowCount;
    std::function<float (int row)> laneRowLevelDb;
    std::function<float (int track)> trackLevelDb;
    std::function<float (int bus)> returnLevelDb;
    // Copies the newest `count` frames (or fewer) into the buffers; how many.
    std::function<int (float* left, float* right, int count)> masterSamples;
    // The reference curve in 72 bands; false when there is none to draw.
    std::function<bool (float* bands72)> referenceSpectrum;
    std::function<juce::String()> lastTakeText;

    int laneRows() const { return laneRowCount ? laneRowCount() : 0; }
    float laneLevel (int row) const { return juce::isPositiveAndBelow (row, laneRows()) && laneRowLevelDb ? laneRowLevelDb (row) : -100.0f; }
    float trackLevel (int track) const { return trackLevelDb ? trackLevelDb (track) : -100.0f; }
    float returnLevel (int bus) const { return returnLevelDb ? returnLevelDb (bus) : -100.0f; }
    int master (float* left, float* right, int count) const { return masterSamples ? masterSamples (left, right, count) : 0; }
    bool reference (float* bands72) const { return referenceSpectrum && referenceSpectrum (bands72); }
    juce::String lastTake() const { return lastTakeText ? lastTakeText() : juce::String(); }
};

// Fills the lane readers from the lanes' rows (`rows`, `rowLevelDb`, read
// when a meter draws) and, from them, the track's reader (the track's own
// row) and the return bus's (its lane among the last rows, `busCount` of
// them), so every desk reads one level per lane.
void readLaneMeters (MeterReaders&, std::function<int()> rows, std::function<float (int row)> rowLevelDb, std::function<int()> busCount);
} // namespace mivodaw::studio
