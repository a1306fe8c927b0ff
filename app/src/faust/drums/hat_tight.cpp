/*
 * Renders the hat one block at a time. computeConstants turns the sample rate into filter
 * coefficients, phase steps and an attack length; render adds the coefficients that depend on the
 * controls, then sends each sample through six sines plus noise, two high-pass sections, a
 * band-pass and the envelope. Phases, noise, filter memories and gate counters carry over from
 * block to block in state. classInit provides the sine table that render reads, and
 * computeConstants has to run again when the rate changes.
 */
#include "faust/drums/hat_tight.h"

#include "faust/blocks/Oscillators.h"

#include <cmath>

namespace fg_hat_tight
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn HatTight -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "hat_tight.dsp" },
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
    { "name", "hat_tight" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oneshot", "1" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};

// Entries pair by index with steps and with the phases in the state, so the loops over 6 must
// change with this list. Divided by a 48 kHz rate, 12280 Hz becomes about 0.256 cycles per sample.
constexpr std::array<float, 6> partialHz{ 12280.0f, 10120.0f, 8440.0f, 6480.0f, 5360.0f, 4000.0f };
} // namespace

std::span<const mivodaw::faust::MetaEntry> HatTight::metadataEntries() { return metadataTable; }

void HatTight::classInit() { blocks::ensureSineTable(); }

void HatTight::computeConstants()
{
    // A fixed corner at or above half the rate would make the sections
    // unstable: it is held below it.
    const float t = std::tan (blocks::pi * blocks::belowNyquist (7000.0f, fs) / fs);
    // The two factors are 2cos(pi/8) and 2cos(3pi/8), the dampings of a fourth-order Butterworth
    // response split into two sections. They belong together and must share the same t.
    body1 = drums::highpassOver (t, 1.847759f, blocks::SumOrder::nested);
    body2 = drums::highpassOver (t, 0.76536685f, blocks::SumOrder::nested);
    piOverRate = blocks::pi / fs;
    for (size_t i = 0; i < 6; ++i)
        steps[i] = partialHz[i] / fs;
    // The attack length is in samples, about 24 at 48 kHz. The envelope takes both the length and
    // its reciprocal, so the two must be set together.
    attack = blocks::samplesOf (0.0005f, fs);
    attackStep = 1.0f / attack;
}

// Resetting started to 0 also makes the next render hold the phases for its first sample. Controls
// and rate constants are kept.
void HatTight::clearState() { state = {}; }

void HatTight::render (int count, float* const*, float* left, float* right)
{
    const float* table = blocks::sineTable();
    const float gain = zones[C::gain];
    const float gate = zones[C::gate];
    const float metal = zones[C::metal];
    // Gain also moves the band-pass: at gain 0.5 a tone of 9500 Hz is scaled by 0.925 to 8787.5
    // Hz. The limit is applied after this scaling and before the tangent, which would turn
    // negative above half the rate.
    const auto band = blocks::resonBandpass (
        std::tan (piOverRate * blocks::belowNyquist (zones[C::tone] * (0.85f + 0.15f * gain), fs)),
        1.0f / zones[C::sizzle], 1.0f, blocks::SumOrder::nested, blocks::ResonForm::divideByProduct);
    // A louder hit rings longer. With decay 0.025, gain 0.5 and 48 kHz this is 0.5 * 48000 * 0.025
    // * 1.5 = 900 samples. The floor of one sample keeps the reciprocal at 1 or less.
    const float release = 1.0f / std::max (1.0f, 0.5f * fs * zones[C::decay] * (1.0f + gain));
    // One sixth of metal, so six partials peaking together add up to metal.
    const float sineWeight = 0.16666667f * metal;
    // 0.6 (1 - metal) times the noise value, its 2^-31 scale folded in.
    const float noiseWeight = (1.0f - metal) * 2.7939678e-10f;
    const float outputGain = 0.9f * gain;

    // The loop works on a local copy; an exit before the copy is stored back would lose the
    // block's progress.
    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        s.gate.step (gate, false);
        // The value is used at its raw integer scale because noiseWeight already holds the
        // scaling.
        const float noise = static_cast<float> (s.noise.advance());
        float sum = 0.0f;
        for (size_t p = 0; p < 6; ++p)
        {
            s.phases[p] = blocks::advancePhase (s.phases[p], steps[p], running);
            sum += blocks::sineRead (table, s.phases[p]);
        }
        // Set after the partial loop, so that all six phases see the same value on the first
        // sample.
        running = 1.0f;
        const float x = sineWeight * sum + noiseWeight * noise;
        // body1 is the inner call and runs first. Each section has its own memory, which must stay
        // paired with its own coefficients.
        const float y = s.body2.highpass<blocks::Norm::byDivision> (
            s.body1.highpass<blocks::Norm::byDivision> (x, body1.k, body1.out), body2.k, body2.out);
        const float bp = s.band.bandpass<blocks::Norm::byDivision> (y, band.k, band.out);
        // The envelope comes after the filters, so it also shapes their ringing. The gate resets
        // neither phases nor filter memories; a hit starts from wherever they stand.
        const float out = outputGain * bp * blocks::ar (s.gate, attack, attackStep, release);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_hat_tight
