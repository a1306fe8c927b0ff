#include "CompressorPlugin.h"
#include "FastLog.h"
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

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

float CompressorPlugin::Smoothing::of (float ms, double rate) noexcept
{
    if (std::bit_cast<std::uint32_t> (ms) != std::bit_cast<std::uint32_t> (lastMs) || rate != lastRate)
    {
        lastMs = ms;
        lastRate = rate;
        coefficient = 1.0f - (float) std::exp (-1000.0 / (ms * rate));
    }
    return coefficient;
}

void CompressorPlugin::initialise (const PluginInitialisationInfo& info)
{
    sampleRate = info.sampleRate;
    envelope = 0.0f;
    reductionDb.store (0.0f);
}

// The gain of each detector level, and the level over the threshold (log 2)
// of the last one. Also built for AVX2 where the processor has it (unless
// the build goes without load-time picks: MIVODAW_TARGET_CLONES).
//
// Eight levels at a time, in the compiler's vector types: fastLog2 and
// fastExp2 (FastLog.h) written out lane by lane with the same
// single-precision operations in the same order, so the same bits as the
// scalar functions. (The compiler keeps their selects as branches, since a
// subtraction or division under a condition may raise a floating-point
// exception, and so leaves the plain loop scalar.) fastExp2 gives exactly 1
// at 0, so the lanes below the threshold need no case of their own. The
// lanes are written inline: a function passing eight floats by value would
// change its calling convention between the two builds.
#if MIVODAW_NO_TARGET_CLONES
 #define MIVODAW_ALSO_FOR_AVX2
#else
 #define MIVODAW_ALSO_FOR_AVX2 __attribute__ ((target_clones ("avx2", "default")))
#endif
MIVODAW_ALSO_FOR_AVX2 float compressorGains (const float* __restrict envelopes, float* __restrict gains, int n,
                                             float threshold, float log2Threshold, float slope, float log2MakeUp) noexcept
{
    using Floats = float __attribute__ ((vector_size (32)));
    using Ints = std::int32_t __attribute__ ((vector_size (32)));
    using Bits = std::uint32_t __attribute__ ((vector_size (32)));
    const Floats zero {}, lowest = zero - 126.0f, highest = zero + 127.0f;

    auto overOf = [=] (float e) { return e > threshold ? slope * (fastLog2 (e) - log2Threshold) : 0.0f; };
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        Floats e;
        std::memcpy (&e, envelopes + i, sizeof (e));

        // fastLog2 (e), and the level over the threshold.
        const auto bits = (Bits) e;
        const Floats exponent = __builtin_convertvector ((Ints) ((bits >> 23) & 0xffu) - 127, Floats);
        const auto m = (Floats) ((bits & 0x007fffffu) | 0x3f800000u);
        const Floats t = (m - 1.5f) / (m + 1.5f);
        const Floats t2 = t * t;
        const Floats series = t * (2.8853900817779268f + t2 * (0.9617966939259756f + t2 * (0.5770780163555854f + t2 * 0.41219858311113f)));
        const Floats log2e = exponent + 0.5849625007211562f + series;
        const Floats over = e > threshold ? slope * (log2e - log2Threshold) : zero;

        // fastExp2 (over + log2MakeUp).
        Floats x = over + log2MakeUp;
        x = x < -126.0f ? lowest : (x > 127.0f ? highest : x);
        const Ints wholeInt = __builtin_convertvector (x < 0.0f ? x - 1.0f : x, Ints); // truncated, as (int) does
        const Floats f = x - __builtin_convertvector (wholeInt, Floats);
        const Floats p = 1.0f + f * (0.6931471805599453f + f * (0.2402265069591007f + f * (0.05550410866482158f
                       + f * (0.009618129107628477f + f * (0.0013333558146428443f + f * 0.00015403530393381606f)))));
        const Floats g = p * (Floats) ((Bits) (wholeInt + 127) << 23);
        std::memcpy (gains + i, &g, sizeof (g));
    }
    for (; i < n; ++i)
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
    const float attack = attackCoefficient.of (juce::jmax (0.3f, attackMs->getCurrentValue()), sampleRate);
    const float release = releaseCoefficient.of (juce::jmax (10.0f, releaseMs->getCurrentValue()), sampleRate);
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

    // In pieces of a block: the levels of the piece side by side, then the
    // detector sample by sample (each step needs the one before), then the
    // gains of the whole piece side by side, then applied. The same
    // operations on each sample as one loop over all of it would do, in a
    // shape the compiler can widen.
    //
    // The detector's step picks its coefficient with a select on one lane of
    // a vector rather than a branch: whether the level is above the envelope
    // changes with every swing of the signal, too often to predict.
    using Lane = float __attribute__ ((vector_size (16)));
    const Lane attackLane { attack }, releaseLane { release };
    Lane env { envelope };
    constexpr int piece = 64;
    alignas (32) float envelopes[piece], gains[piece];
    for (int start = 0; start < rc.bufferNumSamples; start += piece)
    {
        const int n = juce::jmin (piece, rc.bufferNumSamples - start);
        float* l = left + start;
        float* rr = right != nullptr ? right + start : nullptr;

        if (rr != nullptr)
            for (int i = 0; i < n; ++i)
                envelopes[i] = juce::jmax (std::abs (l[i]), std::abs (rr[i]));
        else
            for (int i = 0; i < n; ++i)
                envelopes[i] = juce::jmax (std::abs (l[i]), 0.0f);

        for (int i = 0; i < n; ++i)
        {
            const Lane level { envelopes[i] };
            env = env + (level - env) * (level > env ? attackLane : releaseLane);
            envelopes[i] = env[0];
        }

        overLog2 = compressorGains (envelopes, gains, n, threshold, log2Threshold, slope, log2MakeUp);

        for (int i = 0; i < n; ++i)
            l[i] *= gains[i];
        if (rr != nullptr)
            for (int i = 0; i < n; ++i)
                rr[i] *= gains[i];
    }
    envelope = env[0];

    // Flush an envelope decaying into denormals.
    if (envelope < 1.0e-20f)
        envelope = 0.0f;

    const float gain = fastExp2 (overLog2);
    reductionDb.store (juce::Decibels::gainToDecibels (gain), std::memory_order_relaxed);
}
} // namespace mivodaw::audio
