#include "CompressorPlugin.h"
#include "FastLog.h"
#include <cmath>

namespace mivodaw::audio
{
const char* CompressorPlugin::xmlTypeName = "compressor";

CompressorPlugin::CompressorPlugin (const PluginCreationInfo& info) : Plugin (info)
{
    thresholdGain = addParam ("threshold", "Threshold", { 0.01f, 1.0f }, 0.5f);
    thresholdGain->valueToStringFunction = [] (float v) { return juce::String (juce::Decibels::gainToDecibels (v), 1) + " dB"; };
    ratio = addParam ("ratio", "Ratio", { 0.05f, 1.0f }, 0.5f);
    ratio->valueToStringFunction = [] (float v) { return juce::String (1.0f / juce::jmax (0.05f, v), 1) + ":1"; };
    attackMs = addParam ("attack", "Attack", { 0.3f, 200.0f, 0.0f, 0.5f }, 10.0f);
    releaseMs = addParam ("release", "Release", { 10.0f, 1000.0f, 0.0f, 0.5f }, 100.0f);
    outputDb = addParam ("output gain", "Output", { -10.0f, 24.0f }, 0.0f);
}

CompressorPlugin::~CompressorPlugin() { notifyListenersOfDeletion(); }

void CompressorPlugin::initialise (const PluginInitialisationInfo& info)
{
    sampleRate = info.sampleRate;
    envelope = 0.0f;
    reductionDb.store (0.0f);
}

// The gain of each detector level, and the level over the threshold (log 2)
// of the last one. Also built for AVX2 where the processor has it.
__attribute__ ((target_clones ("avx2", "default"))) float compressorGains (const float* __restrict envelopes, float* __restrict gains,
                                                                               int n, float threshold, float log2Threshold, float slope,
                                                                               float log2MakeUp) noexcept
{
    auto overOf = [=] (float e) { return e > threshold ? slope * (fastLog2 (e) - log2Threshold) : 0.0f; };
    for (int i = 0; i < n; ++i)
    {
        const float over = overOf (envelopes[i]);
        gains[i] = over == 0.0f && log2MakeUp == 0.0f ? 1.0f : fastExp2 (over + log2MakeUp);
    }
    return n > 0 ? overOf (envelopes[n - 1]) : 0.0f;
}

void CompressorPlugin::applyToBuffer (const PluginRenderContext& rc)
{
    if (rc.destBuffer == nullptr || rc.bufferNumSamples <= 0)
        return;

    auto& buffer = *rc.destBuffer;

    if (buffer.hasBeenCleared() && envelope < 1.0e-6f)
    {
        envelope = 0.0f;
        reductionDb.store (0.0f, std::memory_order_relaxed);
        return;
    }

    const float threshold = juce::jmax (0.01f, thresholdGain->getCurrentValue());
    const float r = juce::jlimit (0.05f, 1.0f, ratio->getCurrentValue());
    const float attack = 1.0f - (float) std::exp (-1000.0 / (juce::jmax (0.3f, attackMs->getCurrentValue()) * sampleRate));
    const float release = 1.0f - (float) std::exp (-1000.0 / (juce::jmax (10.0f, releaseMs->getCurrentValue()) * sampleRate));
    const int numChannels = juce::jmin (2, buffer.getNumChannels());
    auto* left = buffer.getWritePointer (0, rc.bufferStartSample);
    auto* right = numChannels > 1 ? buffer.getWritePointer (1, rc.bufferStartSample) : nullptr;

    // The gain computer works in the log domain (base 2, a fixed multiple of
    // decibels): over the threshold, the level above it is scaled by
    // (ratio - 1), and the make-up gain is added there too.
    const float log2Threshold = fastLog2 (threshold);
    const float log2MakeUp = outputDb->getCurrentValue() * (float) (1.0 / (20.0 * 0.30102999566398120));
    const float slope = r - 1.0f;
    float overLog2 = 0.0f;

    // In pieces of a block: the detector runs sample by sample (each step
    // needs the one before), then the gains of the whole piece are worked
    // out side by side, then applied. The same operations on each sample as
    // one loop over all three would do, in a shape the compiler can widen.
    constexpr int piece = 64;
    alignas (32) float envelopes[piece], gains[piece];
    for (int start = 0; start < rc.bufferNumSamples; start += piece)
    {
        const int n = juce::jmin (piece, rc.bufferNumSamples - start);
        float* l = left + start;
        float* rr = right != nullptr ? right + start : nullptr;

        for (int i = 0; i < n; ++i)
        {
            const float level = juce::jmax (std::abs (l[i]), rr != nullptr ? std::abs (rr[i]) : 0.0f);
            envelope += (level - envelope) * (level > envelope ? attack : release);
            envelopes[i] = envelope;
        }

        overLog2 = compressorGains (envelopes, gains, n, threshold, log2Threshold, slope, log2MakeUp);

        for (int i = 0; i < n; ++i)
            l[i] *= gains[i];
        if (rr != nullptr)
            for (int i = 0; i < n; ++i)
                rr[i] *= gains[i];
    }

    // Flush an envelope decaying into denormals.
    if (envelope < 1.0e-20f)
        envelope = 0.0f;

    const float gain = fastExp2 (overLog2);
    reductionDb.store (juce::Decibels::gainToDecibels (gain), std::memory_order_relaxed);
}
} // namespace mivodaw::audio
