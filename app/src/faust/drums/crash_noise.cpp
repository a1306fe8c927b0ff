/*
 * One noise source feeds two parallel paths, a high-pass followed by a low-pass and a separate
 * shimmer band, whose sum is scaled by a squared exponential envelope and saturated. The
 * rate-dependent constants from computeConstants must be in place before render runs. At each
 * block render turns the controls into filter coefficients and a release pole, then works on a
 * local copy of state that it stores back at the end. That stored copy carries the noise, the
 * filter memories, the gate history and the envelope level across block boundaries.
 */
#include "faust/drums/crash_noise.h"

#include "faust/blocks/Envelopes.h"

#include <climits>
#include <cmath>

namespace fg_crash_noise
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn CrashNoise -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsre:author", "Julius O. Smith III" },
    { "envelopes.lib/adsre:licence", "STK-4.3" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "crash_noise.dsp" },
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
    { "filters.lib/resonbp:author", "Julius O. Smith III" },
    { "filters.lib/resonbp:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/resonbp:license", "MIT-style STK-4.3 license" },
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
    { "name", "crash_noise" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oneshot", "1" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> CrashNoise::metadataEntries() { return metadataTable; }

void CrashNoise::computeConstants()
{
    // The cast truncates: at 44100 Hz, 88.2 becomes 88.
    attackSamples = static_cast<int> (0.002f * fs);
    attackPole = blocks::glidePole (0.00028943561f, fs); // 0.002 / 6.91: 60 dB in 2 ms
    piOverRate = blocks::pi / fs;
}

void CrashNoise::clearState() { state = {}; }

void CrashNoise::render (int count, float* const*, float* left, float* right)
{
    // Corners at or above half the rate would make the sections unstable:
    // each is held below it.
    const float corner = std::max (2500.0f, 12.0f * zones[C::freq]);
    // With freq at 300 the corner is 3600 Hz and this band sits at 5760 Hz; below about 208 Hz the
    // 2500 Hz floor takes over. At the top freq of 2000 the band would ask for 38400 Hz, which is
    // why the limit is needed even at common rates. 0.45454547 is 1/2.2, the reciprocal of the
    // band's Q.
    const auto band =
        blocks::resonBandpass (std::tan (piOverRate * blocks::belowNyquist (1.6f * corner, fs)), 0.45454547f, 1.0f,
                               blocks::SumOrder::squareFirst, blocks::ResonForm::divideByProduct);
    // tan grows without bound as its argument nears pi/2, that is as the corner nears half the
    // rate. At freq 2000 the corner is 24000 Hz, exactly half of 48000.
    const auto highpass = blocks::butterworth3Tan (std::tan (piOverRate * blocks::belowNyquist (corner, fs)),
                                                   blocks::SumOrder::squareFirst);
    const auto lowpass =
        drums::lowpassOver (std::tan (piOverRate * blocks::belowNyquist (6000.0f + 10000.0f * zones[C::tone], fs)),
                            blocks::sqrt2, blocks::SumOrder::squareFirst);
    // Reduces the gate to 0 or 1, so its height has no effect on loudness; only gain sets the
    // drive.
    const float gateOn = zones[C::gate] > 0.0f ? 1.0f : 0.0f;
    // A decay of 1.8 s gives a time constant of about 0.26 s. Because the output uses the envelope
    // squared, the quiet tail falls 60 dB in about half the decay time, here 0.9 s.
    const float releasePole = blocks::glidePole (0.1447178f * zones[C::decay], fs); // decay / 6.91
    const float shimmer = 0.5f * zones[C::shimmer];
    const float drive = 0.7f * zones[C::gain];

    State s = state;
    for (int i = 0; i < count; ++i)
    {
        // Counts 1 on the first sample with the gate on and stops at INT_MAX, since signed
        // overflow would be undefined.
        s.gateOnSamples = gateOn != 0.0f ? s.gateOnSamples + (s.gateOnSamples != INT_MAX ? 1 : 0) : 0;
        // Has to be compared before previousGateOn is overwritten. As that value is kept in state,
        // a gate raised between two blocks is still seen on the first sample of the second.
        const bool edge = gateOn > s.previousGateOn;
        s.previousGateOn = gateOn;
        // With attackSamples at 88 the attack covers counts 1 to 87. The edge test guarantees one
        // attack sample even when attackSamples is 0 or 1. Dropping the gate ends the attack at
        // once, and holding it on past the attack does not sustain the sound.
        const bool attacking = gateOn != 0.0f && (s.gateOnSamples < attackSamples || edge);

        const float n = s.noise.next();
        const float bandOut = shimmer * s.band.bandpass<blocks::Norm::byDivision> (n, band.k, band.out);
        const float hp = s.highpass.highpass<blocks::Norm::byDivision> (n, highpass);
        // Takes the high-passed noise, not the raw sample, so the two act in series; the shimmer
        // band bypasses both.
        const float lp = s.lowpass.lowpass<blocks::Norm::byDivision> (hp, lowpass.k, lowpass.out);
        // A new edge does not reset the envelope: both branches step the same object, so a
        // repeated hit starts from the level the tail has reached.
        const float env = attacking ? s.envelope.step (1.0f, attackPole) : s.envelope.step (0.0f, releasePole);
        // The saturation follows the envelope, so the loud onset is bent more than the tail, and
        // the result stays within -1 to 1. An envelope of 0.5 scales the sum by 0.25.
        const float out = std::tanh (drive * env * env * (lp + bandOut));
        left[i] = out;
        right[i] = out;
    }
    state = s;
}
} // namespace fg_crash_noise
