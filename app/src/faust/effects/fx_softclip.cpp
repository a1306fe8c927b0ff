/*
 * Clips each channel at twice the sample rate: every input sample yields two interpolated points,
 * both pass the tanh curve, and two filter sums bring them back to one output. The taps are built
 * once at start-up from the half prototype and shared by all instances. render steps the smoothed
 * drive and passes it, with a common sample counter, to each channel's process, which keeps its
 * own histories.
 */
#include "faust/effects/fx_softclip.h"

#include <cmath>

namespace fg_fx_softclip
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxSoftclip -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "filename", "fx_softclip.dsp" },
    { "filters.lib/fir:author", "Julius O. Smith III" },
    { "filters.lib/fir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/fir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1:author", "Julius O. Smith III" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/version", "1.3.0" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fx_softclip" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

const float FxSoftclip::prototype[32] = {
    0.000724661222f, -0.00131818547f, -0.00146947266f, 0.000663630315f, 0.00204644934f,  -0.000508064928f,
    -0.00316953775f, -0.000263967406f, 0.00431975489f, 0.00164196605f, -0.00537005952f, -0.00378469261f,
    0.00602507032f,  0.00675451709f,  -0.00592506211f, -0.0105336625f, 0.0046366048f,   0.0150074055f,
    -0.00164687855f, -0.0199607518f,  -0.00368074351f, 0.0250904784f,  0.0122659951f,   -0.0300334711f,
    -0.0258220192f,  0.034401767f,    0.048649244f,    -0.0378295518f, -0.0966826305f,  0.0400197022f,
    0.315098614f,    0.459229231f,
};

namespace
{
// Taps in oldest-to-newest order over the 32 newest values: the even phase
// h[2j] and the odd phase h[2j+1] (j = 31 - i; the odd phase has 31 taps, its
// oldest slot is 0), and the interpolator's doubled copies.
struct Taps
{
    alignas (32) float even[32], odd[32], evenTwice[32], oddTwice[32];

    Taps()
    {
        // Mirrors the stored half around the centre tap 31; for example h (40) reads
        // prototype[22].
        auto h = [] (int m) { return FxSoftclip::prototype[m <= 31 ? m : 62 - m]; };
        for (int i = 0; i < 32; ++i)
        {
            const int j = 31 - i;
            even[i] = h (2 * j);
            // At j = 31 the odd phase would ask for h (63), which mirrors to index -1, so that
            // slot is zero instead.
            odd[i] = j <= 30 ? h (2 * j + 1) : 0.0f;
            evenTwice[i] = 2.0f * even[i];
            oddTwice[i] = 2.0f * odd[i];
        }
    }
};

// The prototype is initialised from constants, so it is ready when this constructor runs at
// start-up.
const Taps taps;

// Sum of taps[i] * values[i] over 32 values in eight interleaved partial sums
// (a fixed order the compiler can run as vectors).
inline float dot32 (const float* t, const float* v) noexcept
{
    float acc[8] = {};
    for (int i = 0; i < 32; i += 8)
        for (int l = 0; l < 8; ++l)
            acc[l] += t[i + l] * v[i + l];
    // Float addition is not associative, so changing this grouping can change the last bits of the
    // output.
    return ((acc[0] + acc[4]) + (acc[1] + acc[5])) + ((acc[2] + acc[6]) + (acc[3] + acc[7]));
}
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxSoftclip::metadataEntries() { return metadataTable; }

void FxSoftclip::computeConstants()
{
    smoothGain = blocks::ParamSmoother::coefficient (fs);
    smoothPole = 1.0f - smoothGain;
}

void FxSoftclip::clearState() { state = {}; }

float FxSoftclip::Channel::process (std::uint32_t n, float x, float drive) noexcept
{
    // The mask needs a power-of-two length. The counter's wrap at 2^32 is a multiple of 32, so the
    // ring position continues without a jump.
    const std::uint32_t at = n & (historyLength - 1);
    input[at] = input[at + historyLength] = x;
    // With n = 33, at is 1: the sample goes to slots 1 and 33, and the window runs from slot 2 to
    // slot 33.
    const float* recent = input + at + 1; // the 32 newest inputs, oldest first
    // The doubled taps make up for the level halved by inserting a zero between input samples.
    const float a = dot32 (taps.evenTwice, recent);
    const float b = dot32 (taps.oddTwice, recent);
    // The drive must not be zero here. With drive 2 and a = 1 the result is tanh (2) / 2, about
    // 0.48, just under the limit of 0.5.
    const float ca = std::tanh (drive * a) / drive;
    const float cb = std::tanh (drive * b) / drive;
    even[at] = even[at + historyLength] = ca;
    odd[at] = odd[at + historyLength] = cb;
    // The odd point of a pair is the later one, so this output may use odd points only up to the
    // previous sample. That is why oddSum is added first and refreshed afterwards.
    const float y = dot32 (taps.even, even + at + 1) + oddSum;
    oddSum = dot32 (taps.odd, odd + at + 1);
    return y;
}

void FxSoftclip::render (int count, float* const* inputs, float* left, float* right)
{
    const float driveTarget = smoothGain * blocks::dbToGain (zones[C::drive]);
    const float* inL = inputs[0];
    const float* inR = inputs[1];

    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        const float drive = s.drive.step (smoothPole, driveTarget);
        left[i] = s.left.process (s.counter, inL[i], drive);
        right[i] = s.right.process (s.counter, inR[i], drive);
        // Advances once per frame, after both channels have used the same ring position.
        ++s.counter;
    }
}
} // namespace fg_fx_softclip
