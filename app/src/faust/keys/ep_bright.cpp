/*
 * Sums a frequency-modulated sine and two body partials, shapes them with one envelope and writes
 * the result to both outputs. classInit prepares the sine table and computeConstants the
 * rate-dependent steps, both needed before render. Each sample advances the gate first, then the
 * phases, with the modulator ahead of the tine it bends. The ramps for level and velocity come
 * last, and the velocity ramp is then given the finished sample.
 */
#include "faust/keys/ep_bright.h"

#include "faust/blocks/Oscillators.h"

namespace fg_ep_bright
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn EpBright -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "ep_bright.dsp" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "ep_bright" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
static_assert (mivodaw::faust::keysAscending (metadataTable));
} // namespace

std::span<const mivodaw::faust::MetaEntry> EpBright::metadataEntries() { return metadataTable; }

void EpBright::classInit() { blocks::ensureSineTable(); }

void EpBright::computeConstants()
{
    invRate = 1.0f / fs;
    // The partial ratios are folded into the reciprocal rate. At 220 Hz they give 440.22 and
    // 660.66 Hz, so the partials drift slowly against exact harmonics.
    secondInvRate = 2.001f / fs;
    thirdInvRate = 3.003f / fs;
    ampAttack = blocks::samplesOf (0.002f, fs);
    ampAttackStep = 1.0f / ampAttack;
    ampReleaseStep = 1.0f / blocks::samplesOf (0.25f, fs);
    tineAttack = blocks::samplesOf (0.001f, fs);
    tineAttackStep = 1.0f / tineAttack;
    tineReleaseStep = 1.0f / blocks::samplesOf (0.09f, fs);
    rampStep = blocks::retriggerRampStep (fs);
}

void EpBright::clearState() { state = {}; }

void EpBright::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float body = zones[C::body];

    const float thirdIncrement = freq * thirdInvRate;
    const float secondIncrement = freq * secondInvRate;
    const float modulatorIncrement = zones[C::bell] * freq * invRate;
    const float tineIncrement = freq * invRate;
    // At the default tine of 0.7 the depth is 0.63, swinging the tine between 0.37 and 1.63 times
    // the note at the envelope's peak. Above a tine of about 1.11 the depth passes 1 and the phase
    // step can turn negative.
    const float depth = 0.9f * zones[C::tine];
    const blocks::AdsrShape ampShape { ampAttack, ampAttackStep, 0.75f / blocks::samplesOf (zones[C::decay], fs), 0.25f,
                                       ampReleaseStep };

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    // Gain is handed over as a target instead of being multiplied in directly, so a new value
    // reaches the output through next() in the loop.
    s.velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        const bool rising = s.gate.step (gate, gateIsOff);
        s.thirdPhase = blocks::advancePhase (s.thirdPhase, thirdIncrement, running);
        s.secondPhase = blocks::advancePhase (s.secondPhase, secondIncrement, running);
        s.modulatorPhase = blocks::advancePhase (s.modulatorPhase, modulatorIncrement, running);
        const float modulation = depth * blocks::ar (s.gate, tineAttack, tineAttackStep, tineReleaseStep)
                                 * blocks::sineRead (sine, s.modulatorPhase);
        s.tinePhase = blocks::advancePhase (s.tinePhase, tineIncrement * (1.0f + modulation), running);
        running = 1.0f;
        // Body scales only the two partials, so at 0 the tine sounds alone.
        const float x = (blocks::sineRead (sine, s.secondPhase) + 0.35f * blocks::sineRead (sine, s.thirdPhase)) * body
                        + blocks::sineRead (sine, s.tinePhase);
        // With body and gain at 1 the sines add up to at most 2.35, which the 0.34 brings to about
        // 0.8.
        const float y = s.ramp.apply (rising, blocks::adsr (s.gate, ampShape), rampStep) * (0.34f * s.velocity.next (rampStep)) * x;
        s.velocity.hear (y);
        left[i] = y;
        right[i] = y;
    }
    // Keeps running at 1 from the next block on, until clearState sets started back to 0.
    s.started = 1;
    state = s;
}
} // namespace fg_ep_bright
