/*
 * Renders a pad note from two detuned saws through a low-pass and an amplitude envelope, writing
 * one mono signal to both outputs. computeConstants turns the sample rate into per-sample steps;
 * render combines these with the control zones once per block, then loops over the samples on a
 * local copy of the state. classInit has to come before render, which fetches the saw and sine
 * tables by pointer. Three sine LFOs steer the cutoff and the saw balance, and a new gate does not
 * restart them; clearState does.
 */
#include "faust/synths/pad_evolve.h"

#include "faust/blocks/Oscillators.h"

namespace fg_pad_evolve
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
// Static storage keeps the span handed out by metadataEntries valid for the whole run.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn PadEvolve -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "pad_evolve.dsp" },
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
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "pad_evolve" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> PadEvolve::metadataEntries() { return metadataTable; }

void PadEvolve::classInit()
{
    blocks::ensureSawBank();
    blocks::ensureSineTable();
}

void PadEvolve::computeConstants()
{
    lfo1Increment = 0.073f / fs;
    lfo2Increment = 0.017f / fs;
    lfo3Increment = 0.113f / fs;
    piOverRate = blocks::pi / fs;
    // 0.2 is the drop from the peak of 1 to the sustain of 0.8 set in render, spread over 0.6 s. A
    // different sustain there needs a different slope here.
    decaySlope = 0.2f / blocks::samplesOf (0.6f, fs);
    nyquist = 0.5f * fs;
    // 2^(7/1200) over the rate, and its inverse ratio below. render repeats both ratios when it
    // picks bank levels, so a new detune has to be entered in both places.
    sharpPerHz = 1.0040516f / fs;
    flatPerHz = 0.9959648f / fs;
}

void PadEvolve::clearState() { state = {}; }

// Control zones are read once per call, so a change of gate or pitch is heard from the start of
// the next block.
void PadEvolve::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float* sine = blocks::sineTable();
    const float depth = zones[C::evolveDepth];
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;

    const auto sharpLevels = blocks::chooseBankLevels (freq * 1.0040516f, nyquist);
    const auto flatLevels = blocks::chooseBankLevels (freq * 0.9959648f, nyquist);
    const float sharpIncrement = freq * sharpPerHz;
    const float flatIncrement = freq * flatPerHz;
    // Half the sweep width: 0.175 at depth 0 and 0.5 at depth 1, so the cutoff still moves when
    // the depth control is at zero.
    const float wander = 0.5f * (0.35f + 0.65f * depth);
    const float outputGain = 0.42f * zones[C::gain];
    const float attackLength = blocks::samplesOf (zones[C::attack], fs);
    // The release is held to at least one sample so that the division stays finite.
    const blocks::AdsrShape amp { attackLength, 1.0f / attackLength, decaySlope, 0.8f,
                                  1.0f / std::max (1.0f, zones[C::release] * fs) };

    State s = state;
    // Zero for just the first sample after clearState, when started is still 0; later blocks begin
    // with 1.
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        s.lfo1 = blocks::advancePhase (s.lfo1, lfo1Increment, running);
        s.lfo2 = blocks::advancePhase (s.lfo2, lfo2Increment, running);
        s.lfo3 = blocks::advancePhase (s.lfo3, lfo3Increment, running);
        const float l1 = blocks::sineRead (sine, s.lfo1);
        const float l2 = blocks::sineRead (sine, s.lfo2);
        const float l3 = blocks::sineRead (sine, s.lfo3);
        // Never below 900 Hz, reached when l1 is -1. With depth 0.5 and both LFOs at 0 it is 900 +
        // 2600 * 0.3375 = 1777.5 Hz; at depth 1 the top is 900 + 2 * 4000 * 0.5 = 4900 Hz.
        const float cutoff = 900.0f + (1.0f + l1) * (2600.0f + 1400.0f * l2) * wander;
        // The bilinear transform needs the cutoff below half the sample rate, where the tangent is
        // positive and finite. A damping of sqrt(2) makes the section Butterworth.
        const auto k = blocks::sectionCoefficients (1.0f / std::tan (piOverRate * cutoff), blocks::sqrt2);

        const float balance = 1.0f + depth * l3;
        s.sharpPhase = blocks::advancePhase (s.sharpPhase, sharpIncrement, running);
        s.flatPhase = blocks::advancePhase (s.flatPhase, flatIncrement, running);
        // Set after all five phases have advanced, so that they share the same first-sample
        // treatment.
        running = 1.0f;
        // The weights are balance/pi and 2/pi - balance/pi, which add up to 2/pi whatever the LFO
        // does. At balance 1 both saws get 0.318; at 2 the flat one is silent. The minus signs
        // turn the bank's falling reads into rising saws.
        const float x = -(balance / blocks::pi) * blocks::bankRead (saw, sharpLevels, s.sharpPhase)
                        - 0.63661975f * (1.0f - 0.5f * balance) * blocks::bankRead (saw, flatLevels, s.flatPhase);
        const float filtered = s.lowpass.lowpass (x, k, k.invA0);
        // Steps before adsr, which reads these counters for the current sample.
        s.gate.step (gate, gateIsOff);
        const float y = filtered * blocks::adsr (s.gate, amp) * outputGain;
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    // Phases, filter memory and gate counters go back to the member here; without this each block
    // would restart from the old state.
    state = s;
}
} // namespace fg_pad_evolve
