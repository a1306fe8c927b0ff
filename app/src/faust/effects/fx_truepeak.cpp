#include "faust/effects/fx_truepeak.h"

#include "faust/blocks/Dynamics.h"
#include "faust/blocks/TruePeak.h"

#include <algorithm>
#include <cmath>

namespace fg_fx_truepeak
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/parallelOp:author", "Bart Brouns" },
    { "basics.lib/parallelOp:copyright", "Copyright (c) 2020 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxTruepeak -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "filename", "fx_truepeak.dsp" },
    { "latency", "288" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fx_truepeak" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};

// Four lanes of single precision (GCC/Clang vector extension): the seven
// interpolation filters and a zero lane run as two vectors per tap.
using Lanes = float __attribute__ ((vector_size (16)));

inline Lanes loadLanes (const float* p) noexcept
{
    Lanes v;
    __builtin_memcpy (&v, p, sizeof (v));
    return v;
}

inline Lanes absLanes (Lanes v) noexcept { return v < 0.0f ? -v : v; }

inline Lanes maxLanes (Lanes a, Lanes b) noexcept { return a > b ? a : b; }

// The largest |estimate| of the seven interpolated points of both channels
// and of the two samples around them; newest points at each channel's newest
// sample.
inline float peakEstimate (const float* newestL, const float* newestR) noexcept
{
    const blocks::TruePeakRow* taps = blocks::truePeakTaps();
    Lanes l0 {}, l1 {}, r0 {}, r1 {};
    for (int k = 0; k < blocks::truePeakTapCount; ++k)
    {
        const Lanes h0 = loadLanes (taps[k]), h1 = loadLanes (taps[k] + 4);
        const float uL = newestL[-k], uR = newestR[-k];
        l0 += h0 * uL;
        l1 += h1 * uL;
        r0 += h0 * uR;
        r1 += h1 * uR;
    }
    const Lanes m = maxLanes (maxLanes (absLanes (l0), absLanes (l1)), maxLanes (absLanes (r0), absLanes (r1)));
    float peak = std::max (std::max (std::fabs (newestL[-16]), std::fabs (newestL[-15])),
                           std::max (std::fabs (newestR[-16]), std::fabs (newestR[-15])));
    for (int p = 0; p < 4; ++p)
        peak = std::max (peak, m[p]);
    return peak;
}
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxTruepeak::metadataEntries() { return metadataTable; }

void FxTruepeak::classInit() { blocks::ensureTruePeakTable(); }

void FxTruepeak::computeConstants() { releasePole = std::exp (-12.5f / fs); }

void FxTruepeak::clearState() { state = {}; }

void FxTruepeak::Stage::process (std::uint32_t n, float inL, float inR, float ceiling, float pole, float& outL,
                                 float& outR) noexcept
{
    const std::uint32_t at = n & (historyLength - 1);
    historyL[at] = historyL[at + historyLength] = inL;
    historyR[at] = historyR[at + historyLength] = inR;
    const float* newestL = historyL + at + historyLength;
    const float* newestR = historyR + at + historyLength;

    const float peak = peakEstimate (newestL, newestR);
    const float needed = 1.0f - ceiling / std::max (peak, ceiling);
    release = std::max (pole * release, needed);

    // Hold: the maximum of the last 128 values of the release state; ramp:
    // the mean of the last 128 maxima. Level j of each ring holds the max
    // (sum) of the 2^j values ending at that sample, so each sample costs one
    // step per level.
    const std::uint32_t now = n & (window - 1);
    float held = release;
    maxLevels[0][now] = held;
    for (int j = 1; j < 7; ++j)
    {
        held = std::max (held, maxLevels[j - 1][(n - (1u << (j - 1))) & (window - 1)]);
        maxLevels[j][now] = held;
    }
    held = std::max (held, maxLevels[6][(n - 64u) & (window - 1)]);

    float sum = held;
    sumLevels[0][now] = sum;
    for (int j = 1; j < 7; ++j)
    {
        sum = sum + sumLevels[j - 1][(n - (1u << (j - 1))) & (window - 1)];
        sumLevels[j][now] = sum;
    }
    sum = sum + sumLevels[6][(n - 64u) & (window - 1)];
    const float gain = 1.0f - sum * 0.0078125f;

    const std::uint32_t delayed = (n - static_cast<std::uint32_t> (delay)) & (historyLength - 1);
    outL = std::clamp (gain * historyL[delayed], -ceiling, ceiling);
    outR = std::clamp (gain * historyR[delayed], -ceiling, ceiling);
}

void FxTruepeak::render (int count, float* const* inputs, float* left, float* right)
{
    const float ceiling = zones[C::ceiling];
    const float ceiling1 = blocks::dbToGain (ceiling - 1.0f);
    const float ceiling2 = blocks::dbToGain (ceiling - 0.1f);
    const float* inL = inputs[0];
    const float* inR = inputs[1];

    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        float l, r;
        s.first.process (s.counter, inL[i], inR[i], ceiling1, releasePole, l, r);
        s.second.process (s.counter, l, r, ceiling2, releasePole, left[i], right[i]);
        ++s.counter;
    }
}
} // namespace fg_fx_truepeak
