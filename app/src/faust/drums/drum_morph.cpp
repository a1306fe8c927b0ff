/*
 * Mixes a swept sine bent by an arctangent with filtered noise, adds a short high-passed noise
 * click, and writes the same sum to both channels. computeConstants derives what depends on the
 * rate alone; render works out the control-dependent values once per block, then runs the sample
 * loop on a local copy of the state. One gate step per sample drives all four envelopes. The sine
 * table from classInit and the values from computeConstants have to be in place before render
 * runs.
 */
#include "faust/drums/drum_morph.h"

#include "faust/blocks/Oscillators.h"

#include <cmath>

namespace fg_drum_morph
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn DrumMorph -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "drum_morph.dsp" },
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
    { "name", "drum_morph" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

// The span points into a namespace-scope constant, so it stays valid for the whole run and the
// caller owns nothing.
std::span<const mivodaw::faust::MetaEntry> DrumMorph::metadataEntries() { return metadataTable; }

void DrumMorph::classInit() { blocks::ensureSineTable(); }

void DrumMorph::computeConstants()
{
    clickFilter =
        drums::highpassFactor (std::tan (7853.9814f / fs), blocks::sqrt2, blocks::SumOrder::nested); // pi * 2500
    clickAttack = blocks::samplesOf (0.0002f, fs);
    clickAttackStep = 1.0f / clickAttack;
    clickRelease = 1.0f / blocks::samplesOf (0.004f, fs);
    noiseAttack = blocks::samplesOf (0.0008f, fs);
    noiseAttackStep = 1.0f / noiseAttack;
    // tan(pi f / rate) runs off to infinity as f nears half the rate and turns negative beyond it,
    // hence a ceiling. At 48000 it is 23900, so the 16000 maximum of nlp passes; at 22050 it is
    // 10925 and cuts in.
    lowpassCeiling = 0.5f * fs - 100.0f;
    piOverRate = blocks::pi / fs;
    toneAttack = blocks::samplesOf (0.001f, fs);
    toneAttackStep = 1.0f / toneAttack;
    sweepAttack = blocks::samplesOf (0.0005f, fs);
    sweepAttackStep = 1.0f / sweepAttack;
    invRate = 1.0f / fs;
}

// Also puts started back to 0, so the next render passes a running value of 0 to its first phase
// step.
void DrumMorph::clearState() { state = {}; }

void DrumMorph::render (int count, float* const*, float* left, float* right)
{
    const float* table = blocks::sineTable();
    const float gate = zones[C::gate];
    const float click = zones[C::click];
    const float drive = zones[C::drive];
    const float punch = zones[C::punch];
    const float tone = zones[C::tone];

    // The low-pass corner stays 100 Hz under half the rate; the high-pass
    // corner is used as set.
    const auto bodyHighpass =
        drums::highpassFactor (std::tan (piOverRate * zones[C::nhp]), blocks::sqrt2, blocks::SumOrder::nested);
    const auto bodyLowpass = drums::lowpassFactor (std::tan (std::min (lowpassCeiling, zones[C::nlp]) * piOverRate),
                                                   blocks::sqrt2, blocks::SumOrder::nested);
    // tune counts semitones: 12 gives 2^1, so a freq of 200 becomes 400. The clamp holds the
    // extremes: 4000 with tune 24 would be 16000 and is held at 8000, and 20 with tune -24 would
    // be 5 and is held at 20.
    const float tuned = std::clamp (std::pow (2.0f, zones[C::tune] * 0.083333336f) * zones[C::freq], 20.0f, 8000.0f);
    const float step = tuned * invRate;
    // Releases are kept as the fall per sample: a decay of 0.4 s at 48000 gives 1 / 19200. The
    // floor of one sample keeps the divisor away from zero.
    const float toneRelease = 1.0f / std::max (1.0f, fs * zones[C::decay]);
    const float noiseRelease = 1.0f / std::max (1.0f, fs * zones[C::ndec]);
    const float sweepRelease = 1.0f / std::max (1.0f, fs * zones[C::pdec]);
    // atan(drive s) / atan(drive) maps a full-scale sine to a peak of 1.
    const float toneScale = tone / std::atan (drive);
    // The crossfade is linear: a tone of 0.5 gives each body half its level. The click stands
    // outside it and keeps its own level at any tone.
    const float noiseShare = 1.0f - tone;
    const float outputGain = 0.5f * zones[C::gain];

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // One draw per sample serves both the click and the noise body, so the two are filtered
        // views of the same noise.
        const float n = s.noise.next();
        const float q1 = s.click.highpass (n, clickFilter.k, clickFilter.out);
        const float q2 = s.bodyLowpass.lowpass (s.bodyHighpass.highpass (n, bodyHighpass.k, bodyHighpass.out),
                                                bodyLowpass.k, bodyLowpass.out);
        // Has to come before the ar calls below, which read these counters; stepping afterwards
        // would leave the envelopes a sample behind.
        s.gate.step (gate, false);
        const float sweep = blocks::ar (s.gate, sweepAttack, sweepAttackStep, sweepRelease);
        // punch is the extra pitch as a multiple of the base: with punch 2 and the sweep at 1, 200
        // Hz plays at 600 Hz.
        s.phase = blocks::advancePhase (s.phase, step * (1.0f + punch * sweep), running);
        running = 1.0f;
        const float shaped = std::atan (drive * blocks::sineRead (table, s.phase));
        const float clickEnv = blocks::ar (s.gate, clickAttack, clickAttackStep, clickRelease);
        const float noiseEnv = blocks::ar (s.gate, noiseAttack, noiseAttackStep, noiseRelease);
        const float toneEnv = blocks::ar (s.gate, toneAttack, toneAttackStep, toneRelease);
        const float out =
            outputGain * (click * clickEnv * q1 + noiseShare * noiseEnv * q2 + toneScale * toneEnv * shaped);
        left[i] = out;
        right[i] = out;
    }
    // Has to be set before the copy goes back; otherwise each block would begin with running at 0
    // again.
    s.started = 1;
    state = s;
}
} // namespace fg_drum_morph
