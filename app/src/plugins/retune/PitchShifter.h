#pragma once
// A formant-preserving pitch shifter that gives exactly n output samples for
// n input samples at a fixed delay. Real-time stretchers hand their output
// over in hops, so the shifter primes the stretcher with its preferred start
// pad, drops its start delay, and runs its output through a FIFO pre-filled
// to the largest shortfall the stretcher can show; that fill is the latency.
// configure() allocates; the other calls allocate nothing.
#include <memory>
#include <vector>

namespace mivodaw::plugins
{
class PitchShifter
{
public:
    PitchShifter();
    ~PitchShifter();

    // Off the audio thread. Also resets the stream.
    void configure (double sampleRate, int channels, int maxBlockSize);
    bool isConfigured() const noexcept { return stretcher != nullptr; }

    void setTransposeFactor (double ratio) noexcept;
    // 1 keeps the formants where they are (the default).
    void setFormantFactor (double factor) noexcept;

    // Shifts n samples of each channel; out may not alias in.
    void process (const float* const* in, float* const* out, int n) noexcept;

    // The stretcher's own start delay, and the rest of the fixed delay.
    int inputLatency() const noexcept { return startDelay; }
    int outputLatency() const noexcept { return fifoFill - startDelay; }
    int getLatencySamples() const noexcept { return fifoFill; }

    // Samples given out as silence because the stretcher fell short (expected 0).
    long long getUnderrunSamples() const noexcept { return underruns; }

private:
    void pull() noexcept;

    struct Stretcher;
    std::unique_ptr<Stretcher> stretcher;
    int channels = 2;
    int chunk = 1024;
    int startDelay = 0;
    int fifoFill = 0;
    double ratio = 1.0, formant = 1.0;

    std::vector<std::vector<float>> fifo; // one ring per channel
    int fifoSize = 0, readPos = 0, count = 0;
    long long toDiscard = 0;
    long long underruns = 0;
    std::vector<std::vector<float>> scratch;
    std::vector<float*> scratchPtrs;
    std::vector<const float*> inPtrs;
};
} // namespace mivodaw::plugins
