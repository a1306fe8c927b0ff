/*
 * Keeps a stereo pair under a ceiling by turning it down just before a peak arrives. Each sample
 * goes into a ring buffer, the louder channel's magnitude drives a hold, attack and release chain,
 * and the resulting single gain is applied to the samples read back `delay` positions later. The
 * poles and lengths depend on fs, so computeConstants has to run before render. Envelopes and ring
 * position persist in `state` between blocks.
 */
#include "faust/effects/fx_brickwall.h"

#include "faust/blocks/Dynamics.h"

#include <algorithm>
#include <cmath>

namespace fg_fx_brickwall
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
// The latency_sec entry declares the same 0.005 s that computeConstants turns into `delay`; change
// both together.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "analyzers.lib/name", "Faust Analyzer Library" },
    { "analyzers.lib/version", "1.2.0" },
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/peakholder:author", "Jonatan Liljedahl" },
    { "basics.lib/peakholder:copyright", "Copyright (C) 2022 Dario Sanfilippo <sanfilippo.dario@gmail.com>" },
    { "basics.lib/peakholder:license", "MIT-style STK-4.3 license" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxBrickwall -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "compressors.lib/limiter_lad_N:author", "Dario Sanfilippo" },
    { "compressors.lib/limiter_lad_N:copyright", "Copyright (C) 2020 Dario Sanfilippo <sanfilippo.dario@gmail.com>" },
    { "compressors.lib/limiter_lad_N:license", "GPLv3 license" },
    { "compressors.lib/limiter_lad_stereo:author", "Dario Sanfilippo" },
    { "compressors.lib/limiter_lad_stereo:copyright", "Copyright (C) 2020 Dario Sanfilippo <sanfilippo.dario@gmail.com>" },
    { "compressors.lib/limiter_lad_stereo:license", "GPLv3 license" },
    { "compressors.lib/name", "Faust Compressor Effect Library" },
    { "compressors.lib/version", "1.6.0" },
    { "filename", "fx_brickwall.dsp" },
    { "latency_sec", "0.005" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fx_brickwall" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "routes.lib/name", "Faust Signal Routing Library" },
    { "routes.lib/version", "1.2.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxBrickwall::metadataEntries() { return metadataTable; }

void FxBrickwall::computeConstants()
{
    attackPole = std::exp (-1250.0f / fs);
    holdLength = 0.05f * fs;
    releasePole = std::exp (-5.0f / fs);
    // Truncates: 44100 Hz gives 220, 48000 Hz gives 240. The result must stay below lineLength,
    // since render masks the read position.
    delay = static_cast<int> (0.005f * fs);
}

void FxBrickwall::clearState() { state = {}; }

void FxBrickwall::render (int count, float* const* inputs, float* left, float* right)
{
    const float ceiling = blocks::dbToGain (zones[C::ceiling]);
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    constexpr std::uint32_t mask = lineLength - 1;

    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t n = s.counter;
        const float xL = inL[i], xR = inR[i];
        s.lineL[n & mask] = xL;
        s.lineR[n & mask] = xR;
        const float x = std::max (std::fabs (xL), std::fabs (xR));
        // An equal or higher peak restarts the hold. Otherwise the old peak stays until the count
        // reaches holdLength (2400 at 48 kHz), then the current, possibly lower, level replaces
        // it.
        if (static_cast<float> (s.holdCount) >= holdLength || x >= s.heldPeak)
        {
            s.heldPeak = x;
            s.holdCount = 0;
        }
        else
        {
            ++s.holdCount;
        }
        // The 5 ms delay spans 6.25 attack time constants, so about 0.2% of a step is still
        // missing when the peak reaches the output.
        s.attacked = (1.0f - attackPole) * s.heldPeak + attackPole * s.attacked;
        const float t = std::fabs (s.attacked);
        // The max lets rises through at once; only falls follow the release pole.
        s.released = std::max (t, (1.0f - releasePole) * t + releasePole * s.released);
        // The floor avoids dividing by zero in silence, and the cap at 1 prevents boosting:
        // ceiling 0.5 with level 0.25 gives 2, limited to 1.
        const float gain = std::min (ceiling / std::max (s.released, 1.1920929e-7f), 1.0f);
        // Unsigned wraparound is intended: n = 0 with delay 240 masks to slot 784, which is still
        // zero after a clear.
        const std::uint32_t at = (n - static_cast<std::uint32_t> (delay)) & mask;
        left[i] = std::clamp (gain * s.lineL[at], -ceiling, ceiling);
        right[i] = std::clamp (gain * s.lineR[at], -ceiling, ceiling);
        s.counter = n + 1;
    }
}
} // namespace fg_fx_brickwall
