#pragma once
// "compressor": a feed-forward peak compressor.
//
// Parameters (ids as the program sets them):
//   "threshold"    linear level 0.01..1 (1 = 0 dB) where compression starts
//   "ratio"        1 / ratio, 0.05..1 (0.25 = 4:1, 1 = no compression)
//   "attack"       ms, 0.3..200: how fast the detector rises
//   "release"      ms, 10..1000: how fast it falls
//   "output gain"  dB, -10..24, after compression
// Above the threshold T a level L comes out at T x (L / T)^ratio: a steady
// signal 12 dB over the threshold at 4:1 leaves 3 dB over it. The detector
// follows the louder channel, and both channels get the same gain.
#include "Plugin.h"

namespace mivodaw::audio
{
// The compressor's gain computer over n detector levels (eight at a time
// where it can): each gain 2^(over + log2MakeUp), over = slope x (log2 e -
// log2Threshold) above the threshold and 0 below it, with fastLog2 and
// fastExp2; returns the last level's over. Tests compare it with the scalar
// functions.
float compressorGains (const float* envelopes, float* gains, int n, float threshold, float log2Threshold, float slope,
                       float log2MakeUp) noexcept;

class CompressorPlugin : public Plugin
{
public:
    static const char* xmlTypeName; // "compressor"

    explicit CompressorPlugin (const PluginCreationInfo&);
    ~CompressorPlugin() override;

    juce::String getName() const override { return "Compressor"; }
    juce::String getPluginType() override { return xmlTypeName; }
    void initialise (const PluginInitialisationInfo&) override;
    void applyToBuffer (const PluginRenderContext&) override;

    AutomatableParameter::Ptr thresholdGain, ratio, attackMs, releaseMs, outputDb;

    // The latest gain reduction in dB (0 or below; any thread), for meters.
    float getGainReductionDb() const noexcept { return reductionDb.load (std::memory_order_relaxed); }

private:
    double sampleRate = 44100.0;
    float envelope = 0.0f;

    // A detector coefficient, 1 - e^(-1000 / (ms x rate)), worked out again
    // only when its time or the rate has moved (two exponentials a block
    // otherwise).
    struct Smoothing
    {
        float lastMs = -1.0f, coefficient = 0.0f;
        double lastRate = 0.0;
        float of (float ms, double rate) noexcept;
    };
    Smoothing attackCoefficient, releaseCoefficient;
    std::atomic<float> reductionDb { 0.0f };
};
} // namespace mivodaw::audio
