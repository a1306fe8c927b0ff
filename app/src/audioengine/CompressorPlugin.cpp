#include "CompressorPlugin.h"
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
    const float makeUp = juce::Decibels::decibelsToGain (outputDb->getCurrentValue());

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
    float gain = 1.0f;

    for (int i = 0; i < rc.bufferNumSamples; ++i)
    {
        const float level = juce::jmax (std::abs (left[i]), right != nullptr ? std::abs (right[i]) : 0.0f);
        envelope += (level - envelope) * (level > envelope ? attack : release);

        // Above the threshold the level is scaled in dB by the ratio.
        gain = envelope > threshold ? std::pow (envelope / threshold, r - 1.0f) : 1.0f;
        const float g = gain * makeUp;
        left[i] *= g;

        if (right != nullptr)
            right[i] *= g;
    }

    reductionDb.store (juce::Decibels::gainToDecibels (gain), std::memory_order_relaxed);
}
} // namespace mivodaw::audio
