/*
 * Renders a sine bass whose pitch can glide in the logarithmic domain, with a short pitch punch,
 * tanh drive and a decaying level. The gate step supplies both the envelope counters and the
 * rising edge that starts the retrigger ramp. classInit and computeConstants have to run before
 * render, which keeps glide, phase and ramps in state from block to block.
 */
#include "faust/synths/sub_808_slide.h"

#include "faust/blocks/Oscillators.h"

namespace fg_sub_808_slide
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
// The "mono" and "legato" entries describe the design as a whole; the control named legato is
// separate and switches the glide at run time.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Sub808Slide -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "sub_808_slide.dsp" },
    { "legato", "1" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "mono", "1" },
    { "name", "sub_808_slide" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Sub808Slide::metadataEntries() { return metadataTable; }

void Sub808Slide::classInit() { blocks::ensureSineTable(); }

void Sub808Slide::computeConstants()
{
    releaseStep = 1.0f / blocks::samplesOf (0.18f, fs);
    attackLength = blocks::samplesOf (0.002f, fs);
    attackStep = 1.0f / attackLength;
    punchAttack = blocks::samplesOf (0.001f, fs);
    punchAttackStep = 1.0f / punchAttack;
    punchRelease = 1.0f / blocks::samplesOf (0.05f, fs);
    invRate = 1.0f / fs;
    rampStep = blocks::retriggerRampStep (fs);
}

void Sub808Slide::clearState() { state = {}; }

void Sub808Slide::render (int count, float* const*, float* left, float* right)
{
    const float* table = blocks::sineTable();
    const float boom = zones[C::boom];
    const float drive = zones[C::drive];
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;

    // The glide runs on ln(freq). A freq of 0 or below has no logarithm: the
    // glide then heads for ln 1 while the oscillator runs at freq itself
    // (stopped at 0, backwards below), so the voice never turns to NaN.
    const float logFreq = blocks::logPitch (freq);
    // The slide control is in milliseconds, so 80 becomes 0.08 s. With legato off the pole is 0,
    // and the glide lands on the target in one sample.
    const float pole = zones[C::legato] > 0.5f ? blocks::glidePole (0.001f * zones[C::slide], fs) : 0.0f;
    const float glideInput = (1.0f - pole) * logFreq;
    const float baseIncrement = freq * invRate;
    const float decaySlope = 1.0f / std::max (1.0f, fs * zones[C::decay]);
    // Sustain is 0, so a held note fades to silence once the decay has passed.
    const blocks::AdsrShape amp { attackLength, attackStep, decaySlope, 0.0f, releaseStep };

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    s.velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        const bool rising = s.gate.step (gate, gateIsOff);
        s.logGlide = pole * s.logGlide + glideInput;
        // Turns the remaining log distance into a frequency ratio. Going from 55 to 110 Hz, the
        // distance starts near -0.693 and the ratio near 0.5, so the pitch sets off from 55 Hz.
        // Once the glide has arrived, the equality test skips the exponential.
        const float glideFactor = s.logGlide == logFreq ? 1.0f : std::exp (s.logGlide - logFreq);
        const float punch = blocks::ar (s.gate, punchAttack, punchAttackStep, punchRelease);
        // At full punch, a boom of 8 runs the oscillator at nine times the note's frequency; 0
        // leaves the pitch alone.
        s.phase = blocks::advancePhase (s.phase, (1.0f + boom * punch) * baseIncrement * glideFactor, running);
        running = 1.0f;
        // Drive comes before the level envelope, so the distortion keeps its character while the
        // note fades.
        const float v = std::tanh (drive * blocks::sineRead (table, s.phase));
        const float y = 0.85f * s.velocity.next (rampStep) * v * s.ramp.apply (rising, blocks::adsr (s.gate, amp), rampStep);
        // Takes the finished sample, velocity and envelope included, so it has to follow the
        // computation of y.
        s.velocity.hear (y);
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_sub_808_slide
