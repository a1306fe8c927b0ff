/*
 * Runs a stereo signal through a single peaking filter whose centre and gain follow their controls
 * gradually. Each sample first advances the two smoothers, then builds one set of coefficients
 * from them, then filters both channels with that set. Only the filter memories are separate per
 * channel.
 */
#include "faust/effects/fx_bell.h"

#include "faust/blocks/Rate.h"

#include <cmath>

namespace fg_fx_bell
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxBell -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "filename", "fx_bell.dsp" },
    { "filters.lib/fir:author", "Julius O. Smith III" },
    { "filters.lib/fir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/fir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/iir:author", "Julius O. Smith III" },
    { "filters.lib/iir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/peak_eq:author", "Julius O. Smith III" },
    { "filters.lib/peak_eq:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/peak_eq:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf2:author", "Julius O. Smith III" },
    { "filters.lib/tf2:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf2s:author", "Julius O. Smith III" },
    { "filters.lib/tf2s:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2s:license", "MIT-style STK-4.3 license" },
    { "filters.lib/version", "1.3.0" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fx_bell" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxBell::metadataEntries() { return metadataTable; }

void FxBell::computeConstants()
{
    piOverFs = blocks::pi / fs;
    twoPiOverFs = 2.0f * blocks::pi / fs;
    // Gives a time constant of about 1/44.1 s, or 23 ms, at any rate: 0.001 per sample at 44100
    // Hz, 0.00092 at 48000 Hz.
    smoothGain = 44.1f / fs;
}

// Zeroes the smoothed values too, so after a clear the centre glides up from 0 Hz rather than
// starting at the control.
void FxBell::clearState() { state = {}; }

void FxBell::render (int count, float* const* inputs, float* left, float* right)
{
    const float pole = 1.0f - smoothGain;
    const float freqTarget = smoothGain * zones[C::freq];
    const float gainTarget = smoothGain * zones[C::gain];
    // q is not smoothed: a change applies from the next block. It divides, so it must stay above
    // 0; the control's minimum is 0.4.
    const float bandwidthFactor = blocks::pi / (fs * zones[C::q]); // k = factor f / sin(2 pi f / fs)

    const float* inL = inputs[0];
    const float* inR = inputs[1];
    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        // Runs before the division below: from a cleared state the first centre is already about
        // 0.92 Hz for a 1000 Hz target at 48000 Hz, so the sine is not zero.
        s.freq = pole * s.freq + freqTarget;
        s.gain = pole * s.gain + gainTarget;
        // Limits only the value used here; s.freq goes on gliding to the full target. At half the
        // rate the sine would reach 0 and the tangent would blow up.
        const float f = blocks::belowNyquist (s.freq, fs);
        // For 1000 Hz, q 2 and 48000 Hz this is 0.0327 / 0.1305, about 0.251; at low centres it
        // tends to 1 / (2 q).
        const float k = bandwidthFactor * f / std::sin (twoPiOverFs * f);
        const auto coefficients = blocks::peakEq (1.0f / std::tan (piOverFs * f), k, s.gain);
        left[i] = s.left.process (inL[i], coefficients);
        right[i] = s.right.process (inR[i], coefficients);
    }
}
} // namespace fg_fx_bell
