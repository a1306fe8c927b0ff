/*
 * Renders a lead voice that can glide between notes: a saw and a sine on one shared phase pass
 * through a smoothed low-pass, then envelope, retrigger ramp and velocity. classInit prepares the
 * tables and computeConstants the rate-dependent values, and render needs both. Within a sample
 * the order matters: the gate step comes before the envelopes that read its counters, and glide
 * and vibrato settle the pitch before the phase advances. The glide position and smoothed cutoff
 * stay in state, so slides and sweeps continue across blocks.
 */
#include "faust/synths/lead_legato.h"

#include "faust/blocks/Oscillators.h"

namespace fg_lead_legato
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
// Besides the library credits this table carries the entries mono and legato, each set to 1.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn LeadLegato -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/asr:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "lead_legato.dsp" },
    { "filters.lib/fir:author", "Julius O. Smith III" },
    { "filters.lib/fir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/fir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/iir:author", "Julius O. Smith III" },
    { "filters.lib/iir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/lowpass:license", "MIT-style STK-4.3 license" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/tf2:author", "Julius O. Smith III" },
    { "filters.lib/tf2:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf2s:author", "Julius O. Smith III" },
    { "filters.lib/tf2s:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2s:license", "MIT-style STK-4.3 license" },
    { "filters.lib/version", "1.3.0" },
    { "interpolators.lib/interpolate_cubic:author", "Stéphane Letz" },
    { "interpolators.lib/interpolate_cubic:licence", "MIT" },
    { "interpolators.lib/name", "Faust Interpolator Library" },
    { "interpolators.lib/version", "1.3.0" },
    { "legato", "1" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "mono", "1" },
    { "name", "lead_legato" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> LeadLegato::metadataEntries() { return metadataTable; }

void LeadLegato::classInit()
{
    blocks::ensureSawBank();
    blocks::ensureSineTable();
}

void LeadLegato::computeConstants()
{
    // Gain and pole add up to 1, so the smoothed cutoff settles on its target. The time constant
    // is fs / 44.1 samples, about 23 ms at any rate; at 44.1 kHz the pair is 0.001 and 0.999.
    smoothGain = 44.1f / fs;
    smoothPole = 1.0f - 44.1f / fs;
    piOverRate = blocks::pi / fs;
    // The fall from 1 to the 0.85 sustain in render, taken in 0.15 s.
    decaySlope = 0.15f / blocks::samplesOf (0.15f, fs);
    // The vibrato rate is fixed at 5.3 Hz, so its step depends on the sample rate alone; the
    // control sets only the depth.
    vibratoIncrement = 5.3f / fs;
    vibratoFade = blocks::asrShape (0.3f, 0.2f, fs);
    invRate = 1.0f / fs;
    nyquist = 0.5f * fs;
    rampStep = blocks::retriggerRampStep (fs);
}

void LeadLegato::clearState() { state = {}; }

void LeadLegato::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float* sine = blocks::sineTable();
    const float cutoffTarget = zones[C::cutoff];
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;

    // The glide runs on ln(freq). A freq of 0 or below has no logarithm: the
    // glide then heads for ln 1 while the oscillator runs at freq itself
    // (stopped at 0, backwards below), so the voice never turns to NaN.
    const float logFreq = blocks::logPitch (freq);
    // glide is in milliseconds. With legato at 0.5 or below the pole is 0, the old glide position
    // drops out of the sum and the pitch jumps straight to the new note.
    const float pole = zones[C::legato] > 0.5f ? blocks::glidePole (0.001f * zones[C::glide], fs) : 0.0f;
    // Weighted with 1 - pole so that the recursion in the loop comes to rest exactly at logFreq.
    const float glideTarget = logFreq * (1.0f - pole);
    const float attackLength = blocks::samplesOf (zones[C::attack], fs);
    const blocks::AdsrShape amp { attackLength, 1.0f / attackLength, decaySlope, 0.85f,
                                  1.0f / std::max (1.0f, zones[C::release] * fs) };
    // At vibrato 1 the pitch swings by 0.6 percent, roughly 10 cents, each way.
    const float vibratoDepth = 0.006f * zones[C::vibrato];

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    blocks::MovingBankLevels levels;
    // A smoothed cutoff of zero or more cannot equal -1, so the first sample of a block fills in
    // the local coefficients before the filter uses them.
    float lastCutoff = -1.0f;
    blocks::SectionCoefficients lowpass;
    // The target is given once per block, while the value itself is fetched sample by sample in
    // the loop.
    s.velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        s.cutoff = smoothPole * s.cutoff + smoothGain * cutoffTarget;
        // The tangent is recomputed only while the cutoff is still moving; once smoothing no
        // longer changes the float, the coefficients are reused.
        if (s.cutoff != lastCutoff)
        {
            lowpass = blocks::sectionCoefficients (1.0f / std::tan (piOverRate * s.cutoff), blocks::sqrt2);
            lastCutoff = s.cutoff;
        }
        // The step also reports a rising edge, which the retrigger ramp needs further down.
        const bool rising = s.gate.step (gate, gateIsOff);
        s.vibratoPhase = blocks::advancePhase (s.vibratoPhase, vibratoIncrement, running);
        const float lfo = blocks::sineRead (sine, s.vibratoPhase);
        // The vibrato fades in over 0.3 s of each note and out within 0.2 s of its end.
        const float vibratoEnv = blocks::asr (s.gate, vibratoFade);
        s.logGlide = glideTarget + pole * s.logGlide;
        // Ratio of the gliding pitch to freq. After a step from 220 to 440 Hz it starts near 0.5,
        // and halfway in the logarithm it is 0.707, or 311 Hz. The equality test merely skips exp,
        // since exp(0) is 1.
        const float glideFactor = s.logGlide == logFreq ? 1.0f : std::exp (s.logGlide - logFreq);
        const float f = freq * (1.0f + lfo * vibratoEnv * vibratoDepth) * glideFactor;
        s.phase = blocks::advancePhase (s.phase, f * invRate, running);
        running = 1.0f;
        const float read = blocks::bankRead (saw, levels.choose (f, nyquist), s.phase);
        const float q = blocks::sineRead (sine, s.phase);
        // 0.39470425 is 0.62 * 2 / pi, so the mix is 62 percent saw and 38 percent sine. Both
        // share one phase and one sign, so the sine strengthens the saw's fundamental.
        const float x = -(0.39470425f * read + 0.38f * q);
        const float filtered = s.lowpass.lowpass (x, lowpass, lowpass.invA0);
        const float y = filtered * s.ramp.apply (rising, blocks::adsr (s.gate, amp), rampStep) * (0.5f * s.velocity.next (rampStep));
        // Gets the finished sample, after envelope, ramp and velocity have all been applied, so it
        // must stay below the line that computes y.
        s.velocity.hear (y);
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_lead_legato
