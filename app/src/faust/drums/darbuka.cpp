/*
 * Each rise of the gate strikes four resonators with a single-sample impulse and opens a short
 * burst of filtered noise, which are grouped into a high and a low stroke and mixed by pitch. The
 * filter for the noise and the fixed envelope times depend only on the sample rate, so
 * computeConstants sets them and must run before render. Mode tuning, stroke weights and release
 * lengths follow the controls and are worked out once a block. One set of gate counters drives all
 * the envelopes, which differ only in their times.
 */
#include "faust/drums/darbuka.h"

#include <cmath>

namespace fg_darbuka
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Darbuka -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "darbuka.dsp" },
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
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/resonbp:author", "Julius O. Smith III" },
    { "filters.lib/resonbp:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/resonbp:license", "MIT-style STK-4.3 license" },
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
    { "name", "darbuka" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oneshot", "1" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Darbuka::metadataEntries() { return metadataTable; }

void Darbuka::computeConstants()
{
    piOverRate = blocks::pi / fs;
    // This corner depends on no control, so the coefficients are worked out here rather than at
    // every block.
    slapFilter = drums::highpassOver (std::tan (blocks::pi * 2500.0f / fs), blocks::sqrt2, blocks::SumOrder::oneFirst);
    slapAttack = blocks::samplesOf (0.0005f, fs);
    slapAttackStep = 1.0f / slapAttack;
    // Kept as a step per sample, the reciprocal of the length, because blocks::ar takes the
    // release in that form; for the attack it takes both length and step.
    slapRelease = 1.0f / blocks::samplesOf (0.02f, fs);
    highAttack = blocks::samplesOf (0.0008f, fs);
    highAttackStep = 1.0f / highAttack;
    lowAttack = blocks::samplesOf (0.001f, fs);
    lowAttackStep = 1.0f / lowAttack;
}

void Darbuka::clearState() { state = {}; }

void Darbuka::render (int count, float* const*, float* left, float* right)
{
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const float ring = zones[C::ring];
    const float snap = zones[C::snap];
    // The floor holds until freq passes 125 Hz, where 2.4 * 125 = 300. At 110 Hz the high modes
    // therefore sit at 300 and 549 Hz, and at 200 Hz they have moved to 480 and 878.4 Hz.
    const float d = std::max (300.0f, 2.4f * freq);
    // The high stroke's modes stay below the Nyquist frequency: on the top
    // notes they would pass it, and a resonator past it rings without bound.
    const auto modeA = drums::bandpassGainOver (std::tan (piOverRate * blocks::belowNyquist (1.83f * d, fs)),
                                                1.0f / 34.0f, blocks::SumOrder::oneFirst, 0.5f);
    const auto modeB = drums::bandpassGainOver (std::tan (piOverRate * blocks::belowNyquist (d, fs)), 1.0f / 30.0f,
                                                blocks::SumOrder::oneFirst, 0.8f);
    const float slapWeight = 0.5f + 0.7f * snap;
    // Snap lengthens the high stroke as well as raising the slap: at 0.6 the release is 0.074 s
    // and slapWeight is 0.92.
    const float highRelease = 1.0f / std::max (1.0f, (0.05f + 0.04f * snap) * fs);
    // Below 140 Hz the low stroke leads; from 300 Hz up the high one.
    const float k = 0.85f * std::clamp ((freq - 140.0f) * 0.00625f, 0.0f, 1.0f);
    // At 140 Hz or below k is 0 and the weights are 0.285 high and 3.4 low. At 220 Hz k is 0.425,
    // giving 1.0925 and 1.955. From 300 Hz k stays at 0.85, giving 1.9 and 0.51, so neither stroke
    // drops out completely.
    const float highWeight = 1.9f * (0.15f + k);
    const float lowWeight = 3.4f * (1.0f - k);
    const float lowRelease = 1.0f / std::max (1.0f, (0.18f + 0.25f * ring) * fs);
    // Past 160 Hz the low modes stop following the pitch and only the balance goes on changing.
    // The upper mode then reaches at most 2.31 * 160 = 369.6 Hz, so these two are tuned without
    // the Nyquist limit.
    const float low = std::clamp (freq, 70.0f, 160.0f);
    const auto modeC =
        drums::bandpassGainOver (std::tan (piOverRate * (2.31f * low)), 1.0f / 20.0f, blocks::SumOrder::oneFirst, 0.3f);
    const auto modeD =
        drums::bandpassGainOver (std::tan (piOverRate * low), 1.0f / 14.0f, blocks::SumOrder::oneFirst, 1.0f);
    const float level = 0.32f * zones[C::gain];

    State s = state;
    for (int i = 0; i < count; ++i)
    {
        // Read before gate.step moves the counters on, while previousGate still holds the last
        // sample's value; after the step there would be no rise left to see. A gate going from 0
        // to 1 gives an impulse of 1 for one sample, and a falling gate gives a negative
        // difference that becomes 0.
        const float rise = gate - s.gate.previousGate;
        const float impulse = rise > 0.0f ? rise : 0.0f;
        s.gate.step (gate, false);
        const float n = s.noise.next();
        // The noise is shaped before it is filtered, so once the burst is over the filter receives
        // silence and only its own short ringing remains.
        const float h = s.slap.highpass<blocks::Norm::byDivision> (
            n * blocks::ar (s.gate, slapAttack, slapAttackStep, slapRelease), slapFilter.k, slapFilter.out);
        // The modes get the impulse alone and ring from their own memory. The stroke envelope is
        // applied later, to their output, so it fades what is heard without damping the
        // resonators, and a quick second hit adds to whatever is still ringing in them.
        const float highStroke = s.modeA.bandpass<blocks::Norm::byDivision> (impulse, modeA.k, modeA.out)
                                 + s.modeB.bandpass<blocks::Norm::byDivision> (impulse, modeB.k, modeB.out)
                                 + slapWeight * h;
        const float lowStroke = s.modeC.bandpass<blocks::Norm::byDivision> (impulse, modeC.k, modeC.out)
                                + s.modeD.bandpass<blocks::Norm::byDivision> (impulse, modeD.k, modeD.out);
        const float out = level
                          * (highWeight * blocks::ar (s.gate, highAttack, highAttackStep, highRelease) * highStroke
                             + lowWeight * blocks::ar (s.gate, lowAttack, lowAttackStep, lowRelease) * lowStroke);
        left[i] = out;
        right[i] = out;
    }
    // Work is done on a local copy, so an early exit from the loop would lose the block's progress
    // unless it also stored the copy.
    state = s;
}
} // namespace fg_darbuka
