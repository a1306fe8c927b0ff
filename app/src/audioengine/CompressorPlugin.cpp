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

    for (int i = 0; i < rc.bufferNumSamples; ++i)
    {
        const float level = juce::jmax (std::abs (left[i]), right != nullptr ? std::abs (right[i]) : 0.0f);
        envelope += (level - envelope) * (level > envelope ? attack : release);

        overLog2 = envelope > threshold ? slope * (fastLog2 (envelope) - log2Threshold) : 0.0f;
        const float g = overLog2 == 0.0f && log2MakeUp == 0.0f ? 1.0f : fastExp2 (overLog2 + log2MakeUp);
        left[i] *= g;

        if (right != nullptr)
            right[i] *= g;
    }

    // Flush an envelope decaying into denormals.
    if (envelope < 1.0e-20f)
        envelope = 0.0f;

    const float gain = fastExp2 (overLog2);
    reductionDb.store (juce::Decibels::gainToDecibels (gain), std::memory_order_relaxed);
}
} // namespace mivodaw::audio
