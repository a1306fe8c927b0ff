/*
 * Renders a drum hit from two layers: three resonators struck by an impulse at the gate's rise,
 * and a burst of high-passed noise for the slap. One gate counter drives both the slap envelope
 * and the body envelope, which closes over the sum of the layers. computeConstants sets up what
 * depends on fs alone and must precede render; render tunes the resonators from the controls at
 * each call. The resonators, noise and gate history persist in state, so a hit can span many
 * blocks.
 */
#include "faust/drums/conga.h"

#include <cmath>

namespace fg_conga
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Conga -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "conga.dsp" },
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
    { "name", "conga" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oneshot", "1" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Conga::metadataEntries() { return metadataTable; }

// Nothing here reads a control, so a control change does not call for running it again; a new fs
// does.
void Conga::computeConstants()
{
    piOverRate = blocks::pi / fs;
    slapFilter = drums::highpassOver (std::tan (blocks::pi * 1200.0f / fs), blocks::sqrt2, blocks::SumOrder::oneFirst);
    slapAttack = blocks::samplesOf (0.001f, fs);
    slapAttackStep = 1.0f / slapAttack;
    // The slap's release is fixed at 30 ms and kept as a reciprocal, unlike the body's, which
    // follows "decay" and is worked out in render.
    slapRelease = 1.0f / blocks::samplesOf (0.03f, fs);
    bodyAttack = blocks::samplesOf (0.0015f, fs);
    bodyAttackStep = 1.0f / bodyAttack;
}

void Conga::clearState() { state = {}; }

void Conga::render (int count, float* const*, float* left, float* right)
{
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const float tone = zones[C::tone];
    // The modes stay below the Nyquist frequency: on the top notes the upper
    // ones would pass it, and a resonator past it rings without bound.
    const auto modeA = drums::bandpassGainOver (std::tan (piOverRate * blocks::belowNyquist (2.1f * freq, fs)),
                                                1.0f / 25.0f, blocks::SumOrder::oneFirst, 0.25f);
    // The modes lie at 1, 1.52 and 2.1 times freq with qualities 18, 22 and 25. A mode held below
    // Nyquist loses its ratio to freq: at 44.1 kHz that starts for the 2.1 mode once freq passes
    // 10500.
    const auto modeB = drums::bandpassGainOver (std::tan (piOverRate * blocks::belowNyquist (1.52f * freq, fs)),
                                                1.0f / 22.0f, blocks::SumOrder::oneFirst, 0.5f);
    // The lowest mode is the strongest and rings longest. By quality / (pi f), a freq of 200 gives
    // time constants of about 29 ms here, 23 ms for modeB and 19 ms for modeA, so the tail settles
    // on freq itself.
    const auto modeC = drums::bandpassGainOver (std::tan (piOverRate * blocks::belowNyquist (freq, fs)), 1.0f / 18.0f,
                                                blocks::SumOrder::oneFirst, 1.0f);
    // At least one sample long, so a tiny "decay" cannot lead to a division by zero.
    const float bodyRelease = 1.0f / std::max (1.0f, zones[C::decay] * fs);
    const float level = 1.1f * zones[C::gain];

    State s = state;
    for (int i = 0; i < count; ++i)
    {
        // The modes are struck by the rise itself: one sample of height g - g'.
        const float rise = gate - s.gate.previousGate;
        // Only a rise strikes; a fall would be negative and is clipped to 0, leaving the modes to
        // ring on.
        const float impulse = rise > 0.0f ? rise : 0.0f;
        // Comes after the rise is taken, because it replaces previousGate, and before both
        // envelopes, so that they see this sample's gate.
        s.gate.step (gate, false);
        const float n = s.noise.next();
        // The noise is shaped before the filter, so the high-pass also acts on the envelope's fast
        // edges. Noise is drawn on every sample, struck or not, so successive hits use different
        // stretches of it.
        const float h = s.slap.highpass<blocks::Norm::byDivision> (
            n * blocks::ar (s.gate, slapAttack, slapAttackStep, slapRelease), slapFilter.k, slapFilter.out);
        const float b = s.modeA.bandpass<blocks::Norm::byDivision> (impulse, modeA.k, modeA.out)
                        + s.modeB.bandpass<blocks::Norm::byDivision> (impulse, modeB.k, modeB.out)
                        + s.modeC.bandpass<blocks::Norm::byDivision> (impulse, modeC.k, modeC.out);
        // "tone" is the level of the slap against the modes, not a frequency; at 0 only the modes
        // are heard. The slap passes through this envelope as well as its own, so a "decay"
        // shorter than 30 ms cuts it too.
        const float out = (3.2f * b + tone * h) * blocks::ar (s.gate, bodyAttack, bodyAttackStep, bodyRelease) * level;
        left[i] = out;
        right[i] = out;
    }
    // Saves the working copy; without it the rise would be seen again at the next call and the
    // drum struck once more per block.
    state = s;
}
} // namespace fg_conga
