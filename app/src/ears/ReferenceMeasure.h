#pragma once
// The measurement of one record (or the song's render) for the reference
// deck, without a thread or a component: integrated loudness (K-weighted,
// 100 ms block sums, 400 ms gating blocks with the absolute and relative
// gates), a 640-column peak envelope and the mean level of 72 log-spaced
// bands from 2048-point Hann frames taken every 4,096 samples. The file is
// decoded once, in 32,768-sample chunks into one buffer; a stop request is
// seen before each chunk is read. Any thread.
#include <juce_audio_formats/juce_audio_formats.h>
#include <array>
#include <functional>
#include <vector>

namespace mivodaw::ears
{
constexpr int referenceBandCount = 72;
constexpr int waveformColumns = 640;
constexpr int measureChunkSamples = 32768;
constexpr int spectrumFrameSize = 2048;
constexpr int spectrumFrameHop = 4096;
// A loudness of this or more means nothing was measured (999 is stored).
constexpr float unmeasuredLufs = 999.0f;
inline bool lufsMeasured (float lufs) { return lufs < 900.0f; }

using BandLevels = std::array<float, referenceBandCount>;

// 30 x 600^(j / 71) Hz in single precision: band 0 is 30 Hz, band 71 18 kHz.
float bandCentreHz (int band);

// One biquad in transposed direct form II, normalised by a0.
struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};
// The two K-weighting stages at a sample rate: the high shelf, then the high-pass.
std::pair<Biquad, Biquad> kWeightingFor (double sampleRate);

// 100 ms at the rate, rounded, at least one sample.
int loudnessBlockLength (double sampleRate);

// The 73 band edges in bins of rate / 2048 (each in 1..1024, rising by at
// least one bin); band k covers [edge k, max (edge k+1, edge k + 1)).
std::array<int, referenceBandCount + 1> spectrumBandEdges (double sampleRate);

// The integrated loudness of per-channel lists of 100 ms mean squares (the
// first channel's count of blocks rules); unmeasuredLufs when fewer than four
// blocks or nothing passes the gates.
float gatedLoudness (const std::vector<std::vector<double>>& blockMeanSquares);

struct Measurement
{
    std::vector<float> waveform; // 640 peaks once the file opened; empty otherwise
    float lufs = unmeasuredLufs;
    BandLevels bands {};
    bool bandsValid = false;
    bool stopped = false; // told to stop: nothing of this is to be used
};

// Measures what the reader holds (its first two channels). A reader with no
// samples or no rate gives an empty measurement. `shouldStop` is asked before
// each chunk is read.
Measurement measureAudio (juce::AudioFormatReader& reader, const std::function<bool()>& shouldStop);
} // namespace mivodaw::ears
