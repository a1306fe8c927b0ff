#pragma once
// The 72-band spectrum shared by the header, master scope, mixer strips, rack
// and reference player: the analyser's state with its constant tables, and the
// two painters of a 72-band trace (filled with a peak line, or dashed "REF").
#include <juce_graphics/juce_graphics.h>
#include <complex>
#include <vector>

namespace mivodaw
{
struct SpectrumAnalyser
{
    static constexpr int numBands = 72;
    static constexpr int fftSize = 2048;

    SpectrumAnalyser();

    float levels[numBands];  // current level of each band, 0..1 (drawn filled)
    float peaks[numBands];   // peak level of each band, 0..1 (drawn as a line)
    float bandHz[numBands];  // 30 Hz .. 18 kHz, log spaced
    bool ready = false;
    double sampleRate = 44100.0;
    std::vector<std::complex<float>> fftBuffer;
    float window[fftSize];   // Hann window
    int binEdge[numBands + 1] {};  // the FFT bin where each band starts
    double binRate = 0.0;          // the rate binEdge was built for (0: never)

    // levels and peaks as one block of 144 floats (levels first).
    const float* levelsAndPeaks() const noexcept { return levels; }
};
} // namespace mivodaw

namespace theme
{
// A filled trace's outlines for one set of levels and peaks in one box: built
// once when the bands move, then filled on every paint that needs them (the
// strokes are stored as outlines, so a paint fills four paths and strokes none).
struct FilledTraceShape
{
    juce::Path area, glow, line, peak;
    juce::Rectangle<float> bounds;
    bool empty = true;

    void build (const float* levelsAndPeaks, juce::Rectangle<float> bounds);
    void draw (juce::Graphics& g, juce::Colour colour, float intensity) const;
};

// 72 levels then 72 peaks, as fractions of the height (not clamped).
void drawFilledTrace (const float* levelsAndPeaks, juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> bounds,
                      float intensity);
void drawTraceWithLabel (juce::Graphics& g, const float* levels, juce::Colour colour, juce::Rectangle<float> bounds);
} // namespace theme
