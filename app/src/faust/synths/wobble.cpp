/*
 * Renders two slightly detuned saws, shapes them with an ADSR and sends them through a resonant
 * low-pass whose coefficients are recomputed for every sample as the LFO moves the cutoff.
 * classInit must have prepared the saw and sine tables, and computeConstants the rate-dependent
 * values, before render runs. Controls are read once per block, while the three phases, the gate
 * counters and the filter memory persist in state. Both outputs get the same sample.
 */
#include "faust/synths/wobble.h"

#include "faust/blocks/Oscillators.h"

namespace fg_wobble
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Wobble -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "wobble.dsp" },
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
    { "name", "wobble" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Wobble::metadataEntries() { return metadataTable; }

void Wobble::classInit()
{
    blocks::ensureSawBank();
    blocks::ensureSineTable();
}

void Wobble::computeConstants()
{
    invRate = 1.0f / fs;
    piOverRate = blocks::pi / fs;
    releaseStep = 1.0f / blocks::samplesOf (0.2f, fs);
    // 0.1 is the fall from peak 1 to the 0.9 sustain level in render, so the two must agree. No
    // envelope time is a control in this design, so the whole shape depends only on fs.
    decaySlope = 0.1f / blocks::samplesOf (0.2f, fs);
    attackLength = blocks::samplesOf (0.01f, fs);
    // Needs attackLength from the line above; 0.01 s at 48 kHz is about 480 samples.
    attackStep = 1.0f / attackLength;
    nyquist = 0.5f * fs;
    sharpPerHz = 1.01f / fs;
}

// Resets phases, gate counters, filter memory and the started flag, but leaves the controls and
// the rate-dependent constants as they are.
void Wobble::clearState() { state = {}; }

void Wobble::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float* sine = blocks::sineTable();
    const float base = zones[C::base];
    const float halfDepth = 0.5f * zones[C::depth];
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;

    // Each saw gets its own table levels because the sharp one reaches Nyquist first. The 1.01
    // here must match the one in sharpPerHz. At 55 Hz the pair sits at 55.55 and 55 Hz and beats
    // at 0.55 Hz.
    const auto sharpLevels = blocks::chooseBankLevels (1.01f * freq, nyquist);
    const auto levels = blocks::chooseBankLevels (freq, nyquist);
    const float sharpIncrement = freq * sharpPerHz;
    const float increment = freq * invRate;
    const float lfoIncrement = zones[C::rate] * invRate;
    // The filter takes 1/Q, so a higher res means less damping: 6 gives about 0.167. The control's
    // minimum of 1 keeps this from dividing by zero.
    const float damping = 1.0f / zones[C::res];
    const blocks::AdsrShape amp { attackLength, attackStep, decaySlope, 0.9f, releaseStep };
    // The mean of two rising saws: -1/pi per raw read.
    const float sawScale = -0.31830987f * zones[C::gain];

    // Work on a copy and store it after the loop, so that the next block continues from the last
    // sample.
    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        s.lfoPhase = blocks::advancePhase (s.lfoPhase, lfoIncrement, running);
        // Adding 1 to the sine makes the sweep one-sided. With base 200 and depth 4000 the cutoff
        // is 200 Hz at sine -1, 2200 Hz at 0 and 4200 Hz at +1. The control limits allow up to
        // 10000 Hz.
        const float cutoff = base + halfDepth * (1.0f + blocks::sineRead (sine, s.lfoPhase));
        // The cutoff is not held below R/2: tan() is used as it comes.
        const auto k = blocks::sectionCoefficients (1.0f / std::tan (piOverRate * cutoff), damping);
        // Must come before adsr, which reads these counters. The gate affects only the envelope;
        // the LFO and both saw phases keep running between notes.
        s.gate.step (gate, gateIsOff);
        s.sharpPhase = blocks::advancePhase (s.sharpPhase, sharpIncrement, running);
        s.phase = blocks::advancePhase (s.phase, increment, running);
        running = 1.0f;
        const float sum = blocks::bankRead (saw, sharpLevels, s.sharpPhase) + blocks::bankRead (saw, levels, s.phase);
        // The envelope comes before the filter, so the resonance can ring on briefly after the
        // envelope has closed.
        const float x = blocks::adsr (s.gate, amp) * sawScale * sum;
        // invA0 normalises the low-pass to unity gain at DC, leaving 0.2598 as a fixed output
        // trim.
        const float y = s.filter.lowpass (x, k, 0.2598f * k.invA0);
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_wobble
