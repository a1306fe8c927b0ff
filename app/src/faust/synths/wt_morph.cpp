/*
 * Renders one mono voice by additive synthesis and writes the same samples to both channels.
 * classInit prepares the sine table that render reads, and computeConstants derives the factors
 * that depend on fs, so both have to run before render. Each call to render first turns the
 * controls into constants for the whole block, then takes every sample through LFO, partials,
 * spectrum crossfade, envelope and two low-pass sections. Phases, gate counters and filter memory
 * live in state and carry over from block to block until clearState resets them.
 */
#include "faust/synths/wt_morph.h"

#include "faust/blocks/Oscillators.h"

namespace fg_wt_morph
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
// Rows are kept in ascending key order; a new row belongs at its sorted place.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn WtMorph -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "wt_morph.dsp" },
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
    { "filters.lib/tf1:author", "Julius O. Smith III" },
    { "filters.lib/tf1:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf1:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf1s:author", "Julius O. Smith III" },
    { "filters.lib/tf1s:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf1s:license", "MIT-style STK-4.3 license" },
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
    { "name", "wt_morph" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/lf_triangle:author", "Bart Brouns" },
    { "oscillators.lib/lf_triangle:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/saw1:author", "Bart Brouns" },
    { "oscillators.lib/saw1:licence", "STK-4.3" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};

// Amplitudes of partials 1..9 in the three spectra.
constexpr float spectrum0[9] = { 1.0f, 0.28f, 0.09f, 0.04f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
// Index k holds partial k + 1, so only odd partials sound here: index 2 is partial 3 at 0.42.
constexpr float spectrum1[9] = { 1.0f, 0.0f, 0.42f, 0.0f, 0.22f, 0.0f, 0.12f, 0.0f, 0.07f };
constexpr float spectrum2[9] = { 1.0f, 0.52f, 0.36f, 0.27f, 0.22f, 0.17f, 0.14f, 0.11f, 0.0f };
} // namespace

// The span views static storage, so it stays valid for the life of the program and the caller owns
// nothing.
std::span<const mivodaw::faust::MetaEntry> WtMorph::metadataEntries() { return metadataTable; }

void WtMorph::classInit() { blocks::ensureSineTable(); }

// These values depend on fs alone and go stale if it changes, so this has to run again after a new
// rate is set.
void WtMorph::computeConstants()
{
    piOverRate = blocks::pi / fs;
    // The decay falls from the peak of 1 to the sustain level 0.85, a drop of 0.15, over 0.15
    // seconds. Dividing the drop by the length in samples gives the fall per sample, about
    // 0.0000208 for 7200 samples at 48000 Hz. The sustain level passed to AdsrShape in render has
    // to stay in step with this drop.
    decaySlope = 0.15f / blocks::samplesOf (0.15f, fs);
    invRate = 1.0f / fs;
    highestPartial = 0.45f * fs;
    for (int k = 1; k <= 9; ++k)
        partialPerHz[(size_t) (k - 1)] = static_cast<float> (k) / fs;
}

// Resetting the whole struct also puts started back to 0, so the next render treats its first
// sample as the start of the voice.
void WtMorph::clearState() { state = {}; }

void WtMorph::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float motion = zones[C::motion];
    const float wave = zones[C::wave];

    // Band limit: a partial sounds only while k * freq < 0.45 fs.
    std::array<float, 9> increment {}, a0 {}, a1 {}, a2 {};
    for (size_t k = 0; k < 9; ++k)
    {
        increment[k] = freq * partialPerHz[k];
        // At 48000 Hz the limit is 21600 Hz, so with freq at 4000 partial 5 (20000 Hz) sounds and
        // partial 6 (24000 Hz) gets zero in all three spectra.
        const bool audible = static_cast<float> (k + 1) * freq < highestPartial;
        a0[k] = audible ? spectrum0[k] : 0.0f;
        a1[k] = audible ? spectrum1[k] : 0.0f;
        a2[k] = audible ? spectrum2[k] : 0.0f;
    }
    // The floor of 0.001 Hz keeps the LFO phase creeping forward even when motion is 0.
    const float lfoIncrement = std::max (0.001f, motion) * invRate;
    // Needed because of that floor: without this flag the slow triangle would still shift wave
    // while motion is 0.
    const bool moving = motion > 0.0f;
    // This is the bilinear transform's 1 / tan(pi * cutoff / fs), which is finite and positive
    // only for a cutoff above 0 and below fs / 2.
    const float c = 1.0f / std::tan (piOverRate * zones[C::cutoff]);
    const auto firstOrder = blocks::onePoleCoefficients (c);
    // Damping 1 in this section, cascaded with the first-order pole at the same cutoff, gives the
    // third-order Butterworth response. Changing either part alone bends the passband.
    const auto secondOrder = blocks::sectionCoefficients (c, 1.0f);
    // The output gain 0.82 is folded into the section's normalisation, which saves a
    // multiplication per sample.
    const float outputScale = 0.82f * secondOrder.invA0;
    const float attackLength = blocks::samplesOf (zones[C::attack], fs);
    // The release length is held to at least one sample, so its reciprocal can't exceed 1 or
    // divide by zero.
    const blocks::AdsrShape amp { attackLength, 1.0f / attackLength, decaySlope, 0.85f,
                                  1.0f / std::max (1.0f, zones[C::release] * fs) };
    const float level = 0.45454547f * zones[C::gain];

    // The loop works on a local copy, and nothing persists until it is written back after the
    // loop.
    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        s.lfoPhase = blocks::advancePhase (s.lfoPhase, lfoIncrement, running);
        // Maps the phase to a triangle from -1 to 1: phase 0 gives -1, 0.25 gives 0, 0.5 gives 1,
        // then it falls back.
        const float triangle = 2.0f * (1.0f - std::fabs (2.0f * s.lfoPhase - 1.0f)) - 1.0f;
        float p = moving ? wave + triangle : wave;
        // The sweep can leave the valid range, for example wave 1.5 plus triangle 1 gives 2.5,
        // which becomes 2. Without the clamp a crossfade weight would turn negative.
        p = p <= 0.0f ? 0.0f : (p >= 2.0f ? 2.0f : p);

        float s0 = 0.0f, s1 = 0.0f, s2 = 0.0f;
        for (size_t k = 0; k < 9; ++k)
        {
            // Phases advance for muted partials too, so one that becomes audible in a later block
            // continues from its running phase.
            s.phases[k] = blocks::advancePhase (s.phases[k], increment[k], running);
            const float h = blocks::sineRead (sine, s.phases[k]);
            s0 += a0[k] * h;
            s1 += a1[k] * h;
            s2 += a2[k] * h;
        }
        running = 1.0f;
        // Position 0.5 mixes s0 and s1 equally, and 1.5 does the same for s1 and s2. At exactly 1
        // both formulas give s1 alone, so crossing over causes no jump.
        const float v = p <= 1.0f ? (1.0f - p) * s0 + p * s1 : (2.0f - p) * s1 + (p - 1.0f) * s2;
        // The gate counters step before the envelope reads them, so a gate change acts on this
        // same sample.
        s.gate.step (gate, gateIsOff);
        const float x = blocks::adsr (s.gate, amp) * level * v;
        const float y = s.second.lowpass (s.first.lowpass (x, firstOrder), secondOrder, outputScale);
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_wt_morph
