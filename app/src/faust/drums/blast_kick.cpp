/*
 * Renders a short distorted kick, block by block, as one mono signal copied to both channels.
 * classInit prepares the sine table that all three oscillators read, and computeConstants derives
 * the rate-dependent steps and the click filter; both come before render. render takes the
 * controls once per block, so they are constant within it, and carries phases, gate counters,
 * noise and filter memory from block to block in the state.
 */
#include "faust/drums/blast_kick.h"

#include "faust/blocks/Oscillators.h"

#include <cmath>

namespace fg_blast_kick
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn BlastKick -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "blast_kick.dsp" },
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
    { "name", "blast_kick" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oneshot", "1" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

// The span views static storage, so it does not depend on any instance.
std::span<const mivodaw::faust::MetaEntry> BlastKick::metadataEntries() { return metadataTable; }

void BlastKick::classInit() { blocks::ensureSineTable(); }

// Everything here depends on fs alone, so it has to run again after a rate change.
// Control-dependent values such as the body release are worked out in render instead.
void BlastKick::computeConstants()
{
    // The tangent places the corner exactly at 1600 Hz after the bilinear transform; at 48 kHz t
    // is about 0.105.
    clickFilter =
        drums::highpassFactor (std::tan (5026.5483f / fs), blocks::sqrt2, blocks::SumOrder::nested); // pi * 1600
    highToneStep = 4700.0f / fs;
    lowToneStep = 3300.0f / fs;
    clickAttack = blocks::samplesOf (0.0002f, fs);
    clickAttackStep = 1.0f / clickAttack;
    clickRelease = 1.0f / blocks::samplesOf (0.005f, fs);
    bodyAttack = blocks::samplesOf (0.001f, fs);
    bodyAttackStep = 1.0f / bodyAttack;
    pitchAttack = blocks::samplesOf (0.0005f, fs);
    pitchAttackStep = 1.0f / pitchAttack;
    pitchRelease = 1.0f / blocks::samplesOf (0.018f, fs);
    invRate = 1.0f / fs;
}

// Also resets started, so the next render begins with running at 0.
void BlastKick::clearState() { state = {}; }

void BlastKick::render (int count, float* const*, float* left, float* right)
{
    const float* table = blocks::sineTable();
    const float gate = zones[C::gate];
    const float drive = zones[C::drive];
    const float step = zones[C::freq] * invRate;
    // At 48 kHz a decay of 0.09 gives 4320 samples and a step of 1/4320. The floor of one sample
    // keeps the step at 1 or below and the divisor off zero.
    const float bodyRelease = 1.0f / std::max (1.0f, fs * zones[C::decay]);
    const float clickLevel = 0.7f * zones[C::click];
    const float outputGain = 0.62f * zones[C::gain];

    // The loop changes only this copy, and the assignment after it makes the result last. Anything
    // that must survive a block has to be a member of State.
    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // The noise and its filter run on every sample, between hits too, so a hit finds the
        // filter already settled on the noise.
        const float q = s.click.highpass (s.noise.next(), clickFilter.k, clickFilter.out);
        // No hit resets the two tone phases, so successive clicks can catch the tones at different
        // points of their cycles.
        s.highTone = blocks::advancePhase (s.highTone, highToneStep, running);
        const float ta = blocks::sineRead (table, s.highTone);
        s.lowTone = blocks::advancePhase (s.lowTone, lowToneStep, running);
        const float tb = blocks::sineRead (table, s.lowTone);
        s.gate.step (gate, false);
        // A fixed peak of 8 times the resting pitch.
        const float pitch = blocks::ar (s.gate, pitchAttack, pitchAttackStep, pitchRelease);
        // With freq 50 the sine runs at 400 Hz for pitch 1, at 225 Hz for pitch 0.5 and at 50 Hz
        // once the envelope is back at 0.
        s.phase = blocks::advancePhase (s.phase, step * (1.0f + 7.0f * pitch), running);
        running = 1.0f;
        const float sine = blocks::sineRead (table, s.phase);
        const float clickEnv = blocks::ar (s.gate, clickAttack, clickAttackStep, clickRelease);
        const float bodyEnv = blocks::ar (s.gate, bodyAttack, bodyAttackStep, bodyRelease);
        // One envelope gates both tones and the noise, so the free-running sources are silent once
        // it ends. The tones weigh 0.3 and 0.5.
        const float m = clickLevel * clickEnv * (0.5f * (0.6f * ta + tb) + q) + bodyEnv * sine;
        // Gain acts after the tanh, so it sets the level without changing the distortion, and the
        // output stays within 0.62 times gain.
        const float out = outputGain * std::tanh (drive * m);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_blast_kick
