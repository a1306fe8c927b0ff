/*
 * Renders a single brass note from three saws under one amplitude envelope, through a resonant
 * lowpass whose cutoff has an envelope of its own. computeConstants builds the two envelope shapes
 * that no control touches, while render builds the amplitude shape each block from attack and
 * decay. One set of gate counters drives all three envelopes, so pitch, level and brightness start
 * together. classInit and computeConstants must run before render, and state carries phases and
 * filter memory from block to block.
 */
#include "faust/winds/brass_stab.h"

#include <cmath>

namespace fg_brass_stab
{
namespace blocks = mivodaw::faust::blocks;
namespace winds = mivodaw::faust::winds;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn BrassStab -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/asr:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "brass_stab.dsp" },
    { "filters.lib/fir:author", "Julius O. Smith III" },
    { "filters.lib/fir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/fir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/iir:author", "Julius O. Smith III" },
    { "filters.lib/iir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1:author", "Julius O. Smith III" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/resonlp:author", "Julius O. Smith III" },
    { "filters.lib/resonlp:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/resonlp:license", "MIT-style STK-4.3 license" },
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
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "brass_stab" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> BrassStab::metadataEntries() { return metadataTable; }

void BrassStab::classInit() { blocks::ensureSawBank(); }

// Needs fs set, and must run again when the rate changes: with the class default of 1 for invRate,
// each Hz would count as a whole cycle per sample.
void BrassStab::computeConstants()
{
    invRate = 1.0f / fs;
    nyquist = 0.5f * fs;
    piOverRate = blocks::pi / fs;
    filterEnv = blocks::adsrShape (0.004f, 0.1f, 0.35f, 0.1f, fs);
    scoopEnv = blocks::asrShape (0.05f, 0.05f, fs);
}

void BrassStab::clearState() { state = {}; }

void BrassStab::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    // At bite 0.7 the depth is 4840 Hz, so the cutoff peaks at 500 + 4840 = 5340 Hz and settles at
    // 500 + 0.35 * 4840 = 2194 Hz while the note is held.
    const float openDepth = 1200.0f + 5200.0f * zones[C::bite];
    // 0.42553192 is 1 / 2.35, and 2.35 is the sum of the saw weights 0.35 + 1 + 1 below; change a
    // weight and this factor has to follow.
    const float level = 0.42553192f * zones[C::gain];
    const auto amp = blocks::adsrShape (zones[C::attack], zones[C::decay], 0.62f, 0.12f, fs);

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    // The pitch glides within a block, so rows are chosen per sample, with a chooser for each saw
    // because each has its own frequency.
    blocks::MovingBankLevels subLevels, sharpLevels, levels;
    // The cutoff starts from 500, so -1 can't match it and the first sample of each block designs
    // the filter before tone is used.
    float lastCutoff = -1.0f;
    blocks::Resonator tone;
    for (int i = 0; i < count; ++i)
    {
        s.gate.step (gate, gateIsOff);
        const float e1 = winds::adsr (s.gate, filterEnv);
        const float e2 = winds::adsr (s.gate, amp);
        // The scoop runs from 3 % flat up to pitch: at freq 220, from 213.4 to 220 Hz. After the
        // gate closes it sinks again while the amplitude fades.
        const float p = freq * (0.97f + 0.03f * winds::asr (s.gate, scoopEnv));

        const float sub = 0.5f * p;
        const float sharp = 1.006f * p;
        s.subPhase = blocks::advancePhase (s.subPhase, sub * invRate, running);
        s.sharpPhase = blocks::advancePhase (s.sharpPhase, sharp * invRate, running);
        s.phase = blocks::advancePhase (s.phase, p * invRate, running);
        running = 1.0f;
        const float sum = 0.35f * blocks::bankRead (saw, subLevels.choose (sub, nyquist), s.subPhase)
                          + blocks::bankRead (saw, sharpLevels.choose (sharp, nyquist), s.sharpPhase)
                          + blocks::bankRead (saw, levels.choose (p, nyquist), s.phase);
        // Level is shaped before the filter, so the resonance can still ring when the envelope
        // reaches 0.
        const float x = level * e2 * (blocks::sawNormal * sum);

        const float cutoff = blocks::belowNyquist (500.0f + e1 * openDepth, fs);
        // While the envelope holds, cutoff repeats exactly and the tangent is not computed again.
        if (cutoff != lastCutoff)
        {
            tone = blocks::resonLowpass (winds::tangent (cutoff, piOverRate), winds::damping (1.4), 1.0f);
            lastCutoff = cutoff;
        }
        // tone holds the current coefficients, s.tone the filter memory that outlives the block.
        const float out = -0.71435f * s.tone.lowpass (x, tone.k, tone.out);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_brass_stab
