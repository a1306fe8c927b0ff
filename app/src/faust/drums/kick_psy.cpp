/*
 * Synthesises a kick sample by sample and writes the same signal to both outputs. The values that
 * depend on nothing but fs are worked out in computeConstants, and render combines them with
 * control zones it reads once per block. The sine table has to be built by classInit before render
 * reads it. State carries the gate counters, phase, noise and filter memory across blocks until
 * clearState resets them.
 */
#include "faust/drums/kick_psy.h"

#include "faust/blocks/Oscillators.h"

#include <cmath>

namespace fg_kick_psy
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
// Keys are kept in byte order, and the "oneshot" entry is what declares the design one-shot.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn KickPsy -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "kick_psy.dsp" },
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
    { "name", "kick_psy" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oneshot", "1" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> KickPsy::metadataEntries() { return metadataTable; }

void KickPsy::classInit() { blocks::ensureSineTable(); }

void KickPsy::computeConstants()
{
    // The tangent makes up for the frequency warping of the bilinear transform, so the corner
    // stays at 2800 Hz whatever the rate; at 48 kHz the argument is 0.1833 and t about 0.1853.
    const float t = std::tan (8796.459f / fs); // pi * 2800
    // The 0.55 click level is folded into the filter's output factor, so q in render arrives
    // already scaled.
    clickFilter = drums::highpassFactor (t, blocks::sqrt2, blocks::SumOrder::nested, 0.55f);
    clickAttack = blocks::samplesOf (0.0004f, fs);
    clickAttackStep = 1.0f / clickAttack;
    clickRelease = 1.0f / blocks::samplesOf (0.007f, fs);
    attack = blocks::samplesOf (0.0008f, fs);
    attackStep = 1.0f / attack;
    pitchRelease = 1.0f / blocks::samplesOf (0.045f, fs);
    invRate = 1.0f / fs;
}

void KickPsy::clearState() { state = {}; }

void KickPsy::render (int count, float* const*, float* left, float* right)
{
    const float* table = blocks::sineTable();
    const float gate = zones[C::gate];
    const float gain = zones[C::gain];
    const float punch = zones[C::punch];
    const float step = zones[C::freq] * invRate;
    // The floor of one sample keeps the divisor from reaching zero; a decay of 0.26 s at 48 kHz
    // gives 1/12480 per sample.
    const float ampRelease = 1.0f / std::max (1.0f, fs * zones[C::decay]);

    State s = state;
    // Zero for just the first sample after clearState, which lets advancePhase tell a fresh start
    // from a continuing phase.
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // Noise and filter run whatever the gate does, so clickEnv opens onto a filter already in
        // motion.
        const float q = s.click.highpass (s.noise.next(), clickFilter.k, clickFilter.out);
        // Must come before the three ar calls, which read these counters. The constant false means
        // a falling gate is never reported.
        s.gate.step (gate, false);
        const float pitch = blocks::ar (s.gate, attack, attackStep, pitchRelease);
        // Without the test, a negative value would square to a positive pitch bump. With freq 50
        // and punch 12, pitch 1 gives 650 Hz and pitch 0.5 gives 50 * (1 + 12 * 0.25) = 200 Hz.
        const float curve = pitch > 0.0f ? pitch * pitch : 0.0f;
        s.phase = blocks::advancePhase (s.phase, step * (1.0f + punch * curve), running);
        running = 1.0f;
        const float sine = blocks::sineRead (table, s.phase);
        const float amp = blocks::ar (s.gate, attack, attackStep, ampRelease);
        const float clickEnv = blocks::ar (s.gate, clickAttack, clickAttackStep, clickRelease);
        // Gain sits inside the tanh, so raising it adds saturation as well as level: at gain 0.9 a
        // body peak of 1.15 enters as 1.035 and leaves as about 0.78.
        const float out = std::tanh (gain * (1.15f * amp * sine + clickEnv * q));
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_kick_psy
