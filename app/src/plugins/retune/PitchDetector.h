#pragma once
// The retuner's pitch detector: a ring of the input at half the sample rate
// and a normalised-difference period search over its newest 768 samples.
// Runs once per block on the audio thread; all scratch is reserved by reset.
#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

namespace mivodaw::plugins
{
class PitchDetector
{
public:
    static constexpr int ringSize = 4096;
    static constexpr int window = 768;

    // Off the audio thread: zeroes the ring and sizes the scratch for the rate.
    void reset (double sampleRate);

    // Writes every second sample of the block (offsets 0, 2, 4 ...) as the mean
    // of the first two channels (the only one of a mono buffer).
    void feed (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept;

    // The fundamental in Hz, or 0 with confidence 0 when none was found.
    float detect (float& confidence) noexcept;

    int getLongestLag() const noexcept { return lmax; }
    int getShortestLag() const noexcept { return lmin; }

private:
    double sampleRate = 44100.0;
    int lmax = 367, lmin = 16;
    std::vector<float> history = std::vector<float> (ringSize, 0.0f);
    int historyWrite = 0;
    std::vector<double> normalisedDifference;
    std::vector<float> x; // the newest lmax + 769 ring samples, oldest first
};
} // namespace mivodaw::plugins
