/*
 * Makes a reversed crash: white noise is high-passed, low-passed and shaped by an envelope whose
 * long attack is the swell and whose release is a short cut-off. Rate-dependent constants come
 * from computeConstants, while the high-pass and swell length follow controls and are rebuilt at
 * the start of each render block. State keeps the gate counters, noise and both filters' memory
 * between blocks. No oscillator is involved, so there is neither a sine table to prepare nor a
 * phase to carry.
 */
#include "faust/drums/rev_crash.h"

#include <cmath>

namespace fg_rev_crash
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
// Sorted by key in byte order; the "oneshot" entry declares the design one-shot.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "compile_options", "-lang cpp -ct 1 -cn RevCrash -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "rev_crash.dsp" },
    { "filters.lib/fir:author", "Julius O. Smith III" },
    { "filters.lib/fir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/fir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/highpass:author", "Julius O. Smith III" },
    { "filters.lib/highpass:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:author", "Julius O. Smith III" },
    { "filters.lib/iir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/lowpass:license", "MIT-style STK-4.3 license" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/tf1:author", "Julius O. Smith III" },
    { "filters.lib/tf1:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf1:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf1s:author", "Julius O. Smith III" },
    { "filters.lib/tf1s:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf1s:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf2:author", "Julius O. Smith III" },
    { "filters.lib/tf2:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf2s:author", "Julius O. Smith III" },
    { "filters.lib/tf2s:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2s:license", "MIT-style STK-4.3 license" },
    { "filters.lib/version", "1.3.0" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "rev_crash" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oneshot", "1" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> RevCrash::metadataEntries() { return metadataTable; }

// Must run again whenever fs changes, since the release, the corner scaling and the low-pass all
// depend on it.
void RevCrash::computeConstants()
{
    // The tail after the peak lasts 50 ms, so at 48 kHz the envelope falls by about 1/2400 per
    // sample.
    release = 1.0f / blocks::samplesOf (0.05f, fs);
    piOverRate = blocks::pi / fs;
    // Corners at or above half the rate would make the sections unstable.
    topLowpass = blocks::onePoleCoefficients (1.0f / std::tan (blocks::pi * blocks::belowNyquist (14000.0f, fs) / fs));
}

void RevCrash::clearState() { state = {}; }

void RevCrash::render (int count, float* const*, float* left, float* right)
{
    const float gate = zones[C::gate];
    // The corner follows the "bright" control, so one tangent is spent per block and none per
    // sample; a change of the control is heard from the next block. The limit matters here too, as
    // the control may ask for a corner the rate cannot hold.
    const auto highpass = drums::highpassOver (std::tan (piOverRate * blocks::belowNyquist (zones[C::bright], fs)),
                                               blocks::sqrt2, blocks::SumOrder::squareFirst);
    // Serves as the attack length in samples. The floor of 1 keeps swellStep finite and no greater
    // than 1 even for a swell of zero.
    const float swellLength = std::max (1.0f, fs * zones[C::swell]);
    const float swellStep = 1.0f / swellLength;
    const float level = 0.7f * zones[C::gain];

    State s = state;
    for (int i = 0; i < count; ++i)
    {
        // Has to precede the ar call, which reads the counters. False is passed for the gate's
        // fall, so letting go early does not cut the swell short.
        s.gate.step (gate, false);
        // The coefficients from highpassOver go with Norm::byDivision; kick_psy pairs
        // highpassFactor with the default form. Change the two together or the level will be
        // wrong.
        const float y = s.lowpass.lowpass (
            s.highpass.highpass<blocks::Norm::byDivision> (s.noise.next(), highpass.k, highpass.out), topLowpass);
        const float env = blocks::ar (s.gate, swellLength, swellStep, release);
        // Squaring the straight ramp holds the sound back and then lets it rush up: halfway
        // through the swell env is 0.5 and the gain 0.25, at three quarters it is 0.5625.
        const float out = level * y * env * env;
        left[i] = out;
        right[i] = out;
    }
    // The loop works on a local copy, so a return before this line would replay the same noise and
    // envelope in the next block.
    state = s;
}
} // namespace fg_rev_crash
