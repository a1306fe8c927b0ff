#pragma once
// The retuner's processing core: measures the pitch of the voice passing
// through once per block, picks the nearest allowed note (the song key's scale
// and the chord grid of the half-beat cell), glides a transposition ratio
// toward it and pitch-shifts the block, reporting the shifter's fixed delay as
// its latency. The grid and scale are built off the audio thread (the message
// thread, or the render thread offline) and handed to the audio thread whole.
#include "../AtomicHandover.h"
#include "PitchDetector.h"
#include "PitchShifter.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <atomic>
#include <cstdint>
#include <vector>

namespace mivodaw::plugins
{
struct RetuneGrid
{
    std::vector<std::uint16_t> cells; // per half beat from beat 0: bit k allows pitch class k
    std::uint16_t scaleMask = 0;      // the key's scale; 0 without a key
};

// "a,b,c" -> cells (an empty token gives 0, each value cut to 16 bits);
// keyRoot < 0: no key; keyMinor != 0: natural minor, else major.
RetuneGrid buildRetuneGrid (const juce::String& gridText, int keyRoot, int keyMinor);

// The cheapest allowed note within 11 semitones of the detected (fractional)
// note, 24..108: cost |i - v|, plus 0.6 outside a non-empty cell mask; the
// lower note on a tie. -1 when none.
int chooseRetuneNote (double detectedNote, std::uint16_t cellMask, std::uint16_t scaleMask) noexcept;

// (note's frequency / f0) ^ min(amount, 1), limited to seven semitones either way.
double retuneTargetRatio (int note, double f0, double amount) noexcept;

class RetuneCore
{
public:
    RetuneCore();

    // ---- message thread, or the render thread offline (initialise) ---------
    // Configures the shifter, resets the detector and ratio, reserves buffers
    // and builds the grid and scale ("[retune] init ..." under MIVODAW_FX_DEBUG).
    void prepare (double sampleRate, int maxBlockSize, const juce::String& gridText = {}, int keyRoot = -1, int keyMinor = 0);

    // ---- message thread -----------------------------------------------------
    // A new grid and scale (a restored state), handed to the audio thread whole.
    void setGrid (const juce::String& gridText, int keyRoot, int keyMinor);

    // ---- any thread ---------------------------------------------------------
    double getLatencySeconds() const noexcept { return latencySeconds.load (std::memory_order_acquire); }

    // ---- audio thread -------------------------------------------------------
    // beatAtStart: the block start in edit beats. amount 0..1; retuneMs the
    // glide time constant while a confident pitch is present.
    void process (juce::AudioBuffer<float>& dest, int startSample, int numSamples, double beatAtStart, float amount,
                  float retuneMs) noexcept;

    // What the last block saw, for a debug line written off the audio thread.
    struct Snapshot
    {
        int blocks = 0;
        float f0 = 0.0f, confidence = 0.0f;
        double beat = -1.0;
        int mask = 0, target = -1;
        double ratio = 1.0;
        float rmsIn = 0.0f, rmsOut = 0.0f;
    };
    Snapshot getSnapshot() const noexcept;
    // "[retune] blk=... f0=... conf=... beat=... mask=... target=... ratio=... in=... out=..."
    static juce::String formatDebugLine (const Snapshot& s);
    double getRatio() const noexcept { return ratio; }
    const PitchShifter& getShifter() const noexcept { return shifter; }

private:
    void processChunk (juce::AudioBuffer<float>& dest, int start, int n, double beat, float amount, float retuneMs) noexcept;

    PitchDetector detector;
    PitchShifter shifter;
    AtomicHandover<RetuneGrid> grid;
    juce::AudioBuffer<float> inBuffer, outBuffer;
    double sampleRate = 44100.0;
    double ratio = 1.0;
    std::atomic<double> latencySeconds { 0.0 };

    std::atomic<int> snapBlocks { 0 }, snapMask { 0 }, snapTarget { -1 };
    std::atomic<float> snapF0 { 0.0f }, snapConfidence { 0.0f }, snapRmsIn { 0.0f }, snapRmsOut { 0.0f };
    std::atomic<double> snapBeat { -1.0 }, snapRatio { 1.0 };
};
} // namespace mivodaw::plugins
