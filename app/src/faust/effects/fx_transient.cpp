/*
 * Shapes attacks and tails by comparing envelopes of the louder channel and turning their dB
 * differences into one gain for both channels. Three peak holds with different releases feed four
 * attack stages, and all seven values persist in state between blocks. computeConstants must
 * supply the poles for the current fs before render runs.
 */
#include "faust/effects/fx_transient.h"

#include "faust/blocks/Dynamics.h"

#include <algorithm>
#include <cmath>

namespace fg_fx_transient
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "analyzers.lib/name", "Faust Analyzer Library" },
    { "analyzers.lib/version", "1.2.0" },
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxTransient -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "filename", "fx_transient.dsp" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fx_transient" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};

// The added 1e-9 keeps silence finite: v = 0 gives about -9, or -180 dB after the factor of 20.
inline float log10Floor (float v) noexcept { return std::log10 (std::max (v + 1.0e-9f, blocks::smallestNormal)); }
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxTransient::metadataEntries() { return metadataTable; }

void FxTransient::computeConstants()
{
    // Each pole is exp (-1 / (seconds * fs)); 1 ms at 48000 gives about 0.979.
    attack1ms = std::exp (-1000.0f / fs);
    attack25ms = std::exp (-40.0f / fs);
    attackHalfMs = std::exp (-2000.0f / fs);
    release30ms = std::exp (-33.333332f / fs);
    release350ms = std::exp (-2.857143f / fs);
    release60ms = std::exp (-16.666666f / fs);
}

void FxTransient::clearState() { state = {}; }

void FxTransient::render (int count, float* const* inputs, float* left, float* right)
{
    using F = blocks::PeakHoldFollower;
    const float attackGain = zones[C::attack];
    const float sustainGain = zones[C::sustain];
    const float* inL = inputs[0];
    const float* inR = inputs[1];

    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        const float xL = inL[i], xR = inR[i];
        const float x = std::max (std::fabs (xL), std::fabs (xR));
        const float e1 = F::attack (s.shortRelease, F::hold (s.hold1, x, release30ms), attack1ms);
        const float e2 = F::attack (s.longRelease, F::hold (s.hold2, x, release350ms), attack1ms);
        // Both onset envelopes share this hold, so they differ only in attack time.
        const float h3 = F::hold (s.hold3, x, release60ms);
        const float e3 = F::attack (s.slowAttack, h3, attack25ms);
        const float e4 = F::attack (s.fastAttack, h3, attackHalfMs);
        const float onset = 20.0f * (log10Floor (e4) - log10Floor (e3));
        const float tail = 20.0f * (log10Floor (e2) - log10Floor (e1));
        // Negative differences are ignored. A 3 dB onset with attack at 12 gives about 6 dB, and
        // from 6 dB upwards the full 12.
        const float a = onset > 0.0f ? attackGain * std::min (onset * 0.166667f, 1.0f) : 0.0f;
        const float b = tail > 0.0f ? sustainGain * std::min (tail * 0.166667f, 1.0f) : 0.0f;
        // The two parts add in dB, so together they can reach 24 dB either way.
        const float gain = blocks::dbToGain (a + b);
        left[i] = gain * xL;
        right[i] = gain * xR;
    }
}
} // namespace fg_fx_transient
